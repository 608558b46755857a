/*
 * Splits comma-separated text into cells and rows, and decides whether a single cell is a number.
 * parse_csv_cells scans the text in one forward pass and yields views with row ends; parse_csv
 * runs it and copies the views into strings, so its rows do not depend on the text. Cells that
 * held doubled quotes live in a buffer owned by the result, which must not move while a text is
 * being read. typed_cell works apart from the scanner, on one cell at a time.
 */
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
    // Logged first, because the message is moved out below.
    log_debug(cat("parse_csv: line ", line, ": ", message));
    if (error) {
        error->line = line;
        error->message = std::move(message);
    }
    return Error::ERR_PARSE_ERROR;
}

// A quoted cell's text with its doubled quotes undone, kept in `buffer`. The buffer gets room for
// the whole text before its first cell, and the cells of one text can never outgrow it, so no
// view handed out earlier moves.
std::string_view unquote(std::string_view raw, std::string& buffer, size_t text_size) {
    if (buffer.capacity() < text_size) buffer.reserve(text_size);
    const size_t start = buffer.size();
    for (size_t i = 0; i < raw.size(); ++i) {
        // raw holds quotes only in pairs, since the scanner stops at a single one. a""b is copied
        // as a, then one quote with the second skipped, then b.
        buffer += raw[i];
        if (raw[i] == '"') ++i; // the second of the pair
    }
    return {buffer.data() + start, buffer.size() - start};
}

} // namespace

Error parse_csv_cells(std::string_view text, CsvCells& out, CsvError* error) {
    out.clear();
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const size_t n = text.size();
    size_t i = 0;
    size_t line = 1;
    while (i < n) {
        std::string_view field;
        if (text[i] == '"') {
            const size_t quote_line = line;
            const size_t start = ++i;
            bool doubled = false;
            for (;;) {
                if (i >= n) {
                    out.clear();
                    return fail(error, quote_line, "quoted field never closes");
                }
                const char c = text[i];
                if (c == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        doubled = true;
                        i += 2;
                        continue;
                    }
                    break;
                }
                // Counts a line break inside the quotes once: in CR LF only the LF counts, while a
                // lone CR counts by itself.
                if (c == '\n' || (c == '\r' && !(i + 1 < n && text[i + 1] == '\n'))) ++line;
                ++i;
            }
            field = text.substr(start, i - start);
            ++i; // the closing quote
            if (doubled) field = unquote(field, out.unquoted, n);
            // Even a blank between the closing quote and the comma is refused.
            if (i < n && !ends_field(text[i])) {
                out.clear();
                return fail(error, line, "text after a closing quote");
            }
        } else {
            const size_t start = i;
            while (i < n && !ends_field(text[i])) ++i;
            field = text.substr(start, i - start);
        }
        out.cells.push_back(field);
        if (i < n && text[i] == ',') {
            ++i;
            // A comma at the very end still closes an (empty) last field.
            if (i == n) out.cells.emplace_back();
            continue;
        }
        if (i < n) {
            i += (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
            ++line;
        }
        out.row_ends.push_back(out.cells.size());
    }
    // Only a text that ends in a comma gets here with a row still open, because the continue above
    // skips the push: "a," leaves two cells and no row end, and this adds the 2.
    if (out.cells.size() > (out.row_ends.empty() ? 0 : out.row_ends.back())) out.row_ends.push_back(out.cells.size());
    return Error::OK;
}

Error parse_csv(std::string_view text, std::vector<std::vector<std::string>>& rows, CsvError* error) {
    CsvCells cells;
    if (Error err = parse_csv_cells(text, cells, error); err != Error::OK) return err;
    std::vector<std::vector<std::string>> out;
    out.reserve(cells.row_count());
    for (size_t r = 0; r < cells.row_count(); ++r) {
        std::span<const std::string_view> row = cells.row(r);
        out.emplace_back(row.begin(), row.end());
    }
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
        // 9223372036854775807 returns here as an int; 9223372036854775808 is out of range and goes
        // on to become a real.
        if (res.ec == std::errc() && res.ptr == end) return Value(v);
        // Too long for 64 bits: still a number, read as a real below.
    }

    size_t frac_digits = 0;
    if (i < n && cell[i] == '.') {
        ++i;
        frac_digits = count_digits(cell, i);
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "-"
    // are text. This also stops "inf" and "nan", which from_chars would accept.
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
