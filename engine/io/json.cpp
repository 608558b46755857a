/*
 * Converts between JSON text and Value trees. parse_json tries PlainReader first and, when that
 * gives up, starts again from the first byte with nlohmann's event parser; both drive a
 * ValueBuilder, so both routes build values by the same rules. Only the second route produces
 * error messages, and `out` is assigned only after a whole parse has succeeded. to_json walks a
 * Value with JsonWriter, which recurses for each nested container and therefore has a depth limit
 * of its own. Both directions share utf8_sequence_length: on a malformed byte the reader gives up,
 * while the writer puts in a replacement character.
 */
#include "engine/io/json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"

namespace eng {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Room made at a list's first item: most lists in content are pairs and short rows.
constexpr size_t FIRST_ITEMS = 4;

// Builds Values straight from the parser's events. The parser keeps its own nesting on a heap
// stack, and so does this: nothing here recurses, whatever the input's depth. A finished
// container joins its parent only when it closes, so an aborted parse unwinds flat.
class ValueBuilder {
public:
    // Only a reference is kept, so the options must outlive the builder.
    explicit ValueBuilder(const JsonOptions& options) : _options(options) {}

    bool null() { return add(Value()); }
    bool boolean(bool b) { return add(Value(b)); }
    bool number_integer(int64_t i) { return add(_options.integers_as_int ? Value(i) : Value(double(i))); }
    // An integer above the int64_t maximum becomes a real even with integers_as_int:
    // 9223372036854775807 stays an int, 9223372036854775808 does not.
    bool number_unsigned(uint64_t u) {
        if (_options.integers_as_int && u <= uint64_t(std::numeric_limits<int64_t>::max())) return add(Value(int64_t(u)));
        return add(Value(double(u)));
    }
    bool number_float(double d, const std::string&) { return add(Value(d)); }
    bool string(std::string& s) { return add(Value(std::move(s))); }
    bool binary(OrderedJson::binary_t&) { return false; } // never produced by the text parser

    // The argument is the parser's size hint, which is not used.
    bool start_object(size_t) { return open(Dictionary()); }
    bool start_array(size_t) { return open(Array()); }
    // The key waits in the open object's frame until add() stores the value that belongs to it.
    // Both parsers report keys only inside an object, so the stack is not empty here.
    bool key(std::string& k) {
        _stack.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // The text is copied because the exception does not outlive the call. Returning false ends the
    // parse.
    bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        _error_position = position;
        _error_message = ex.what();
        return false;
    }

    bool too_deep() const { return _too_deep; }
    size_t error_position() const { return _error_position; }
    const std::string& error_message() const { return _error_message; }
    Value& result() { return _result; }

private:
    // An open container and, for an object, the key whose value is still being read. In
    // {"a":{"b":1}} the outer frame holds "a" while the inner one is built, and the finished inner
    // object is then stored under it.
    struct Frame {
        std::variant<Array, Dictionary> container;
        std::string key;
    };

    bool open(std::variant<Array, Dictionary> container) {
        // The stack size is the number of containers already open. With max_depth 2, the third
        // bracket of [[[ finds a size of 2 and is refused. The flag lets parse_json tell this from
        // a syntax error, since the parser sends no parse_error event when a handler stops it.
        if (_stack.size() >= _options.max_depth) {
            _too_deep = true;
            return false;
        }
        _stack.push_back({std::move(container), {}});
        return true;
    }

    bool close() {
        // The container is moved out before its frame is popped, and popped before add() runs,
        // because add() writes to the top frame, which by then must be the parent.
        Value done = std::visit([](auto& c) { return Value(std::move(c)); }, _stack.back().container);
        _stack.pop_back();
        return add(std::move(done));
    }

