/*
 * Pins down how Value, Array and Dictionary convert, compare, share, order and copy what they
 * hold. The table tests loop over rows of input and expected result; the others build containers
 * step by step and check what shows through a second handle, after an erase or inside a cycle.
 * Every test builds its own values, so no state passes from one test to the next. Within a test
 * the order of steps counts: handles taken early have to see later changes, and a container that
 * holds itself is cleared before its last handle goes.
 */
#include "engine/core/value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/value_helpers.hpp"

namespace eng {
namespace {

// --- conversions

struct RealToIntCase {
    // In C++ a plain cast of NaN, or of a double outside the int64_t range, is undefined. The rows
    // past the limits therefore demand a defined result: the nearest limit, and 0 for NaN.
    double real;
    int64_t expected;
};

// Doubles just below 2^63 lie 1024 apart, so 9223372036854774784 is 2^63 - 1024 and the next
// double up no longer fits. At the negative end -2^63 is itself a valid int64_t.
TEST(ValueConversion, RealToIntTruncatesTowardZeroAndSaturates) {
    const double inf = std::numeric_limits<double>::infinity();
    const RealToIntCase cases[] = {
        {1.9, 1},
        {-1.9, -1}, // toward zero, not floor
        {-0.5, 0},
        {0.0, 0},
        {2.0, 2},
        {9223372036854774784.0, 9223372036854774784}, // largest double below 2^63 still fits
        {9.3e18, I64_MAX},
        {1e300, I64_MAX},
        {inf, I64_MAX},
        {-9223372036854775808.0, I64_MIN}, // -2^63 itself
        {-1e300, I64_MIN},
        {-inf, I64_MIN},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.real);
        EXPECT_EQ(Value(c.real).to_int(), c.expected);
    }
}

struct TextToIntCase {
    const char* text;
    int64_t expected;
};

// Blanks and a sign may come before the number, and reading stops where the number does: "12px"
// gives 12, but "x12" gives 0 because no number stands at the front. Numbers too long for 64 bits
// clamp to the limit of their sign.
TEST(ValueConversion, TextToIntParsesTheLeadingNumber) {
    const TextToIntCase cases[] = {
        {"12px", 12},
        {"  -7 apples", -7},
        {"+5", 5},
        {"3.9", 3},
        {"abc", 0},
        {"", 0},
        {"x12", 0},
        {"99999999999999999999", I64_MAX},
        {"-99999999999999999999", I64_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Value(c.text).to_int(), c.expected);
    }
}

struct TextToRealCase {
    const char* text;
    double expected;
};

// An exponent belongs to the number, so "1e3" is 1000 and not 1. Text without a leading number
// gives 0.0 with no sign of failure.
TEST(ValueConversion, TextToRealParsesTheLeadingNumber) {
    const TextToRealCase cases[] = {
        {"2.5kg", 2.5}, {" -0.25", -0.25}, {".5", 0.5}, {"1e3", 1000.0}, {"abc", 0.0}, {"", 0.0}, {"7", 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(Value(c.text).to_real(), c.expected);
    }
}

// A bool is the exception to the name: true reads as 1. An array reads as 0 even when it holds a
// single number.
TEST(ValueConversion, NonNumbersReadAsZero) {
    EXPECT_EQ(Value().to_int(), 0);
    EXPECT_EQ(Value(true).to_int(), 1);
    EXPECT_EQ(Value(Vector2(3, 4)).to_int(), 0);
    EXPECT_EQ(Value(Array{1}).to_real(), 0.0);
}

struct ToStringCase {
    Value value;
    const char* expected;
};

// Whole reals lose their fraction, so 1.0 prints like the int 1, and negative zero loses its sign.
// Texts inside containers print without quotes, so the result is for reading and does not tell "2"
// from 2.
TEST(ValueConversion, ToStringFormatsEachType) {
    Array nested{1, Array{2, "b"}};
    const ToStringCase cases[] = {
        {Value(1.0), "1"},
        {Value(0.5), "0.5"},
        {Value(-0.0), "0"},
        {Value(0.1), "0.1"},
        {Value(-2.25), "-2.25"},
        {Value(42), "42"},
        {Value(true), "True"},
        {Value(false), "False"},
        {Value(), "Null"},
        {Value("text"), "text"},
        {Value(Vector2(1, 0.5)), "(1, 0.5)"},
        {Value(Array{1, "a", 2.5, Value()}), "[1, a, 2.5, Null]"},
        {Value(nested), "[1, [2, b]]"},
        {Value(Array{}), "[]"},
        {Value(Dictionary{{"a", 1}, {2, true}}), "{a:1, 2:True}"},
        {Value(Dictionary{}), "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.value.to_string(), c.expected);
    }
}

// --- equality

struct EqualityCase {
    // Field loose is what == must give in both directions, strict what strict_equal must give.
    Value a;
    Value b;
    bool loose;
    bool strict;
};

// Of the differing types in the table only int and real mix under ==, and that carries into arrays
// and dictionary values. A bool or nil does not equal the number it converts to: true == 1 is
// false.
TEST(ValueEquality, LooseEqualityMixesNumbersStrictDoesNot) {
    const EqualityCase cases[] = {
        {1, 1.0, true, false},
        {1, 1, true, true},
        {0.0, -0.0, true, true},
        {1, "1", false, false},
        {true, 1, false, false},
        {Value(), 0, false, false},
        {Array{1, 2}, Array{1.0, 2.0}, true, false},
        {Dictionary{{"k", 1}}, Dictionary{{"k", 1.0}}, true, false},
        {Array{1, 2}, Array{2, 1}, false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(c.a == c.b, c.loose);
        // With the sides swapped, a comparison that depends on which operand's type picks the rule
        // is caught.
        EXPECT_EQ(c.b == c.a, c.loose);
        EXPECT_EQ(c.a.strict_equal(c.b), c.strict);
    }
}

// Key lookup follows the strict rule, so 1 and 1.0 are two keys although 1 == 1.0 holds for
// values.
TEST(ValueEquality, DictionaryKeysAreStrict) {
    Dictionary d;
    d[1] = "int";
    d[1.0] = "real";
    d["1"] = "text";
    EXPECT_EQ(d.size(), 3u);
    EXPECT_EQ(d.get(1), Value("int"));
    EXPECT_EQ(d.get(1.0), Value("real"));
    EXPECT_EQ(d.get("1"), Value("text"));
    EXPECT_FALSE(d.has(true));
}

// The two zeros are equal but differ in their sign bit, so a hash over the raw bits would look for
// -0.0 in the wrong place.
TEST(ValueEquality, NegativeZeroFindsTheZeroKey) {
    Dictionary d;
    d[0.0] = "zero";
    EXPECT_TRUE(d.has(-0.0));
    EXPECT_EQ(d.get(-0.0), Value("zero"));
}

TEST(ValueEquality, DictionaryContentEqualityIgnoresOrder) {
    Dictionary a{{"x", 1}, {"y", 2}};
    Dictionary b{{"y", 2}, {"x", 1}};
    EXPECT_TRUE(a == b);
    // Equal values must hash alike; since == ignores entry order, the hash has to ignore it too.
    EXPECT_EQ(Value(a).hash(), Value(b).hash());
}

// --- reference semantics

TEST(ValueReference, ArrayCopiesShareOneList) {
    Array a{1};
    Array b = a;
    Value held(a);
    b.push_back(2);
    // The Value hands out the list itself. If to_array() gave a copy, this 3 would be lost and a
    // would end with two elements instead of three.
    held.to_array().push_back(3);
    EXPECT_EQ(a.size(), 3u);
    EXPECT_TRUE(a.same_as(b));
}

TEST(ValueReference, DictionaryCopiesShareOneMap) {
    Dictionary a;
    // The copy is taken while the map is still empty, so even an empty dictionary must already own
    // a map to share.
    Dictionary b = a;
    Value held(a);
    b["x"] = 1;
    held.to_dictionary()["y"] = 2;
    EXPECT_EQ(a.size(), 2u);
    EXPECT_TRUE(a.same_as(b));
}

TEST(ValueReference, ShallowDuplicateSharesNestedContainers) {
    Array inner{1};
    Array outer;
    outer.push_back(inner); // not Array{inner}: compilers disagree whether that nests or copies
    Array copy = outer.duplicate(false);
    copy.push_back(2);
    // The outer lists are separate by now, but copy[0] still leads to inner: the 9 shows up there
    // and makes its size 2, while the 2 pushed into copy leaves outer at 1.
    copy[0].to_array().push_back(9);
    EXPECT_EQ(outer.size(), 1u);
    EXPECT_EQ(inner.size(), 2u);
}

TEST(ValueReference, DeepDuplicateIsIndependentAtEveryLevel) {
    Array inner{1};
    Dictionary dict{{"list", inner}};
    Array outer{dict, inner};
    Array copy = outer.duplicate(true);
    ASSERT_TRUE(copy == outer);

    // Three changes at three places: the list inside the dictionary, the dictionary itself, and
    // the list held directly by the outer array. An inner of size 1 rules out a leak through the
    // first or third, a dict of size 1 through the second.
    copy[0].to_dictionary()["list"].to_array().push_back(2);
    copy[0].to_dictionary()["new"] = true;
    copy[1].to_array().push_back(3);

    EXPECT_EQ(inner.size(), 1u);
    EXPECT_EQ(dict.size(), 1u);
    EXPECT_FALSE(copy == outer);
}

TEST(ValueReference, DeepDuplicateOfDictionaryIsIndependent) {
    Dictionary d{{"a", Array{1}}};
    Dictionary copy = d.duplicate(true);
    copy["a"].to_array().push_back(2);
    EXPECT_EQ(d["a"].to_array().size(), 1u);
}

// --- dictionary order

TEST(DictionaryOrder, KeepsInsertionOrderAcrossEraseAndReinsert) {
    Dictionary d;
    d["a"] = 1;
    d["b"] = 2;
    d["c"] = 3;
    d["a"] = 10; // reassigning keeps the key's place
    ASSERT_TRUE(d.erase("b"));
    EXPECT_FALSE(d.erase("b"));
    d["b"] = 4; // a re-inserted key goes last
    EXPECT_EQ(key_texts(d), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(d.get("a"), Value(10));
    EXPECT_EQ(d.get("b"), Value(4));
}

// Entries behind an erased one move up: with 0 and 5 gone, key 9 goes from place 9 to place 7. A
// stored position that was not moved along would return a neighbour's value.
TEST(DictionaryOrder, LookupsStayRightAfterEraseShiftsEntries) {
    Dictionary d;
    for (int i = 0; i < 10; ++i) d[i] = i * 100;
    d.erase(0);
    d.erase(5);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        if (i == 0 || i == 5) EXPECT_FALSE(d.has(i));
        else EXPECT_EQ(d.get(i), Value(i * 100));
    }
    EXPECT_EQ(d.keys(), (Array{1, 2, 3, 4, 6, 7, 8, 9}));
}

// Small dictionaries are searched in order and larger ones through an index: every size on
// either side of the switch finds, replaces, erases and orders keys the same way.
TEST(DictionaryOrder, EverySizeFindsEachKeyStrictlyAndInOrder) {
    // Each i adds three keys, so these counts give dictionaries of 3, 6, 33, 36, 39 and 90
    // entries.
    for (int n : {1, 2, 11, 12, 13, 30}) {
        SCOPED_TRACE(n);
        Dictionary d;
        Array expected_keys;
        for (int i = 0; i < n; ++i) {
            // An int, a real and a text that all read "i": three keys.
            d[i] = i;
            // From i = 1 on the three values differ, so mixed-up keys are noticed: for i = 2 they
            // are 2, -2 and "2".
            d[double(i)] = -i;
            d[std::to_string(i)] = std::to_string(i);
            expected_keys.push_back(i);
            expected_keys.push_back(double(i));
            expected_keys.push_back(std::to_string(i));
        }
        ASSERT_EQ(d.size(), size_t(3 * n));
        EXPECT_TRUE(d.has(-0.0)); // the zero key, whatever its sign
        EXPECT_FALSE(d.has(true));
        EXPECT_FALSE(d.has(n));
        d[0] = "again"; // a reassigned key keeps its place
        // Strict comparison is needed here: under == the real key 0.0 would pass for the int key
        // 0.
        EXPECT_TRUE(Value(d.keys()).strict_equal(Value(expected_keys)));
        EXPECT_TRUE(d.erase(double(0)));
        EXPECT_FALSE(d.erase(double(0)));
        d[double(0)] = "last"; // a re-inserted key goes last
        // The list begins 0, 0.0, "0", so place 1 is the real zero that was erased just above. The
        // int zero stays in front.
        expected_keys.remove(1);
        expected_keys.push_back(0.0);
        EXPECT_TRUE(Value(d.keys()).strict_equal(Value(expected_keys)));
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(d.get(i), i == 0 ? Value("again") : Value(i));
            EXPECT_TRUE(d.get(double(i)).strict_equal(i == 0 ? Value("last") : Value(-i)));
            EXPECT_EQ(d.get(std::to_string(i)), Value(std::to_string(i)));
        }
        // Neither the old entries nor an index over them may answer a lookup after this.
        d.clear();
        EXPECT_FALSE(d.has(1));
        d["x"] = 1; // a cleared dictionary starts over
        EXPECT_EQ(d.keys(), (Array{"x"}));
        EXPECT_EQ(d.get("x"), Value(1));
    }
}

// Room made ahead, on either side of the switch to the index, changes nothing a caller sees.
TEST(DictionaryOrder, RoomMadeAheadKeepsKeysAndOrder) {
    // The number of entries present when the room is made. Both loops together always end with the
    // same 30 keys, so one set of checks fits every round.
    for (int before : {0, 3, 20}) {
        SCOPED_TRACE(before);
        Dictionary d;
        for (int i = 0; i < before; ++i) d[std::to_string(i)] = i;
        d.reserve(40);
        for (int i = before; i < 30; ++i) d[std::to_string(i)] = i;
        d["0"] = "again";
        ASSERT_EQ(d.size(), 30u);
        for (int i = 0; i < 30; ++i) EXPECT_EQ(d.get(std::to_string(i)), i == 0 ? Value("again") : Value(i)) << i;
        EXPECT_EQ(key_texts(d).front(), "0");
        EXPECT_EQ(key_texts(d).back(), "29");
        EXPECT_FALSE(d.has(0)) << "a text key is not a number";
    }
}

// --- self-containing containers

TEST(ValueCycles, SelfContainingArrayDoesNotHang) {
    Array a;
    a.push_back(1);
    a.push_back(a);
    a.push_back(a); // two self references: a walk that only counts depth doubles at every level
    std::string text = Value(a).to_string();
    EXPECT_EQ(text.rfind("[1, ", 0), 0u) << text;
    EXPECT_NE(text.find("..."), std::string::npos) << text;
    // Ten levels of doubling would already make 1024 copies, so this bound fails if the text is
    // expanded instead of cut short.
    EXPECT_LT(text.size(), 1000u);
    EXPECT_TRUE(a == a);
    // The shallow duplicate is another list with the same elements, so a check that both sides are
    // one list does not settle it and the elements have to be compared.
    EXPECT_TRUE(Value(a) == Value(a.duplicate(false)));
    (void)Value(a).hash();
    a.clear(); // a cycle of shared lists never frees itself
}

TEST(ValueCycles, SelfContainingDictionaryDoesNotHang) {
    Dictionary d;
    d["me"] = d;
    d["again"] = d;
    std::string text = Value(d).to_string();
    EXPECT_NE(text.find("..."), std::string::npos) << text;
    EXPECT_TRUE(Value(d) == Value(d));
    (void)Value(d).hash();
    d.clear();
}

// The copy has to remember which lists it has already copied. Without that it would recurse
// forever or leave elements that point back into the original.
TEST(ValueCycles, DeepDuplicateOfACycleIsACycleOfTheCopy) {
    Array a;
    a.push_back(a);
    a.push_back(a);
    Array copy = a.duplicate(true);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_FALSE(copy.same_as(a));
    EXPECT_TRUE(copy[0].to_array().same_as(copy));
    EXPECT_TRUE(copy[1].to_array().same_as(copy));
    copy.push_back(3);
    EXPECT_EQ(a.size(), 2u);
    // There are two separate cycles now, and each has to be broken by itself.
    a.clear();
    copy.clear();
}

// --- array access

TEST(ArrayAccess, OutOfRangeReadsGiveNil) {
    Array a{1, 2};
    // -1 and 2 lie just outside the two elements. 1 << 40 and I64_MIN both have 32 zero low bits,
    // so an index cut to 32 bits would become 0 and wrongly hit the first element.
    for (int64_t i : {int64_t(-1), int64_t(2), int64_t(1) << 40, I64_MIN}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(a.get(i).is_nil());
        // A refused set reports false and does not grow the array, which the comparison after the
        // loop confirms.
        EXPECT_FALSE(a.set(i, 5));
    }
    EXPECT_EQ(a, (Array{1, 2}));
    Array empty;
    EXPECT_TRUE(empty.front().is_nil());
    EXPECT_TRUE(empty.back().is_nil());
    EXPECT_TRUE(empty.pop_back().is_nil());
    EXPECT_TRUE(empty.pop_front().is_nil());
}

} // namespace
} // namespace eng
