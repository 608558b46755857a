/*
 * Builds a string from a printf-like format and a list of Values in one pass from left to right.
 * At each '%' format_text asks parse_placeholder for the kind, number and end of the placeholder,
 * then appends the next argument to match. The parser takes %s, %d, %0Nd and %.Nf; other text
 * after a '%' stays as written, and arguments left over are ignored.
 */
#include "engine/text/format_text.hpp"

#include <array>
#include <charconv>
#include <cstdint>

namespace eng {

namespace {

constexpr int MAX_WIDTH = 16;
constexpr int MAX_DECIMALS = 10;

struct Placeholder {
    enum class Kind { TEXT, WHOLE, REAL } kind = Kind::TEXT;
    int number = 0; // width for WHOLE, decimals for REAL
};

// Reads up to `max_digits` digits at `at`; false when there are none or more follow.
bool read_number(std::string_view s, size_t& at, int max_digits, int& out) {
    int value = 0, digits = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
        // The digit limit also keeps `value` from overflowing. On failure `at` may have moved, so
        // callers pass a copy of their position.
        if (++digits > max_digits) return false;
        value = value * 10 + (s[at] - '0');
        ++at;
    }
    out = value;
    return digits > 0;
}

// A placeholder starting at fmt[at] == '%'; `end` is one past it.
bool parse_placeholder(std::string_view fmt, size_t at, Placeholder& p, size_t& end) {
    size_t i = at + 1;
    if (i >= fmt.size()) return false;
    char c = fmt[i];
    if (c == 's' || c == 'd') {
        p.kind = c == 's' ? Placeholder::Kind::TEXT : Placeholder::Kind::WHOLE;
        end = i + 1;
        return true;
    }
    if (c == '0') {
        ++i;
        int width = 0;
        // The leading 0 is already consumed: "%05d" reads width 5, while "%0d" has no digits left
        // and "%00d" gives width 0, so both are refused.
        if (!read_number(fmt, i, 2, width) || width < 1 || width > MAX_WIDTH) return false;
        if (i >= fmt.size() || fmt[i] != 'd') return false;
        p.kind = Placeholder::Kind::WHOLE;
        p.number = width;
        end = i + 1;
        return true;
    }
    if (c == '.') {
        ++i;
        int decimals = 0;
        if (!read_number(fmt, i, 2, decimals) || decimals > MAX_DECIMALS) return false;
        if (i >= fmt.size() || fmt[i] != 'f') return false;
        p.kind = Placeholder::Kind::REAL;
        p.number = decimals;
        end = i + 1;
        return true;
    }
    return false;
}

void append_whole(std::string& out, int64_t v, int width) {
    std::array<char, 24> buf;
    auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    if (ec != std::errc()) return;
    std::string_view digits(buf.data(), size_t(ptr - buf.data()));
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) {
        out.push_back('-');
        digits.remove_prefix(1);
    }
    // The sign counts towards the width and goes before the zeros: -42 at width 5 pads by 5 - 2 -
    // 1 = 2 and gives "-0042". A plain %d has width 0 and gets no padding.
    int pad = width - int(digits.size()) - (negative ? 1 : 0);
    if (pad > 0) out.append(size_t(pad), '0');
    out.append(digits);
}

void append_real(std::string& out, double v, int decimals) {
    // The largest double in fixed notation is 309 digits before the point.
    std::array<char, 360> buf;
    auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return;
    out.append(buf.data(), size_t(ptr - buf.data()));
}

} // namespace

std::string format_text(std::string_view fmt, std::span<const Value> args) {
    std::string out;
    out.reserve(fmt.size());
    size_t next = 0;
    for (size_t i = 0; i < fmt.size();) {
        if (fmt[i] != '%') {
            out.push_back(fmt[i++]);
            continue;
        }
        // Handled before the parser, so "%%" uses up no argument.
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        Placeholder p;
        size_t end = 0;
        if (!parse_placeholder(fmt, i, p, end)) {
            out.push_back('%'); // what follows is plain text
            // Steps over the '%' alone, so a real placeholder further on is still found: "%x%d"
            // with 7 gives "%x7".
            ++i;
            continue;
        }
        if (next >= args.size()) {
            // Out of arguments, the placeholder shows as written: "%d/%d" with only 3 gives
            // "3/%d".
            out.append(fmt.substr(i, end - i));
        } else {
            const Value& v = args[next++];
            switch (p.kind) {
            case Placeholder::Kind::TEXT: out += v.to_string(); break;
            case Placeholder::Kind::WHOLE: append_whole(out, v.to_int(), p.number); break;
            case Placeholder::Kind::REAL: append_real(out, v.to_real(), p.number); break;
            }
        }
        // Goes on after the placeholder in `fmt`, so a '%' inside an argument's text is never read
        // as a placeholder.
        i = end;
    }
    return out;
}

} // namespace eng
