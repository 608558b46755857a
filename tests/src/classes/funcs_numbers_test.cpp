/*
 * Checks the FuncsNumbers helpers at their edges: sums held to a limit, a percentage with a zero
 * maximum, and binary digits packed into a decimal integer.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "src/classes/funcs_numbers.hpp"

namespace qv {
namespace {

// The amount comes first and the current value second: decrease_value(15, 50) is 50 - 15 = 35. The
// third argument is the limit, and the lower one defaults to 0.
TEST(FuncsNumbers, AddAndDecreaseStopAtTheirLimits) {
    EXPECT_DOUBLE_EQ(FuncsNumbers::add_value(10, 45, 50), 50);
    EXPECT_DOUBLE_EQ(FuncsNumbers::add_value(3, 45, 50), 48);
    EXPECT_DOUBLE_EQ(FuncsNumbers::decrease_value(40, 30), 0);
    EXPECT_DOUBLE_EQ(FuncsNumbers::decrease_value(15, 50), 35);
    EXPECT_DOUBLE_EQ(FuncsNumbers::decrease_value(15, 20, 10), 10);
}

TEST(FuncsNumbers, Percentage) {
    EXPECT_DOUBLE_EQ(FuncsNumbers::get_percentage(25, 50), 50.0);
    EXPECT_DOUBLE_EQ(FuncsNumbers::get_percentage(), 100.0);
    EXPECT_DOUBLE_EQ(FuncsNumbers::get_percentage(1, 3), 100.0 / 3.0);
    EXPECT_DOUBLE_EQ(FuncsNumbers::get_percentage(5, 0), 0.0) << "a zero maximum is no infinity";
}

// The result is an ordinary decimal number that looks binary: 5 becomes one hundred and one.
TEST(FuncsNumbers, Dec2BinWritesBitsAsDigits) {
    struct Case {
        int64_t in;
        int64_t out;
    };
    const Case cases[] = {
        {0, 0}, {1, 1}, {5, 101}, {10, 1010}, {255, 11111111},
        // Past the 32-bit range of the digits; the largest value that fits 64 bits.
        {1024, 10000000000}, {(1 << 19) - 1, 1111111111111111111},
    };
    for (const Case& c : cases) EXPECT_EQ(FuncsNumbers::dec2bin(c.in), c.out) << c.in;
}

// 1 << 19 needs 20 digits, and 10^19 is past the 64-bit maximum of about 9.22 x 10^18. -1 can mark
// failure because no valid result is negative.
TEST(FuncsNumbers, Dec2BinRefusesWhatDoesNotFit) {
    eng::LogCapture log;
    EXPECT_EQ(FuncsNumbers::dec2bin(1 << 19), -1);
    EXPECT_EQ(FuncsNumbers::dec2bin(-5), -1);
    EXPECT_EQ(FuncsNumbers::dec2bin(INT64_MAX), -1);
    EXPECT_EQ(log.count("dec2bin"), 3u);
}

} // namespace
} // namespace qv
