#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogRecord {
    LogLevel level;
    std::string text;
};

// Concatenates anything streamable. Loaded or translated texts are only ever *values* here,
// never a format string.
template <class... Args>
std::string cat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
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
