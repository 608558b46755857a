/*
 * Pins the results of the FuncsArrays helpers: stepping through a list with wrap-around, dropping
 * duplicates, hashing a text to a number, shuffling by a text and reading digits as flags. Two
 * small functions move between engine arrays and standard vectors, so that orders can be compared
 * and sorted as plain integers. The hash and shuffle tests use exact numbers because saved games
 * depend on them. The shuffle tests also check that the input list and the game's shared random
 * source are left as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "src/classes/funcs_arrays.hpp"

namespace qv {
namespace {

// Counts from 0 to n - 1, so each value is also its starting place and a shuffled result shows
// directly where every entry came from.
eng::Array numbers(int n) {
    eng::Array out;
    for (int i = 0; i < n; ++i) out.push_back(i);
    return out;
}

std::vector<int64_t> ints(const eng::Array& a) {
    std::vector<int64_t> out;
    for (const eng::Value& v : a) out.push_back(v.to_int());
    return out;
}

// In a list of three, next from 2 returns to 0 and prev from 0 goes to 2. An unknown direction
// gives 0 rather than staying at 1.
TEST(FuncsArrays, NewPositionWrapsAtBothEnds) {
    const eng::Array three{"a", "b", "c"};
    struct Case {
        int64_t from;
        const char* direction;
        int64_t expected;
    };
    const Case cases[] = {
        {2, "next", 0}, {0, "prev", 2}, {0, "next", 1}, {2, "prev", 1}, {1, "sideways", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FuncsArrays::get_new_position_on_array(three, c.from, c.direction), c.expected)
            << c.from << " " << c.direction;
    EXPECT_EQ(FuncsArrays::get_new_position_on_array(three), 2) << "the default direction is prev";
}

// The extreme positions are there because adding or subtracting 1 before the range check would
// overflow. Each of the four calls logs once, the empty list included.
TEST(FuncsArrays, NewPositionOutsideTheListIsZeroAndLogged) {
    eng::LogCapture log;
    EXPECT_EQ(FuncsArrays::get_new_position_on_array(eng::Array{1, 2, 3}, 7, "next"), 0);
    EXPECT_EQ(FuncsArrays::get_new_position_on_array(eng::Array(), 0, "next"), 0);
    EXPECT_EQ(FuncsArrays::get_new_position_on_array(eng::Array{1, 2}, INT64_MAX, "next"), 0);
    EXPECT_EQ(FuncsArrays::get_new_position_on_array(eng::Array{1, 2}, INT64_MIN, "prev"), 0);
    EXPECT_EQ(log.count("la nueva posicion sobrepasa index del array, regresamos 0"), 4u);
}

TEST(FuncsArrays, UniqueKeepsFirstAppearances) {
    EXPECT_EQ(FuncsArrays::get_array_unique(eng::Array{3, "a", 3, 1, "a", 2, 1}), (eng::Array{3, "a", 1, 2}));
    EXPECT_EQ(FuncsArrays::get_array_unique(eng::Array()), eng::Array());
}

// Each character does h = h * 31 + code, modulo 2147483647, so "ab" is 97 * 31 + 98 = 3105.
TEST(FuncsArrays, StringToSeedHashesCodePoints) {
    EXPECT_EQ(FuncsArrays::string_to_seed(""), 0);
    EXPECT_EQ(FuncsArrays::string_to_seed("a"), 97);
    EXPECT_EQ(FuncsArrays::string_to_seed("ab"), 97 * 31 + 98);
    // Hashing the two bytes would give 195 * 31 + 177 = 6222 instead.
    EXPECT_EQ(FuncsArrays::string_to_seed("\xC3\xB1"), 241) << "one character, not two bytes";
    // Long enough to wrap the modulus many times.
    const std::string name = "VODUVEZ VODUVEZ VODUVEZ";
    // 64 bits leave room for a value just under 2147483647 times 31. Going byte by byte is right
    // here only because the name is plain ASCII.
    int64_t h = 0;
    for (unsigned char c : name) h = (h * 31 + c) % 2147483647;
    EXPECT_EQ(FuncsArrays::string_to_seed(name), h);
    EXPECT_LT(FuncsArrays::string_to_seed(name), 2147483647);
}

TEST(FuncsArrays, SeededShuffleDealsAFixedOrder) {
    // These orders reach saved flags through the medallion puzzle: they must never change.
    struct Case {
        const char* seed;
        std::vector<int64_t> order;
    };
    const Case cases[] = {
        {"VODUVEZ", {6, 5, 2, 4, 1, 3, 0}},
        {"", {4, 3, 6, 2, 5, 1, 0}},
        {"Lucia", {0, 1, 3, 4, 2, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        EXPECT_EQ(ints(FuncsArrays::shuffle_array_with_seed(numbers(7), c.seed)), c.order);
    }
}

TEST(FuncsArrays, SeededShuffleIsACopyAndLeavesTheGameRandomAlone) {
    const eng::Array list = numbers(10);
    eng::global_random().seed(42);
    // A separate source with the same seed tells what the shared one must draw next, provided the
    // shuffles below take nothing from it.
    const uint32_t expected_next = eng::Random(42).next_u32();
    eng::Array a = FuncsArrays::shuffle_array_with_seed(list, "same");
    eng::Array b = FuncsArrays::shuffle_array_with_seed(list, "same");
    EXPECT_EQ(a, b);
    // Checks identity, not contents: the result must be a new array.
    EXPECT_FALSE(a.same_as(list));
    EXPECT_EQ(list, numbers(10)) << "the given list is unchanged";
    std::vector<int64_t> sorted = ints(a);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, ints(list)) << "a permutation";
    EXPECT_NE(ints(FuncsArrays::shuffle_array_with_seed(list, "other")), ints(a));
    EXPECT_EQ(eng::global_random().next_u32(), expected_next);
    EXPECT_EQ(FuncsArrays::shuffle_array_with_seed(eng::Array{"only"}, "x"), (eng::Array{"only"}));
}

// The last digit becomes entry 0, so "1*0*0" reads 0, 0, 1. Stars are skipped, and any digit but 0
// is true.
TEST(FuncsArrays, FlagsReadFromTheLastDigit) {
    EXPECT_EQ(FuncsArrays::get_flags("1*0*0"), (eng::Array{false, false, true}));
    EXPECT_EQ(FuncsArrays::get_flags("1101"), (eng::Array{true, false, true, true}));
    EXPECT_EQ(FuncsArrays::get_flags("2*9"), (eng::Array{true, true}));
    EXPECT_EQ(FuncsArrays::get_flags("***"), eng::Array());
}

} // namespace
} // namespace qv
