// How scene-file JSON becomes property values, by the property's declared type.

#include <gtest/gtest.h>

#include <string>

#include "engine/io/scene_format.hpp"

namespace eng {
namespace {

// Checks the conversion of scene JSON into typed property values from both sides, with rows that
// must convert and rows that must be refused. Each table test turns a row's text into a Value with
// json() and hands it to convert_scene_value together with the row's declared type. Good rows
// compare type and value strictly, while bad rows look for a piece of the error text and for an
// output left alone. Rows share no state, since each has its own output and error string.
Value json(const char* text) {
    Value v;
    std::string error;
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns one. After a parse error the caller still gets v and goes on
    // to convert it.
    EXPECT_EQ(parse_scene_json(text, "case", v, error), Error::OK) << error;
    return v;
}

struct Good {
    ValueType type;
    const char* json;
    Value expected;
};

TEST(SceneValues, ConvertByDeclaredType) {
    // The long whole number is 2^53 + 1, which a double would round to 9007199254740992. In the
    // DICTIONARY row "up" stays an Array because nothing tags it, while the tagged "at" becomes a
    // Vector2.
    const Good cases[] = {
        {ValueType::BOOL, "true", Value(true)},
        {ValueType::INT, "3", Value(3)},
        {ValueType::INT, "2.9", Value(2)},
        {ValueType::INT, "-2.9", Value(-2)}, // toward zero
        {ValueType::INT, "9007199254740993", Value(int64_t(9007199254740993))}, // no trip through a double
        {ValueType::REAL, "3", Value(3.0)},
        {ValueType::REAL, "0.25", Value(0.25)},
        {ValueType::STRING, "\"hi\"", Value("hi")},
        {ValueType::VECTOR2, "[1, -2.5]", Value(Vector2(1, -2.5))},
        {ValueType::VECTOR2, R"({"$Vector2": [3, 4]})", Value(Vector2(3, 4))},
        {ValueType::RECT2, "[1, 2, 30, 40]", Value(Rect2(1, 2, 30, 40))},
        {ValueType::COLOR, "\"#ff8000\"", Value(Color::from_rgba8(255, 128, 0))},
        {ValueType::COLOR, "\"#80ff8000\"", Value(Color::from_rgba8(255, 128, 0, 128))}, // alpha first
        {ValueType::COLOR, "[1, 0.5, 0]", Value(Color(1, 0.5, 0))},
        {ValueType::COLOR, "[1, 0.5, 0, 0.25]", Value(Color(1, 0.5, 0, 0.25))},
        {ValueType::NODE_PATH, "\"../Door\"", Value(NodePath("../Door"))},
        {ValueType::ARRAY, R"([1, "a", {"$NodePath": "B"}])", Value(Array{1, "a", NodePath("B")})},
        {ValueType::DICTIONARY, R"({"up": [0, -1], "at": {"$Vector2": [0, -1]}})",
         Value(Dictionary{{"up", Array{0, -1}}, {"at", Vector2(0, -1)}})},
        {ValueType::OBJECT, "null", Value()},
        // A plain Value field takes JSON as it is, with tags for the engine's own types.
        {ValueType::NIL, "3", Value(3)},
        {ValueType::NIL, "3.5", Value(3.5)},
        {ValueType::NIL, "[1, 2]", Value(Array{1, 2})},
        {ValueType::NIL, "null", Value()},
        {ValueType::NIL, R"({"$Vector2": [1, 2]})", Value(Vector2(1, 2))},
        {ValueType::NIL, R"({"$Rect2": [1, 2, 3, 4]})", Value(Rect2(1, 2, 3, 4))},
        {ValueType::NIL, R"({"$Color": "#00ff00"})", Value(Color(0, 1, 0))},
        {ValueType::NIL, R"({"$NodePath": "A/B"})", Value(NodePath("A/B"))},
        {ValueType::NIL, R"({"a": {"$Color": [0, 0, 1]}, "b": 1})", Value(Dictionary{{"a", Color(0, 0, 1)}, {"b", 1}})},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(std::string(value_type_name(c.type)) + " from " + c.json);
        Value out;
        std::string error;
        // Stops the whole test at the first row that fails to convert, since comparing an unset
        // output would tell nothing. Rows after it do not run.
        ASSERT_EQ(convert_scene_value(json(c.json), c.type, out, error), Error::OK) << error;
        // The kind matters as much as the number: "3" declared REAL must come out as a REAL, and
        // "2.9" declared INT as an INT holding 2.
        EXPECT_EQ(out.type(), c.expected.type());
        EXPECT_TRUE(out.strict_equal(c.expected)) << out << " != " << c.expected;
    }
}

struct Bad {
    ValueType type;
    const char* json;
    const char* fragment;
};

TEST(SceneValues, WrongShapesAreRefused) {
    // 1e19 is refused because the largest int64_t is about 9.22e18. Nested rows also pin the path
    // in the message, as in value.k[0] for the first element of the list under "k".
    const Bad cases[] = {
        {ValueType::BOOL, "0", "expected true or false, got 0"},
        {ValueType::INT, "\"4\"", "expected a whole number"},
        {ValueType::INT, "true", "expected a whole number"},
        {ValueType::INT, "1e19", "too large for a whole number"},
        {ValueType::REAL, "null", "expected a number, got null"},
        {ValueType::STRING, "[\"a\"]", "expected a text"},
        {ValueType::VECTOR2, "[1]", "expected [x, y]"},
        {ValueType::VECTOR2, "{\"x\": 1, \"y\": 2}", "expected [x, y]"},
        {ValueType::RECT2, "[1, 2, 3, \"4\"]", "expected [x, y, w, h]"},
        {ValueType::COLOR, "\"red\"", "expected \"#rrggbb\", \"#aarrggbb\" or [r, g, b(, a)]"},
        {ValueType::COLOR, "[1, 2, 3, 4, 5]", "expected \"#rrggbb\""},
        {ValueType::NODE_PATH, "[\"A\"]", "expected a node path text"},
        {ValueType::ARRAY, "\"a,b\"", "expected a list"},
        {ValueType::ARRAY, R"([{"$Vector2": [1, 2, 3]}])", "value[0]: expected [x, y]"},
        {ValueType::DICTIONARY, R"({"$Vector2": [1, 2]})", "expected an object, got $Vector2"},
        {ValueType::OBJECT, "{}", "expected {\"$res\": id}, {\"$load\": path} or null"},
        {ValueType::OBJECT, R"({"$res": "a"})", "unknown resource id \"a\""},
        {ValueType::OBJECT, R"({"$res": 3})", "\"$res\" takes a resource id"},
        {ValueType::OBJECT, R"({"$load": 3})", "\"$load\" takes a resource path"},
        {ValueType::NIL, R"({"$vector2": [1, 2]})", "unknown tag \"$vector2\""},
        {ValueType::NIL, R"({"k": [{"$Rect2": [1]}]})", "value.k[0]: expected [x, y, w, h]"},
        {ValueType::VECTOR2, R"({"$NodePath": "A"})", "expected [x, y], got $NodePath"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(std::string(value_type_name(c.type)) + " from " + c.json);
        // Starts from a known value, so that a conversion which writes its output before it fails
        // shows up in the last check of the loop.
        Value out(7);
        std::string error;
        EXPECT_EQ(convert_scene_value(json(c.json), c.type, out, error), Error::ERR_INVALID_DATA);
        // Looks for the fragment anywhere in the message, so a row need not repeat the whole
        // wording, such as the "got" part.
        EXPECT_NE(error.find(c.fragment), std::string::npos) << "message: " << error;
        EXPECT_EQ(out, Value(7)); // untouched
    }
}

} // namespace
} // namespace eng