    bool add(Value v) {
        // With no container open, the value is the document's root.
        if (_stack.empty()) {
            _result = std::move(v);
            return true;
        }
        Frame& top = _stack.back();
        if (Array* a = std::get_if<Array>(&top.container)) {
            if (a->raw().capacity() == 0) a->raw().reserve(FIRST_ITEMS);
            a->raw().push_back(std::move(v));
        } else {
            // The value goes under the key saved by key(), so a key that appears twice ends up
            // with its last value.
            std::get<Dictionary>(top.container)[Value(std::move(top.key))] = std::move(v);
            top.key.clear();
        }
        return true;
    }

    const JsonOptions& _options;
    std::vector<Frame> _stack;
    Value _result;
    bool _too_deep = false;
    size_t _error_position = 0;
    std::string _error_message;
};

// The parser's messages open with an exception tag and its own line/column; we report those
// separately, so keep only the description.
std::string trim_parser_message(std::string message) {
    if (!message.empty() && message[0] == '[') {
        size_t end = message.find("] ");
        if (end != std::string::npos) message.erase(0, end + 2);
    }
    if (message.rfind("parse error at line ", 0) == 0) {
        size_t colon = message.find(": ");
        if (colon != std::string::npos) message.erase(0, colon + 2);
    }
    return message;
}

// Offset of the bracket that opens level `depth + 1`. Only called once the parser has accepted
// everything before it, so a plain scan that skips strings is exact.
size_t find_nesting_overflow(std::string_view text, size_t depth) {
    size_t level = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++level > depth) return i;
        } else if (c == ']' || c == '}') {
            if (level > 0) --level;
        }
    }
    return text.size();
}

void fill_error(JsonError* error, std::string_view text, size_t position, std::string message) {
    if (!error) return;
    // Keeps the scan below inside the text when the reported position lies past its end.
    position = std::min(position, text.size());
    size_t line = 1;
    size_t line_start = 0;
    for (size_t i = 0; i < position; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    error->position = position;
    error->line = line;
    error->column = position - line_start + 1;
    error->message = std::move(message);
}

// --- writing

// Length of the well-formed UTF-8 sequence at `p` (RFC 3629: no overlong forms, no surrogates,
// nothing past U+10FFFF), or 0.
size_t utf8_sequence_length(const unsigned char* p, size_t n) {
    unsigned char c = p[0];
    if (c < 0x80) return 1;
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        // The four narrowed bounds exclude, in turn, overlong three-byte forms after E0,
        // surrogates after ED, overlong four-byte forms after F0 and code points past U+10FFFF
        // after F4.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (n < len) return 0;
    if (p[1] < lo || p[1] > hi) return 0;
    for (size_t i = 2; i < len; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    }
    return len;
}

void write_string(std::string& out, std::string_view s) {
    static const char HEX[] = "0123456789abcdef";
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c >= 0x80) {
            size_t len = utf8_sequence_length(p + i, n - i);
            if (len == 0) {
                // Writes U+FFFD and moves on by one byte, so each malformed byte gets its own
                // replacement and the output stays valid UTF-8.
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s.data() + i, len);
                i += len;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += HEX[c >> 4];
                out += HEX[c & 0xF];
            } else {
                out += char(c);
            }
        }
        ++i;
    }
    out += '"';
}

void write_real(std::string& out, double d) {
    // JSON has no spelling for infinity or NaN.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // Below 2^53 every whole double is exact as an integer; past it the shortest form is shorter.
    if (d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) {
        // Whole reals lose their decimal point: 3.0 is written as 3, so the text alone does not
        // tell an int from a real.
        out += std::to_string(int64_t(d));
        return;
    }
    char buf[32];
    // Without a precision, to_chars gives the shortest digits that read back as the same double,
    // which fit well within 32 characters, and it ignores the locale.
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, res.ptr);
}

// Bounds the recursion of write(). Containers at depths 0 to 511 are written; one at 512 becomes
// null.
constexpr size_t WRITE_MAX_DEPTH = 512;

