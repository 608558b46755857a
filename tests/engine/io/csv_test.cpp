#include "engine/io/csv.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace eng {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct RowsCase {
    const char* name;
    std::string text;
    Rows expected;
};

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
        Rows rows{{"stale"}};
        CsvError e;
        ASSERT_EQ(parse_csv(c.text, rows, &e), Error::OK) << e.message;
        EXPECT_EQ(rows, c.expected);
    }
}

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
        EXPECT_EQ(rows, (Rows{{"stale"}}));
    }
    Rows rows;
    EXPECT_EQ(parse_csv("\"", rows), Error::ERR_PARSE_ERROR) << "works without an error record";
}

struct CellCase {
    const char* cell;
    Value expected; // compared strictly: the type matters
};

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
        EXPECT_TRUE(v.strict_equal(c.expected)) << "got " << value_type_name(v.type()) << " " << v;
    }
}

} // namespace
} // namespace eng
