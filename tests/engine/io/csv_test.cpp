/*
 * Checks CSV reading at three levels: text split into rows of owned strings, text split into cells
 * that mostly view the input, and a single cell turned into an int, a real or text. Tables of
 * named cases drive most tests, and output records are often filled beforehand to show what a call
 * does with old content. The two splitters treat that content differently on an error: `parse_csv`
 * keeps the caller's rows, while `parse_csv_cells` leaves its record empty.
 */
#include "engine/io/csv.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct RowsCase {
    const char* name;
    std::string text;
    Rows expected;
};

// A line break ends a row and does not open another, so "a\n" would be one row, while "a\n\n" has
// a second row with one empty cell. A quote is special only as the first character of a cell: in
// 5" screen, or after a leading space, it is plain data. Rows may differ in length and are not
// padded.
TEST(ParseCsv, SplitsRowsAndFields) {
    const RowsCase cases[] = {
        {"plain table", "key,en,es\nHELLO,Hello,Hola\n", {{"key", "en", "es"}, {"HELLO", "Hello", "Hola"}}},
        {"no final line break", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"CR LF", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"lone CR", "a\rb", {{"a"}, {"b"}}},
        {"mixed breaks", "a\r\nb\nc\rd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"quoted comma", "\"a,b\",c", {{"a,b", "c"}}},
        {"quoted line breaks kept as written", "\"l1\nl2\",x\r\n\"l3\r\nl4\"", {{"l1\nl2", "x"}, {"l3\r\nl4"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"", {{"say \"hi\"", "\""}}},
        {"empty quoted field", "\"\",a,\"\"", {{"", "a", ""}}},
        {"empty fields", ",,\n", {{"", "", ""}}},
        {"comma at the very end", "a,", {{"a", ""}}},
        {"empty line is a row with one empty cell", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"empty CR LF line", "a\r\n\r\nb", {{"a"}, {""}, {"b"}}},
        {"only a line break", "\n", {{""}}},
        {"second final break is an empty row", "a\n\n", {{"a"}, {""}}},
        {"empty text", "", {}},
        {"byte order mark skipped", "\xEF\xBB\xBFkey,en\n", {{"key", "en"}}},
        {"byte order mark alone", "\xEF\xBB\xBF", {}},
        {"byte order mark later is data", "a,\xEF\xBB\xBF", {{"a", "\xEF\xBB\xBF"}}},
        {"quote inside an unquoted field", "5\" screen,x", {{"5\" screen", "x"}}},
        {"spaces are data", " a , \"b\"", {{" a ", " \"b\""}}},
        {"UTF-8 text", "cl\xC3\xA9,\xC3\xB1", {{"cl\xC3\xA9", "\xC3\xB1"}}},
        {"ragged rows", "a,b,c\n1\n", {{"a", "b", "c"}, {"1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old row must be gone after every successful parse, including that of an empty text,
        // which gives no rows at all.
        Rows rows{{"stale"}};
        CsvError e;
        ASSERT_EQ(parse_csv(c.text, rows, &e), Error::OK) << e.message;
        EXPECT_EQ(rows, c.expected);
    }
}

// `message_part` is only a fragment, so the rest of the wording can change without breaking the
// test.
struct CsvErrorCase {
    const char* name;
    std::string text;
    size_t line;
    const char* message_part;
};

TEST(ParseCsv, MalformedQuotesNameTheLine) {
    const CsvErrorCase cases[] = {
        {"unterminated quote", "a,b\n\"open\nmore\n", 2, "never closes"},
        {"unterminated after a multi-line field", "\"1\r\n2\"\r\nok\r\n\"never", 4, "never closes"},
        {"quote closed at the very end", "\"abc\"\"", 1, "never closes"},
        {"text after a closing quote", "x\n\"a\"b,c", 2, "after a closing quote"},
        {"line counted through quoted breaks", "\"x\ny\",1\n\"a\" ,2", 3, "after a closing quote"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows{{"stale"}};
        CsvError e;
        EXPECT_EQ(parse_csv(c.text, rows, &e), Error::ERR_PARSE_ERROR);
        EXPECT_EQ(e.line, c.line);
        EXPECT_NE(e.message.find(c.message_part), std::string::npos) << e.message;
        // A failed parse must not hand over the rows it had already split.
        EXPECT_EQ(rows, (Rows{{"stale"}}));
    }
    Rows rows;
    EXPECT_EQ(parse_csv("\"", rows), Error::ERR_PARSE_ERROR) << "works without an error record";
}

// Copies the cells into owned strings, so that a cell record can be compared with the same kind of
// literal table as `parse_csv`.
Rows strings_of(const CsvCells& cells) {
    Rows rows;
    for (size_t r = 0; r < cells.row_count(); ++r) rows.emplace_back(cells.row(r).begin(), cells.row(r).end());
    return rows;
}

// Tells a view from a copy by address, not by content. The end may equal the end of the text, so a
// cell that closes the input still counts as inside.
bool points_into(std::string_view cell, std::string_view text) {
    return cell.data() >= text.data() && cell.data() + cell.size() <= text.data() + text.size();
}

TEST(ParseCsvCells, PlainAndQuotedCellsAreViewsOfTheText) {
    // Has to be a named string that outlives `cells`, because cells taken directly from the text
    // point into it.
    const std::string text = "key,en\r\nA,\"two\nlines\"\r\nB,\"say \"\"hi\"\"\",\n";
    CsvCells cells;
    ASSERT_EQ(parse_csv_cells(text, cells), Error::OK);
    EXPECT_EQ(strings_of(cells), (Rows{{"key", "en"}, {"A", "two\nlines"}, {"B", "say \"hi\"", ""}}));
    EXPECT_TRUE(points_into(cells.row(1)[1], text)) << "a quoted cell without doubled quotes is not copied";
    EXPECT_FALSE(points_into(cells.row(2)[1], text)) << "undoing doubled quotes needs a copy";
}

// Undone cells share one buffer: many of them, of every length, must all stay readable.
TEST(ParseCsvCells, ManyUndoneQuotesStayValid) {
    std::string text;
    Rows expected;
    // Body lengths run from 0 to 39. For i = 41 the body is "p", the text holds "p""p",k41 and the
    // expected cells are p"p and k41. Since all rows are compared only after the parse, an early
    // cell left pointing at a buffer that had moved would be caught.
    for (int i = 0; i < 300; ++i) {
        const std::string body(size_t(i % 40), char('a' + i % 26));
        text += "\"" + body + "\"\"" + body + "\",k" + std::to_string(i) + "\n";
        expected.push_back({body + "\"" + body, "k" + std::to_string(i)});
    }
    CsvCells cells;
    ASSERT_EQ(parse_csv_cells(text, cells), Error::OK);
    EXPECT_EQ(strings_of(cells), expected);
}

TEST(ParseCsvCells, OneRecordServesSeveralTextsAndAnErrorLeavesNoRows) {
    CsvCells cells;
    // Three rows, the first with a doubled quote, so the record is used for an undone cell before
    // the one-cell text "z" replaces it.
    const std::string long_text = "a,\"x\"\"y\"\nb,c\nd,e\n";
    ASSERT_EQ(parse_csv_cells(long_text, cells), Error::OK);
    ASSERT_EQ(parse_csv_cells("z", cells), Error::OK);
    EXPECT_EQ(strings_of(cells), (Rows{{"z"}})) << "nothing of the earlier text is left";
    // A longer text with undone quotes than the record held before.
    const std::string longer = long_text + long_text + "\"q\"\"\"\n";
    ASSERT_EQ(parse_csv_cells(longer, cells), Error::OK);
    // Twice the three rows of `long_text` plus the last line makes 7, so row 6 is the line with
    // q".
    EXPECT_EQ(cells.row_count(), 7u);
    EXPECT_EQ(cells.row(6)[0], "q\"");

    CsvError e;
    EXPECT_EQ(parse_csv_cells("a\nb,\"open", cells, &e), Error::ERR_PARSE_ERROR);
    EXPECT_EQ(e.line, 2u);
    EXPECT_EQ(cells.row_count(), 0u);
    EXPECT_TRUE(cells.cells.empty());
}

struct CellCase {
    const char* cell;
    Value expected; // compared strictly: the type matters
};

// The entire cell must be a number, with no trimming and no hexadecimal, comma or named forms.
// Digits alone give an int if they fit 64 bits; 9223372036854775808 is one past the maximum and
// becomes a real. A point or exponent always gives a real, so "1e3" is 1000.0. Exponents beyond
// the range of a double, such as "1e400" and "1e-400", stay text instead of turning into infinity
// or zero.
TEST(TypedCell, NumbersBecomeIntsOrRealsAndEverythingElseStaysText) {
    const CellCase cases[] = {
        {"12", Value(12)},
        {"-3", Value(-3)},
        {"+4", Value(4)},
        {"-0", Value(0)},
        {"007", Value(7)},
        {"9223372036854775807", Value(std::numeric_limits<int64_t>::max())},
        {"-9223372036854775808", Value(std::numeric_limits<int64_t>::min())},
        {"9223372036854775808", Value(9223372036854775808.0)},
        {"99999999999999999999", Value(1e20)},
        {"1.5", Value(1.5)},
        {"-2.25", Value(-2.25)},
        {"+0.5", Value(0.5)},
        {"1.", Value(1.0)},
        {".5", Value(0.5)},
        {"-.5", Value(-0.5)},
        {"1e3", Value(1000.0)},
        {"1E+3", Value(1000.0)},
        {"25e-1", Value(2.5)},
        {"", Value("")},
        {"12abc", Value("12abc")},
        {" 7", Value(" 7")},
        {"7 ", Value("7 ")},
        {"-", Value("-")},
        {"+", Value("+")},
        {".", Value(".")},
        {"+-3", Value("+-3")},
        {"1e", Value("1e")},
        {"1e+", Value("1e+")},
        {"1.5.2", Value("1.5.2")},
        {"1,5", Value("1,5")},
        {"0x10", Value("0x10")},
        {"nan", Value("nan")},
        {"NaN", Value("NaN")},
        {"inf", Value("inf")},
        {"-infinity", Value("-infinity")},
        {"1e400", Value("1e400")},
        {"1e-400", Value("1e-400")},
        {"true", Value("true")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        Value v = typed_cell(c.cell);
        // A strict comparison is needed because 1.0 and 1 could otherwise pass for each other, and
        // the choice between int and real is what the table tests.
        EXPECT_TRUE(v.strict_equal(c.expected)) << "got " << value_type_name(v.type()) << " " << v;
    }
}

} // namespace
} // namespace eng