class JsonWriter {
public:
    // Holds a reference and a view, so both the output string and the indent text must outlive the
    // writer.
    JsonWriter(std::string& out, std::string_view indent, bool sort_keys)
        : _out(out), _indent(indent), _sort_keys(sort_keys) {}

    void write(const Value& v, size_t depth) {
        switch (v.type()) {
        case ValueType::NIL: _out += "null"; break;
        case ValueType::BOOL: _out += v.to_bool() ? "true" : "false"; break;
        case ValueType::INT: _out += std::to_string(v.to_int()); break;
        case ValueType::REAL: write_real(_out, v.to_real()); break;
        case ValueType::STRING: write_string(_out, *v.as_string()); break;
        case ValueType::ARRAY:
            if (enter(depth)) write_array(*v.as_array(), depth);
            break;
        case ValueType::DICTIONARY:
            if (enter(depth)) write_dictionary(*v.as_dictionary(), depth);
            break;
        // Types with no JSON form are written as a string of their text.
        default: write_string(_out, v.to_string()); break;
        }
    }

private:
    bool enter(size_t depth) {
        if (depth < WRITE_MAX_DEPTH) return true;
        // Logged once per writer, however many branches are cut.
        if (!_cut_logged) {
            log_debug(cat("to_json: nesting deeper than ", WRITE_MAX_DEPTH, " written as null"));
            _cut_logged = true;
        }
        _out += "null";
        return false;
    }

    void newline(size_t depth) {
        // An empty indent means compact output, with no line breaks at all.
        if (_indent.empty()) return;
        _out += '\n';
        for (size_t i = 0; i < depth; ++i) _out += _indent;
    }

    void write_array(const Array& a, size_t depth) {
        // Returning early keeps [] on one line; the newline() calls below would put its brackets
        // on separate lines.
        if (a.empty()) {
            _out += "[]";
            return;
        }
        _out += '[';
        bool first = true;
        for (const Value& x : a) {
            if (!first) _out += ',';
            first = false;
            newline(depth + 1);
            write(x, depth + 1);
        }
        newline(depth);
        _out += ']';
    }

    void write_dictionary(const Dictionary& d, size_t depth) {
        if (d.empty()) {
            _out += "{}";
            return;
        }
        std::vector<std::pair<std::string, const Value*>> entries;
        entries.reserve(d.size());
        // Keys are turned into text first, since JSON allows only string keys. The values are only
        // pointed to, so `d` must not change while the entries are in use.
        for (const auto& [k, x] : d) entries.emplace_back(k.to_string(), &x);
        if (_sort_keys) {
            // A stable sort keeps entries whose keys have the same text in the dictionary's own
            // order.
            std::stable_sort(entries.begin(), entries.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        }
        _out += '{';
        bool first = true;
        for (const auto& [key, x] : entries) {
            if (!first) _out += ',';
            first = false;
            newline(depth + 1);
            write_string(_out, key);
            _out += _indent.empty() ? ":" : ": ";
            write(*x, depth + 1);
        }
        newline(depth);
        _out += '}';
    }

    std::string& _out;
    std::string_view _indent;
    bool _sort_keys;
    bool _cut_logged = false;
};

// Reads the well-formed JSON that content files are into the same builder as the parser below,
// several times quicker. It gives up on anything it does not take itself (any error, a \u
// escape, a byte order mark, an integer of 19 digits or more, a real out of range) and leaves
// the text to that parser, so every edge case and every message stays the parser's.
class PlainReader {
public:
    PlainReader(std::string_view text, ValueBuilder& builder)
        : _p(text.data()), _end(text.data() + text.size()), _b(builder) {}

