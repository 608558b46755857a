/*
 * Pins down what parse_json and to_json do, byte by byte where it matters. Tables of texts fix the
 * values, the error records and the exact output, while nlohmann's ordered_json serves as a second
 * reader whose tree parse_json must match for edge texts and for the content files on disk. The
 * tree comparison goes through reference_value, which turns the library's tree into Value, and
 * same_tree, which also checks key order and number types. The writing half compares exact strings
 * and ends with a round trip through both functions.
 */
#include "engine/io/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/value_helpers.hpp"

namespace eng {
namespace {

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros can't be used in a function that
// returns a value. After a failure the caller still gets v, whatever the parse left in it.
Value parse_ok(std::string_view text, const JsonOptions& options = {}) {
    Value v;
    JsonError e;
    EXPECT_EQ(parse_json(text, v, &e, options), Error::OK) << text << ": " << e.message;
    return v;
}

// --- parsing

struct ScalarCase {
    const char* text;
    bool integers_as_int;
    Value expected; // compared strictly: the type matters
};

TEST(ParseJson, ScalarsGetTheirTypes) {
    const ScalarCase cases[] = {
        {"null", false, Value()},
        {"true", false, Value(true)},
        {"false", false, Value(false)},
        {"\"a\\u00e9\\n\"", false, Value("a\xC3\xA9\n")},
        {"\"\\ud83d\\ude00\"", false, Value("\xF0\x9F\x98\x80")}, // surrogate pair
        {"\"\xE2\x82\xAC\"", false, Value("\xE2\x82\xAC")},       // raw UTF-8 passes through
        // every number is a real unless asked otherwise
        {"12", false, Value(12.0)},
        {"-3", false, Value(-3.0)},
        {"1.5", false, Value(1.5)},
        {"9223372036854775807", false, Value(9223372036854775807.0)},
        // with integers_as_int, whole numbers that fit 64 bits are ints
        {"12", true, Value(12)},
        {"-0", true, Value(0)},
        {"9223372036854775807", true, Value(I64_MAX)},
        {"-9223372036854775808", true, Value(I64_MIN)},
        {"9223372036854775808", true, Value(9223372036854775808.0)},
        {"-9223372036854775809", true, Value(-9223372036854775809.0)},
        {"18446744073709551616", true, Value(18446744073709551616.0)},
        {"1.0", true, Value(1.0)},
        {"1e2", true, Value(100.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonOptions options;
        options.integers_as_int = c.integers_as_int;
        Value v = parse_ok(c.text, options);
        // The type is printed beside the value because it can be the only thing that differs, as
        // with 12 and 12.0.
        EXPECT_TRUE(v.strict_equal(c.expected)) << "got " << value_type_name(v.type()) << " " << v;
    }
}

TEST(ParseJson, ObjectsKeepWrittenOrderAndRepeatedKeysKeepTheirFirstPlace) {
    // The second "alpha" replaces the value 2 with 4 but does not move the key behind "mid".
    Value v = parse_ok(R"({"zeta": 1, "alpha": 2, "mid": 3, "alpha": 4})");
    const Dictionary* d = v.as_dictionary();
    // Has to be an ASSERT: the lines below dereference d, which is null when the value is not a
    // dictionary.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(key_texts(*d), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_TRUE(d->get("alpha").strict_equal(Value(4.0)));
    for (const auto& [k, x] : *d) EXPECT_TRUE(k.is_string());
}

TEST(ParseJson, NestedContainersBuildTheSameTree) {
    Value v = parse_ok(R"( {"list": [1, {"x": [true, null]}, []], "empty": {}, "s": "t"} )");
    // Numbers are spelled 1.0 because the default options read 1 as a real.
    Value expected = Dictionary{
        {"list", Array{1.0, Dictionary{{"x", Array{true, Value()}}}, Array{}}},
        {"empty", Dictionary{}},
        {"s", "t"},
    };
    EXPECT_EQ(v, expected);
    EXPECT_EQ(v.as_dictionary()->get("list").as_array()->size(), 3u);
}

TEST(ParseJson, SkipsAByteOrderMark) {
    // The hex escape ends at '[' since that is no hex digit, so the text is the three mark bytes
    // followed by [1].
    Value v = parse_ok("\xEF\xBB\xBF[1]");
    EXPECT_EQ(v, Value(Array{1.0}));
}

// The tree nlohmann's own document parser makes of `text`, in our types: what parse_json gives,
// whichever way it reads the text.
Value reference_value(const nlohmann::ordered_json& j, bool integers_as_int) {
    // Recurses through arrays and objects. ordered_json shares its type enum with plain json,
    // which is why the shorter nlohmann::json name works in the case labels.
    switch (j.type()) {
    case nlohmann::json::value_t::null: return Value();
    case nlohmann::json::value_t::boolean: return Value(j.get<bool>());
    // The library's parser uses this type for integers written with a minus sign and
    // number_unsigned for the others. "-0" arrives here as 0, so its reference is 0 or 0.0, with
    // the sign gone.
    case nlohmann::json::value_t::number_integer: {
        const int64_t i = j.get<int64_t>();
        return integers_as_int ? Value(i) : Value(double(i));
    }
    case nlohmann::json::value_t::number_unsigned: {
        const uint64_t u = j.get<uint64_t>();
        // The bound is checked before the cast, so the conversion to int64_t cannot wrap:
        // 9223372036854775807 becomes an int, 9223372036854775808 falls through to the real.
        if (integers_as_int && u <= uint64_t(I64_MAX)) return Value(int64_t(u));
        return Value(double(u));
    }
    // Integers too big for 64 bits also land here, such as 18446744073709551616, because the
    // library's parser falls back to a double for them.
    case nlohmann::json::value_t::number_float: return Value(j.get<double>());
    case nlohmann::json::value_t::string: return Value(j.get<std::string>());
    case nlohmann::json::value_t::array: {
        Array a;
        for (const auto& x : j) a.push_back(reference_value(x, integers_as_int));
        return a;
    }
    case nlohmann::json::value_t::object: {
        Dictionary d;
        // ordered_json hands the members over in written order; plain nlohmann::json would sort
        // them by key and make the order check in same_tree meaningless.
        for (const auto& [k, x] : j.items()) d[Value(k)] = reference_value(x, integers_as_int);
        return d;
    }
    // The types left over, binary and discarded, don't come out of a successful text parse.
    default: return Value();
    }
}

// Strict and in order: key order and number types both count.
bool same_tree(const Value& a, const Value& b) {
    // This goes first because the walks below rely on it: they step through b alongside a without
    // checking that b has the same type or as many elements.
    if (!a.strict_equal(b)) return false;
    if (const Dictionary* da = a.as_dictionary()) {
        const Dictionary* db = b.as_dictionary();
        auto ib = db->begin();
        // Members are paired by position, not looked up by key, so {"a":1,"b":2} and {"b":2,"a":1}
        // already differ at the first pair.
        for (const auto& [k, x] : *da) {
            if (!k.strict_equal(ib->first) || !same_tree(x, ib->second)) return false;
            ++ib;
        }
    } else if (const Array* aa = a.as_array()) {
        for (size_t i = 0; i < aa->size(); ++i)
            if (!same_tree((*aa)[i], (*b.as_array())[i])) return false;
    }
    return true;
}

// Runs the text through both parsers, once for each setting of integers_as_int. They must agree on
// whether it is JSON at all, and only accepted texts have their trees compared. The library's
// parser has no nesting limit, so a text given here has to stay within parse_json's default depth.
void expect_reference_tree(const std::string& text, const std::string& name) {
    for (bool as_int : {false, true}) {
        SCOPED_TRACE(name + (as_int ? " (integers as ints)" : ""));
        JsonOptions options;
        options.integers_as_int = as_int;
        Value v;
        const bool ours = parse_json(text, v, nullptr, options) == Error::OK;
        nlohmann::ordered_json j;
        bool theirs = true;
        try {
            // Refusals come as exceptions of more than one class: a parse error for bad syntax,
            // out_of_range for a number like 1e400. Catching the common base counts both as a
            // refusal.
            j = nlohmann::ordered_json::parse(text);
        } catch (const std::exception&) {
            theirs = false;
        }
        // A failed ASSERT leaves only this function, so a caller's loop still goes on to its next
        // text.
        ASSERT_EQ(ours, theirs);
        if (ours) {
            EXPECT_TRUE(same_tree(v, reference_value(j, as_int))) << v;
        }
    }
}

// Texts on either side of each shortcut the quick reader takes: it must build exactly what the
// full parser builds, or hand the text over.
TEST(ParseJson, EdgeTextsGiveTheFullParsersTree) {
    // The long numbers sit around the digit counts where 64 bits run out: 18 digits fit an int64_t
    // whatever they are, 19 may or may not. Single backslashes are resolved by the C++ compiler,
    // so "tab\there" holds a raw tab, which JSON forbids inside a string, while the doubled ones
    // reach the parser as escapes.
    const char* texts[] = {
        "0", "-0", "7", "-7", "0.5", "-0.0", "1e2", "1E+2", "2e-3", "-1.25E-2", "123456789012345678",
        "-123456789012345678", "1234567890123456789", "9223372036854775807", "9223372036854775808",
        "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809",
        "1e400", "-1e400", "1e-400", "4.9e-324", "01", "1.", ".5", "-", "+1", "1e", "1e+", "0x10",
        "\"\"", "\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"", "\"\\u00e9\\ud83d\\ude00\"", "\"\\ud800\"", "\"\\x\"",
        "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", "\"\xC3\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"", "\"tab\there\"", "\"open", "true", "false", "null", "tru", "nulll",
        "[]", "{}", " [ 1 , [ ] , { } , \"x\" ] ", "[1,]", "[,1]", "[1 2]", "{\"a\" 1}", "{\"a\":}",
        "{\"a\":1,}", "{,}", "{1:2}", "{\"a\":1,\"a\":2,\"b\":{\"a\":3,\"a\":[4]}}", "[1] x", "[1]]",
        "", "   ", "\n\t\r [true]\r\n", "\xEF\xBB\xBF{\"a\":1}", "[[[[[[[[[[]]]]]]]]]]", "[[[[[]]]]",
        "{\"k\":[{\"n\":-12.5e1,\"s\":\"\\n\"},null,false]}",
    };
    for (const char* t : texts) expect_reference_tree(t, t);
}

// Every JSON file the game ships reads into the same tree as before.
TEST(ParseJson, ContentFilesGiveTheFullParsersTree) {
    size_t files = 0;
    for (const char* folder : {"src", "stages", "assets", "databases", "dialogue", "localization"}) {
        const std::filesystem::path root = std::filesystem::path(QV_SOURCE_DIR) / folder;
        // The directory iterator throws on a folder that does not exist, so a missing one is
        // passed over here.
        if (!std::filesystem::exists(root)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            // Binary mode keeps line endings as they are on disk; text mode would translate them
            // on Windows.
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            expect_reference_tree(text.str(), entry.path().string());
            ++files;
        }
    }
    // Without this floor a wrong QV_SOURCE_DIR would skip all the folders and the test would pass
    // having read nothing.
    EXPECT_GT(files, 100u);
}

struct ErrorCase {
    const char* name;
    // A std::string rather than a const char*, so that a case can hold a NUL byte.
    std::string text;
    size_t position;
    size_t line;
    size_t column;
    const char* message_part;
};

TEST(ParseJson, ErrorsNameTheOffendingByte) {
    // Input that ends too early is reported at the length of the text: "[1, 2" gives 5. For "[01]"
    // the offender is the 1 at offset 2, since the 0 before it is already a complete number. A
    // lone surrogate escape is reported at the byte after it, the x at offset 7.
    const ErrorCase cases[] = {
        {"empty text", "", 0, 1, 1, "end of input"},
        {"trailing comma", "[1,]", 3, 1, 4, "unexpected ']'"},
        {"unclosed array", "[1, 2", 5, 1, 6, "end of input"},
        {"text after the value", "{\"a\":1} x", 8, 1, 9, "expected end of input"},
        {"on a later line", "[\n  1,\n  ?\n]", 9, 3, 3, "invalid literal"},
        {"ill-formed UTF-8", "\"\xFF\"", 1, 1, 2, "UTF-8"},
        {"UTF-8 surrogate", "[1,\"\xED\xA0\x80\"]", 5, 1, 6, "UTF-8"},
        {"overlong UTF-8", "\"\xC0\xAF\"", 1, 1, 2, "UTF-8"},
        {"lone surrogate escape", "\"\\ud800x\"", 7, 1, 8, "surrogate"},
        {"raw control character", "\"a\tb\"", 2, 1, 3, "control character"},
        {"leading zero", "[01]", 2, 1, 3, "number"},
        {"single quotes", "{'a':1}", 1, 1, 2, "invalid literal"},
        {"comment", "[1] // c", 4, 1, 5, "expected end of input"},
        {"missing colon", "{\"a\" 1}", 5, 1, 6, "expected ':'"},
        {"NUL byte", std::string("[1,\0]", 5), 3, 1, 4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A recognisable value, so the last check of the loop can tell that a failed parse wrote
        // nothing to out.
        Value out = "untouched";
        JsonError e;
        EXPECT_EQ(parse_json(c.text, out, &e), Error::ERR_PARSE_ERROR);
        EXPECT_EQ(e.position, c.position);
        EXPECT_EQ(e.line, c.line);
        EXPECT_EQ(e.column, c.column);
        EXPECT_NE(e.message.find(c.message_part), std::string::npos) << e.message;
        // The library's exception texts start with this tag; it must not show through in our
        // messages.
        EXPECT_EQ(e.message.find("json.exception"), std::string::npos) << e.message;
        EXPECT_TRUE(out.strict_equal(Value("untouched")));
    }
}

TEST(ParseJson, NumberOutOfRangeIsAnError) {
    // The largest double is about 1.8e308. A number beyond it fails the whole parse, also when
    // nested in an array, rather than turning into infinity.
    for (const char* text : {"1e400", "-1e400", "[1, 2e999]"}) {
        SCOPED_TRACE(text);
        Value out;
        JsonError e;
        EXPECT_EQ(parse_json(text, out, &e), Error::ERR_PARSE_ERROR);
        EXPECT_NE(e.message.find("overflow"), std::string::npos) << e.message;
    }
}

TEST(ParseJson, WorksWithoutAnErrorRecord) {
    Value out;
    // The error pointer is left out here, so the failing parse has nowhere to put its details and
    // must still return the error code.
    EXPECT_EQ(parse_json("{", out), Error::ERR_PARSE_ERROR);
    EXPECT_EQ(parse_json("{}", out), Error::OK);
}

TEST(ParseJson, HundredThousandOpenBracketsAreRefusedNotRecursed) {
    for (char open : {'[', '{'}) {
        SCOPED_TRACE(open);
        std::string text(100000, '[');
        // objects need keys to nest: {"a":{"a":...
        if (open == '{') {
            text.clear();
            // Adds five bytes per level, which the position check below counts on.
            for (int i = 0; i < 100000; ++i) text += "{\"a\":";
        }
        Value out;
        JsonError e;
        EXPECT_EQ(parse_json(text, out, &e), Error::ERR_PARSE_ERROR);
        EXPECT_NE(e.message.find("512"), std::string::npos) << e.message;
        // 512 levels are allowed, so the bracket refused is the 513th, at offset 512 for arrays
        // and 512 * 5 = 2560 for objects.
        EXPECT_EQ(e.position, open == '[' ? 512u : 512u * 5u);
        EXPECT_TRUE(out.is_nil());
    }
}

TEST(ParseJson, DepthLimitCountsLevelsExactly) {
    JsonOptions options;
    options.max_depth = 3;
    Value out;
    // Both branches reach exactly three levels, [[[ and [{[, and a closed bracket gives its level
    // back, so the siblings don't add up.
    EXPECT_EQ(parse_json("[[[1]], {\"a\": [2]}]", out, nullptr, options), Error::OK);
    JsonError e;
    EXPECT_EQ(parse_json("[[[[1]]]]", out, &e, options), Error::ERR_PARSE_ERROR);
    // The fourth bracket is the first one too deep, and its offset is 3.
    EXPECT_EQ(e.position, 3u);
    // Brackets inside texts (escaped quotes included) do not count toward the depth.
    const std::string tricky = R"(["[[{\"[", [{"k": "]]]"}, [[0]]]])";
    EXPECT_EQ(parse_json(tricky, out, &e, options), Error::ERR_PARSE_ERROR);
    // The outer array, the array after the text and [[ make four levels, so the refused bracket is
    // the one right before the 0. The object before it reaches level three and closes again.
    EXPECT_EQ(e.position, tricky.find("[0"));
}

// --- writing

struct WriteCase {
    const char* name;
    Value value;
    std::string expected;
};

TEST(ToJson, WritesEachTypeCompactly) {
    const double inf = std::numeric_limits<double>::infinity();
    // Whole reals of moderate size lose their fraction, so 1.0 and 1 are written alike. NaN and
    // the infinities have no JSON form and become null. Ill-formed UTF-8 gets one U+FFFD per byte,
    // not per sequence: E2 82 gives two and ED A0 80 gives three. Texts with a NUL inside are
    // built with an explicit length, since the literal alone would end there.
    const WriteCase cases[] = {
        {"nil", Value(), "null"},
        {"bool", Value(false), "false"},
        {"int", Value(I64_MIN), "-9223372036854775808"},
        {"whole real", Value(1.0), "1"},
        {"negative zero", Value(-0.0), "0"},
        {"large whole real", Value(1e15), "1000000000000000"},
        {"past 2^53", Value(1e20), "1e+20"},
        {"fraction", Value(0.1), "0.1"},
        {"small", Value(1.5e-7), "1.5e-07"},
        {"nan", Value(std::nan("")), "null"},
        {"infinity", Value(-inf), "null"},
        {"quote and backslash", Value("a\"b\\c/"), R"("a\"b\\c/")"},
        {"control characters", Value(std::string("\b\f\n\r\t\x01\x1f\x7f", 8)), R"("\b\f\n\r\t\u0001\u001f)" "\x7f\""},
        {"NUL inside a text", Value(std::string("a\0b", 3)), R"("a\u0000b")"},
        {"non-ASCII stays UTF-8", Value("\xC3\xA9\xF0\x9F\x98\x80"), "\"\xC3\xA9\xF0\x9F\x98\x80\""},
        {"stray byte", Value("a\xFF"), "\"a\xEF\xBF\xBD\""},
        {"overlong form", Value("\xC0\xAF"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"cut sequence", Value("\xE2\x82"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"encoded surrogate", Value("\xED\xA0\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"Vector2 as its text", Value(Vector2(1, 2.5)), "\"(1, 2.5)\""},
        {"array", Value(Array{1, "a", Array{}, Dictionary{}}), R"([1,"a",[],{}])"},
        {"keys that are not texts", Value(Dictionary{{1, "x"}, {2.5, true}, {"k", Value()}}), R"({"1":"x","2.5":true,"k":null})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(to_json(c.value), c.expected);
    }
}

TEST(ToJson, IndentPrettyPrintsEachLevel) {
    Value v = Dictionary{{"a", 1}, {"b", Array{1, Array{}}}, {"c", Dictionary{{"d", "e"}}}, {"f", Dictionary{}}};
    // Empty containers stay on one line as [] and {} even when indenting, and a space follows the
    // colon, which the compact form leaves out.
    EXPECT_EQ(to_json(v, "  "), "{\n"
                                "  \"a\": 1,\n"
                                "  \"b\": [\n"
                                "    1,\n"
                                "    []\n"
                                "  ],\n"
                                "  \"c\": {\n"
                                "    \"d\": \"e\"\n"
                                "  },\n"
                                "  \"f\": {}\n"
                                "}");
    // The indent is a string repeated once per level, so a tab works as well as spaces.
    EXPECT_EQ(to_json(Array{1, 2}, "\t"), "[\n\t1,\n\t2\n]");
}

TEST(ToJson, SortKeysOrdersEveryLevelByKeyText) {
    Value v = Dictionary{{"b", 1}, {"a", Dictionary{{"d", 1}, {"c", 2}}}, {10, 3}, {"9", 4}};
    // Keys are compared as text, so the number 10 comes before "9" because '1' sorts before '9'.
    // The inner dictionary is sorted too.
    EXPECT_EQ(to_json(v, "", true), R"({"10":3,"9":4,"a":{"c":2,"d":1},"b":1})");
    EXPECT_EQ(to_json(v), R"({"b":1,"a":{"d":1,"c":2},"10":3,"9":4})");
}

TEST(ToJson, ContainerHoldingItselfStopsAtTheDepthLimit) {
    Array a;
    // The pushed value refers to the same array instead of a snapshot of it, so a now contains
    // itself.
    a.push_back(a);
    Dictionary d;
    d["self"] = d;
    // Both texts are made before the containers are cleared, as clearing removes the cycle under
    // test.
    std::string array_text = to_json(a);
    std::string dict_text = to_json(d);
    a.clear(); // break the cycles so nothing leaks
    d.clear();
    // 512 levels are opened, then null stands in for the array that would have been the 513th.
    EXPECT_EQ(array_text, std::string(512, '[') + "null" + std::string(512, ']'));
    Value parsed;
    // Works because the writer stops at 512 levels, the depth the parser accepts by default.
    EXPECT_EQ(parse_json(dict_text, parsed), Error::OK) << "the cut output is still JSON";
}

TEST(ToJson, OutputParsesBackToTheSameValue) {
    // The reals are chosen so that none is written as a plain integer: 1e20 comes out as 1e+20,
    // while 1.0 would come out as 1 and be read back as an int below.
    Value v = Dictionary{
        {"reals", Array{0.1, 1.0 / 3.0, -2.5e300, 5e-324, 123456.789, 1e20}},
        {"ints", Array{I64_MAX, I64_MIN, 0}},
        {"text", "tab\tquote\"slash\\ \xC3\xA9 \x01"},
        {"nested", Dictionary{{"list", Array{true, false, Value(), Dictionary{}}}}},
    };
    JsonOptions ints;
    // Without this I64_MAX would be read as a double and rounded to 2^63.
    ints.integers_as_int = true;
    for (const char* indent : {"", "  "}) {
        SCOPED_TRACE(indent);
        Value back = parse_ok(to_json(v, indent), ints);
        const Dictionary& d = *back.as_dictionary();
        EXPECT_EQ(back, v);
        // reals keep every bit
        const Array reals = v.as_dictionary()->get("reals").to_array();
        const Array read = d.get("reals").to_array();
        ASSERT_EQ(read.size(), reals.size());
        // Exact equality is intended, with no tolerance: the digits written must lead back to the
        // same double, down to the smallest one, 5e-324.
        for (size_t i = 0; i < reals.size(); ++i) EXPECT_EQ(read[i].to_real(), reals[i].to_real()) << i;
        EXPECT_TRUE(d.get("ints").as_array()->get(1).strict_equal(Value(I64_MIN)));
    }
}

} // namespace
} // namespace eng
