#pragma once

#include <charconv>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/string_name.hpp"

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogRecord {
    LogLevel level;
    std::string text;
};

namespace detail {

template <class T>
inline constexpr bool is_plain_integer = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                                         !std::is_same_v<T, signed char> && !std::is_same_v<T, unsigned char> &&
                                         !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> &&
                                         !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

// Texts, characters, whole numbers and truth values are appended as a stream would write them,
// without building one: a stream costs far more than the text it makes, and messages are built
// on the way to places that rarely fail. Anything else is written by its own operator<<.
template <class T>
void append_streamed(std::string& out, const T& v) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        out.append(v);
    } else if constexpr (std::is_same_v<T, StringName>) {
        out.append(v.str());
    } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
        out.append(v);
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        if (v) out.append(v);
    } else if constexpr (std::is_same_v<T, char>) {
        out.push_back(v);
    } else if constexpr (std::is_same_v<T, bool>) {
        out.push_back(v ? '1' : '0');
    } else if constexpr (is_plain_integer<T>) {
        char digits[24];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    } else {
        std::ostringstream stream;
        stream << v;
        out.append(stream.str());
    }
}

// About how long a piece comes out, so a long result is made in one allocation.
template <class T>
size_t streamed_length(const T& v) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) return v.size();
    else if constexpr (std::is_same_v<T, StringName>) return v.str().size();
    else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) return std::extent_v<T> - 1;
    else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, bool>) return 1;
    else return 16;
}

} // namespace detail

// Concatenates anything streamable. Loaded or translated texts are only ever *values* here,
// never a format string.
template <class... Args>
std::string cat(const Args&... args) {
    std::string out;
    if (const size_t length = (size_t(0) + ... + detail::streamed_length(args)); length > 15) out.reserve(length);
    (detail::append_streamed(out, args), ...);
    return out;
}

void log(LogLevel level, std::string_view text);
inline void log_debug(std::string_view text) { log(LogLevel::Debug, text); }
inline void log_info(std::string_view text) { log(LogLevel::Info, text); }
inline void log_warning(std::string_view text) { log(LogLevel::Warning, text); }
inline void log_error(std::string_view text) { log(LogLevel::Error, text); }

// Where log lines go besides the sinks. By default warnings and errors reach stderr and debug
// lines are dropped; QV_LOG=debug shows everything.
void set_log_echo_level(LogLevel min_level);

using LogSink = std::function<void(const LogRecord&)>;
int add_log_sink(LogSink sink);
void remove_log_sink(int id);

// Captures every line logged during its lifetime; tests use it to assert on debug lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& records() const { return _records; }
    bool contains(std::string_view fragment) const;
    size_t count(std::string_view fragment) const;
    void clear() { _records.clear(); }

private:
    std::vector<LogRecord> _records;
    int _sink = -1;
};

} // namespace eng