    // True when the whole text was one value and the builder has it.
    bool read() {
        std::vector<char> closers; // what closes each open container
        std::string text;
        skip_space();
        for (;;) {
            if (_p == _end) return false;
            switch (*_p) {
            case '{':
                ++_p;
                if (!_b.start_object(0)) return false;
                skip_space();
                // An empty object is closed at once and never enters `closers`. The break then
                // goes on to the code that follows a finished value.
                if (_p < _end && *_p == '}') {
                    ++_p;
                    if (!_b.end_object()) return false;
                    break;
                }
                closers.push_back('}');
                if (!key(text)) return false;
                // The key and colon have been read, so the outer loop now reads the value. For an
                // array the same step reads the first item.
                continue;
            case '[':
                ++_p;
                if (!_b.start_array(0)) return false;
                skip_space();
                if (_p < _end && *_p == ']') {
                    ++_p;
                    if (!_b.end_array()) return false;
                    break;
                }
                closers.push_back(']');
                continue;
            case '"':
                if (!string(text) || !_b.string(text)) return false;
                break;
            case 't':
                if (!word("true") || !_b.boolean(true)) return false;
                break;
            case 'f':
                if (!word("false") || !_b.boolean(false)) return false;
                break;
            case 'n':
                if (!word("null") || !_b.null()) return false;
                break;
            default:
                if (!number()) return false;
            }
            // After a value: close what ends here, then on to the next entry.
            for (;;) {
                skip_space();
                // With nothing left open the root value is complete, and only the end of the text
                // may follow its trailing space.
                if (closers.empty()) return _p == _end;
                if (_p == _end) return false;
                if (*_p == ',') {
                    ++_p;
                    skip_space();
                    // In an object a comma must be followed by a key; in an array the outer loop
                    // reads the next value. For [1,] that loop meets the bracket, number() refuses
                    // it, and the other parser reports the error.
                    if (closers.back() == '}' && !key(text)) return false;
                    break;
                }
                // Also catches mismatched brackets, as in [1}, and stray characters after a value.
                if (*_p != closers.back()) return false;
                ++_p;
                if (!(closers.back() == '}' ? _b.end_object() : _b.end_array())) return false;
                closers.pop_back();
            }
        }
    }

private:
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

    void skip_space() {
        while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
    }
    void skip_digits() {
        while (_p < _end && is_digit(*_p)) ++_p;
    }

    // Does not look at what follows the word: in "truex" the x is refused by the loop after the
    // value.
    bool word(std::string_view w) {
        if (size_t(_end - _p) < w.size() || std::string_view(_p, w.size()) != w) return false;
        _p += w.size();
        return true;
    }

    // A key, its colon and the space up to its value.
    bool key(std::string& text) {
        if (_p == _end || *_p != '"' || !string(text) || !_b.key(text)) return false;
        skip_space();
        if (_p == _end || *_p != ':') return false;
        ++_p;
        skip_space();
        return true;
    }

