/*
 * Checks the CSV reader on arbitrary text. The whole input is first typed as a single cell, then
 * parsed as a table; each parsed cell is typed too, and the table must survive being written fully
 * quoted and parsed again. A refusal must leave the caller's rows alone and report a line from 1
 * up.
 */
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/csv.hpp"
#include "tests/fuzz/fuzz_target.hpp"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Every cell quoted, so the text reads back as the same table whatever the cells hold.
std::string write_quoted(const Rows& rows) {
    std::string out;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) out += "\r\n";
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (c > 0) out += ',';
            out += '"';
            for (char ch : rows[r][c]) {
                // A quote inside a cell is doubled, so a"b is written as "a""b".
                if (ch == '"') out += '"';
                out += ch;
            }
            out += '"';
        }
    }
    return out;
}

void check_cell(std::string_view cell) {
    eng::Value v = eng::typed_cell(cell);
    switch (v.type()) {
    // An empty cell may not turn into a number; it has to come back as empty text.
    case eng::ValueType::INT: QV_FUZZ_CHECK(!cell.empty()); break;
    case eng::ValueType::REAL: QV_FUZZ_CHECK(!cell.empty()); break;
    case eng::ValueType::STRING: QV_FUZZ_CHECK(*v.as_string() == cell); break;
    // Negating a string literal is always false, so reaching this case always fails, with the text
    // as its message.
    default: QV_FUZZ_CHECK(!"typed_cell gave something other than int, real or text");
    }
}

} // namespace

QV_FUZZ_TARGET(csv) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    check_cell(text);

    const Rows sentinel = {{"untouched"}};
    Rows rows = sentinel;
    eng::CsvError error;
    eng::Error e = eng::parse_csv(text, rows, &error);
    if (e != eng::Error::OK) {
        QV_FUZZ_CHECK(e == eng::Error::ERR_PARSE_ERROR);
        QV_FUZZ_CHECK(rows == sentinel);
        QV_FUZZ_CHECK(error.line >= 1);
        return 0;
    }
    for (const auto& row : rows) {
        QV_FUZZ_CHECK(!row.empty());
        for (const std::string& cell : row) check_cell(cell);
    }
    Rows back;
    QV_FUZZ_CHECK(eng::parse_csv(write_quoted(rows), back) == eng::Error::OK);
    QV_FUZZ_CHECK(back == rows);
    return 0;
}
