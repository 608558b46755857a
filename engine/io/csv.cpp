#include "engine/io/csv.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <utility>

#include "engine/core/log.hpp"

namespace eng {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool ends_field(char c) { return c == ',' || c == '\n' || c == '\r'; }

size_t count_digits(std::string_view s, size_t& i) {
    size_t start = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    return i - start;
}

Error fail(CsvError* error, size_t line, std::string message) {
    log_debug(cat("parse_csv: line ", line, ": ", message));
    if (error) {
        error->line = line;
        error->message = std::move(message);
    }
    return Error::ERR_PARSE_ERROR;
}

} // namespace

Error parse_csv(std::string_view text, std::vector<std::vector<std::string>>& rows, CsvError* error) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::vector<std::string>> out;
    const size_t n = text.size();
    size_t i = 0;
    size_t line = 1;
    std::vector<std::string> row;
    while (i < n) {
        std::string field;
        if (text[i] == '"') {
            const size_t quote_line = line;
            ++i;
            for (;;) {
                if (i >= n) return fail(error, quote_line, "quoted field never closes");
                char c = text[i];
                if (c == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (c == '\n' || (c == '\r' && !(i + 1 < n && text[i + 1] == '\n'))) ++line;
                field += c;
                ++i;
            }
            if (i < n && !ends_field(text[i])) return fail(error, line, "text after a closing quote");
        } else {
            size_t start = i;
            while (i < n && !ends_field(text[i])) ++i;
            field.assign(text.substr(start, i - start));
        }
        row.push_back(std::move(field));
        if (i < n && text[i] == ',') {
            ++i;
            // A comma at the very end still closes an (empty) last field.
            if (i == n) row.emplace_back();
            continue;
        }
        if (i < n) {
            i += (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
            ++line;
        }
        out.push_back(std::move(row));
        row.clear();
    }
    if (!row.empty()) out.push_back(std::move(row));
    rows = std::move(out);
    return Error::OK;
}

Value typed_cell(std::string_view cell) {
    const size_t n = cell.size();
    size_t i = 0;
    if (n > 0 && (cell[0] == '+' || cell[0] == '-')) i = 1;
    // from_chars takes a minus but not a plus.
    const char* number_start = cell.data() + (n > 0 && cell[0] == '-' ? 0 : i);
    const char* end = cell.data() + n;

    const size_t int_digits = count_digits(cell, i);
    if (int_digits > 0 && i == n) {
        int64_t v = 0;
        auto res = std::from_chars(number_start, end, v);
        if (res.ec == std::errc() && res.ptr == end) return Value(v);
        // Too long for 64 bits: still a number, read as a real below.
    }

    size_t frac_digits = 0;
    if (i < n && cell[i] == '.') {
        ++i;
        frac_digits = count_digits(cell, i);
    }
    if (int_digits + frac_digits == 0) return Value(cell);
    if (i < n && (cell[i] == 'e' || cell[i] == 'E')) {
        ++i;
        if (i < n && (cell[i] == '+' || cell[i] == '-')) ++i;
        if (count_digits(cell, i) == 0) return Value(cell);
    }
    if (i != n) return Value(cell);

    double d = 0;
    auto res = std::from_chars(number_start, end, d);
    if (res.ec != std::errc() || res.ptr != end || !std::isfinite(d)) return Value(cell);
    return Value(d);
}

} // namespace eng