    // Starts on the opening quote and ends just past the closing one. Plain stretches are copied
    // in one piece, from `run` up to the next escape or the end quote.
    bool string(std::string& out) {
        out.clear();
        const char* run = ++_p;
        while (_p < _end) {
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                out.append(run, _p);
                ++_p;
                return true;
            }
            if (c == '\\') {
                out.append(run, _p);
                if (++_p == _end) return false;
                switch (*_p) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: return false;
                }
                // The next stretch starts after the escaped character, which has already been
                // added in its decoded form.
                run = ++_p;
            } else if (c < 0x20) {
                return false;
            } else if (c >= 0x80) {
                const size_t len = utf8_sequence_length(reinterpret_cast<const unsigned char*>(_p), size_t(_end - _p));
                if (len == 0) return false;
                // The length was checked against the bytes that remain, so this cannot step past
                // the end.
                _p += len;
            } else {
                ++_p;
            }
        }
        return false;
    }

    // Walks JSON's number grammar first, because from_chars alone would also accept forms that
    // JSON does not, such as "1." or "inf".
    bool number() {
        static const std::string no_text;
        const char* start = _p;
        const bool negative = *_p == '-';
        if (negative) ++_p;
        if (_p == _end || !is_digit(*_p)) return false;
        // A leading zero stands alone: in 012 the 1 is left unread, and the loop after the value
        // refuses it.
        if (*_p == '0') ++_p;
        else skip_digits();
        bool whole = true;
        if (_p < _end && *_p == '.') {
            whole = false;
            if (++_p == _end || !is_digit(*_p)) return false;
            skip_digits();
        }
        if (_p < _end && (*_p == 'e' || *_p == 'E')) {
            whole = false;
            if (++_p < _end && (*_p == '+' || *_p == '-')) ++_p;
            if (_p == _end || !is_digit(*_p)) return false;
            skip_digits();
        }
        if (whole) {
            // Up to 18 digits always fit; longer ones are the parser's to place.
            if (_p - start - (negative ? 1 : 0) > 18) return false;
            int64_t i = 0;
            // `start` still includes the minus sign, which from_chars accepts. The result needs no
            // check, since the digits were verified and their number limited above.
            std::from_chars(start, _p, i);
            return negative ? _b.number_integer(i) : _b.number_unsigned(uint64_t(i));
        }
        double d = 0;
        const auto [end, ec] = std::from_chars(start, _p, d);
        // A number such as 1e400 comes back as out of range and is left to the other parser.
        if (ec != std::errc() || end != _p || !std::isfinite(d)) return false;
        return _b.number_float(d, no_text);
    }

    const char* _p;
    const char* _end;
    ValueBuilder& _b;
};

} // namespace

Error parse_json(std::string_view text, Value& out, JsonError* error, const JsonOptions& options) {
    try {
        ValueBuilder plain(options);
        // The plain builder may hold half a document when the reader gives up, so the second
        // attempt gets a builder of its own. Running out of memory here also falls through, after
        // the first builder's memory has been released.
        if (PlainReader(text, plain).read()) {
            out = std::move(plain.result());
            return Error::OK;
        }
    } catch (const std::bad_alloc&) {
        // the parser below reports it
    }
    ValueBuilder builder(options);
    bool ok_parse = false;
    try {
        // A handler that returns false makes sax_parse return false; it does not throw. The
        // catches below are for exceptions raised while values are being built.
        ok_parse = OrderedJson::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                          /*strict=*/true, /*ignore_comments=*/false);
    } catch (const std::bad_alloc&) {
        fill_error(error, text, 0, "out of memory");
        log_debug("parse_json: out of memory");
        return Error::ERR_OUT_OF_MEMORY;
    } catch (const std::exception& ex) {
        fill_error(error, text, 0, ex.what());
        log_debug(cat("parse_json: ", ex.what()));
        return Error::ERR_PARSE_ERROR;
    }
    if (ok_parse) {
        out = std::move(builder.result());
        return Error::OK;
    }
    size_t position;
    std::string message;
    if (builder.too_deep()) {
        // The builder knows only that a bracket was refused, not where, so the position is found
        // by scanning the text again.
        position = find_nesting_overflow(text, options.max_depth);
        message = cat("nesting deeper than ", options.max_depth, " levels");
    } else {
        // The parser counts bytes read, the offending one included.
        position = builder.error_position() > 0 ? builder.error_position() - 1 : 0;
        message = trim_parser_message(builder.error_message());
    }
    // Filled even when the caller passes no `error`, because the log line needs the line and
    // column too.
    JsonError local;
    fill_error(&local, text, position, std::move(message));
    log_debug(cat("parse_json: line ", local.line, ", column ", local.column, ": ", local.message));
    if (error) *error = std::move(local);
    return Error::ERR_PARSE_ERROR;
}

// An empty `indent` gives one compact line; otherwise it is repeated once per nesting level.
// Without sort_keys, entries follow the dictionary's own iteration order.
std::string to_json(const Value& v, std::string_view indent, bool sort_keys) {
    std::string out;
    JsonWriter(out, indent, sort_keys).write(v, 0);
    return out;
}

} // namespace eng
