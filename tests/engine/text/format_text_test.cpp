/*
 * Checks format_text, which fills placeholders in a text from a list of values, mostly through
 * tables of rows. One parameterised test compares the result of a format and its values with the
 * expected text, and three suites feed it: formats in use, conversions between kinds of value, and
 * texts that must come through unfilled. Values are taken in order, and a placeholder that is not
 * understood stays as written and uses none up. A separate test bounds the length of the output.
 */
#include "engine/text/format_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace eng {
namespace {

// The values are a vector of Value, so a row can mix numbers, strings and booleans in braces, or
// give {} for no values at all.
struct FormatCase {
    const char* fmt;
    std::vector<Value> args;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in FormatCase's namespace.
// Without it a failing row would be shown as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.fmt << '"'; }

class FormatText : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatText, FillsOnlyWhatItKnows) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(format_text(c.fmt, c.args), c.expected);
}

// The formats the game writes.
INSTANTIATE_TEST_SUITE_P(GameFormats, FormatText,
                         ::testing::Values(FormatCase{"%s", {"Bat"}, "Bat"},
                                           FormatCase{"LVL %02d", {7}, "LVL 07"},
                                           FormatCase{"%03d", {42}, "042"},
                                           FormatCase{"%03d", {1234}, "1234"},
                                           FormatCase{"%06d", {-42}, "-00042"},
                                           FormatCase{"%.2f %%", {12.3456}, "12.35 %"},
                                           FormatCase{"%.2f%% - %s", {50, "Bone"}, "50.00% - Bone"},
                                           FormatCase{"%s\n%s", {"a", "b"}, "a\nb"},
                                           FormatCase{"%s: %s", {"TIME", "01:02:03"}, "TIME: 01:02:03"},
                                           FormatCase{"%s %d", {"C$", 250}, "C$ 250"},
                                           FormatCase{"%s (%s)", {"A", "B"}, "A (B)"},
                                           FormatCase{"¡%s!", {"Hola"}, "¡Hola!"}));

// Reals given to %d are cut towards zero, so -3.9 gives -3 and not -4. The lowest 64-bit integer
// is written as a subtraction because 9223372036854775808 does not fit a signed literal before it
// is negated. Width 16 and 10 decimals are filled here, while the next suite expects 17 and 11 to
// be left alone.
INSTANTIATE_TEST_SUITE_P(
    ValueKinds, FormatText,
    ::testing::Values(FormatCase{"%d", {3.9}, "3"}, FormatCase{"%d", {-3.9}, "-3"},
                      FormatCase{"%d", {true}, "1"}, FormatCase{"%d", {"17 apples"}, "17"},
                      FormatCase{"%d", {int64_t(-9223372036854775807LL - 1)}, "-9223372036854775808"},
                      FormatCase{"%.0f", {7}, "7"}, FormatCase{"%.3f", {1.0 / 3.0}, "0.333"},
                      FormatCase{"%.10f", {1.0}, "1.0000000000"}, FormatCase{"%.2f", {"3.14159"}, "3.14"},
                      FormatCase{"%.1f", {std::nan("")}, "nan"}, FormatCase{"%s", {Value()}, "Null"},
                      FormatCase{"%016d", {5}, "0000000000000005"}));

// Texts from content or players that try to break out.
INSTANTIATE_TEST_SUITE_P(
    HostileTexts, FormatText,
    ::testing::Values(FormatCase{"%n", {1}, "%n"}, FormatCase{"%s%s%s", {"x"}, "x%s%s"},
                      FormatCase{"%99999d", {1}, "%99999d"}, FormatCase{"%", {}, "%"},
                      FormatCase{"%.999f", {1.5}, "%.999f"}, FormatCase{"100%", {}, "100%"},
                      FormatCase{"%x %p %5d %-3s %ls", {1, 2, 3, 4, 5}, "%x %p %5d %-3s %ls"},
                      // an unknown placeholder takes no value: the next one still gets the first
                      FormatCase{"%x=%s", {"a"}, "%x=a"}, FormatCase{"%.11f", {1.0}, "%.11f"},
                      FormatCase{"%017d", {1}, "%017d"}, FormatCase{"%0d", {1}, "%0d"},
                      FormatCase{"%0999999999999d", {1}, "%0999999999999d"}, FormatCase{"%.f", {1.0}, "%.f"},
                      FormatCase{"%.2", {1.0}, "%.2"}, FormatCase{"%03", {1}, "%03"},
                      FormatCase{"%%s", {"x"}, "%s"}, FormatCase{"%%%s", {"x"}, "%x"},
                      // values are never read as formats
                      FormatCase{"%s", {"%s %d %n"}, "%s %d %n"},
                      FormatCase{"%d", {}, "%d"}, FormatCase{"%s and %s", {"one"}, "one and %s"},
                      FormatCase{"%s", {"a", "b", "c"}, "a"}, FormatCase{"", {1}, ""}));

TEST(FormatTextBounds, OutputStaysNearTheInputSize) {
    std::string wide;
    for (int i = 0; i < 1000; ++i) wide += "%99999d%.99f%0100d";
    // Three values for each of the 1000 repeats, so no placeholder is left unfilled merely for
    // want of a value.
    std::vector<Value> args(3000, Value(1));
    EXPECT_EQ(format_text(wide, args), wide);

    // The largest real at the most decimals allowed is still a few hundred characters.
    EXPECT_LE(format_text("%.10f", {1.7976931348623157e308}).size(), 330u);
    // This number has 309 digits before the point; with the sign, the point and ten decimals that
    // makes 321 characters, and the first four are the sign and 179.
    EXPECT_EQ(format_text("%.10f", {-1.7976931348623157e308}).substr(0, 4), "-179");
}

} // namespace
} // namespace eng
