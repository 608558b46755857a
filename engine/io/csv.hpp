#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/value.hpp"

namespace eng {

struct CsvError {
    size_t line = 0; // 1-based; for an unterminated quote, the line where the quote opened
    std::string message;
};

// Comma-separated rows in the RFC 4180 way: a field that starts with a quote may hold commas,
// line breaks and doubled quotes ("" for one); records end with CR LF, LF or a lone CR, and a
// break at the very end does not start another row. A UTF-8 byte order mark is skipped.
// A quote inside an unquoted field is kept as written; text after a closing quote, or a quote
// that never closes, is ERR_PARSE_ERROR with `rows` left untouched.
// An empty line is a row with one empty cell, not a skipped line: the table loaders already skip
// rows whose first cell is empty, and keeping the row keeps row numbers equal to line numbers.
Error parse_csv(std::string_view text, std::vector<std::vector<std::string>>& rows, CsvError* error = nullptr);

// The same rows as parse_csv, as views instead of a string per cell: a loader that keeps only
// some cells, or moves them into its own tables, spares an allocation per cell. A view points
// into the text (so the text must outlive it) or, for a quoted cell whose doubled quotes had to
// be undone, into `unquoted`. Reusing one CsvCells for several texts reuses its room.
struct CsvCells {
    std::vector<std::string_view> cells; // row after row
    std::vector<size_t> row_ends;        // per row, one past its last cell in `cells`
    std::string unquoted;

    size_t row_count() const { return row_ends.size(); }
    std::span<const std::string_view> row(size_t r) const {
        const size_t begin = r == 0 ? 0 : row_ends[r - 1];
        return {cells.data() + begin, row_ends[r] - begin};
    }
    void clear() {
        cells.clear();
        row_ends.clear();
        unquoted.clear();
    }
};
// On error `out` holds no rows.
Error parse_csv_cells(std::string_view text, CsvCells& out, CsvError* error = nullptr);

// A table cell as a Value: an optional sign and digits that fit 64 bits -> int; any other
// decimal number ("1.5", ".5", "1e3", "99999999999999999999") -> real; everything else, the
// empty cell, cells with spaces around the number, "nan", "inf", hex and numbers beyond a
// double's range ("1e400", "1e-400") included -> the text.
Value typed_cell(std::string_view cell);

} // namespace eng
