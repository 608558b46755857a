// cat() writes what a stream would write, whichever way it gets there.

#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/string_name.hpp"
#include "engine/core/value.hpp"
#include "engine/core/vector2.hpp"

namespace eng {
namespace {

// Builds the expected text with a real ostream. The fold starts from out itself, so an empty
// argument pack is still valid and yields an empty string.
template <class... Args>
std::string streamed(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

TEST(LogCatTest, WritesWhatAStreamWrites) {
    const std::string text = "a text";
    const std::string_view view = "a view";
    const char* pointer = "a pointer";
    char buffer[] = "a buffer";
    const int8_t small = 65; // a stream writes these as letters
    const uint8_t small_u = 66;
    const double real = 0.1;
    const float single = 1.5f;
    // Unscoped on purpose: such an enum converts to int, so SECOND prints as 1.
    enum Plain { FIRST, SECOND };
    const auto check = [](const std::string& got, const std::string& want) { EXPECT_EQ(got, want); };
    check(cat("literal ", text, ' ', view, ' ', pointer, ' ', buffer), streamed("literal ", text, ' ', view, ' ', pointer, ' ', buffer));
    // The extremes matter because INT_MIN and LLONG_MIN have no positive counterpart in their own
    // type, so formatting by negating first would overflow.
    check(cat(0, -1, INT_MIN, INT_MAX, LLONG_MIN, ULLONG_MAX, size_t(7), short(-3), 'x'),
          streamed(0, -1, INT_MIN, INT_MAX, LLONG_MIN, ULLONG_MAX, size_t(7), short(-3), 'x'));
    check(cat(true, false, small, small_u), streamed(true, false, small, small_u));
    check(cat(real, " ", single, " ", 1e21, " ", -0.0, " ", 123456789.0, " ", std::numeric_limits<double>::infinity()),
          streamed(real, " ", single, " ", 1e21, " ", -0.0, " ", 123456789.0, " ", std::numeric_limits<double>::infinity()));
    check(cat(SECOND, " ", StringName("name"), " ", Vector2(1.5, -2), " ", Value(3)),
          streamed(SECOND, " ", StringName("name"), " ", Vector2(1.5, -2), " ", Value(3)));
    // No arguments must still compile and give an empty string.
    check(cat(), "");
}

// The expected text is spelled out instead of going through streamed(), because inserting a null
// const char* into an ostream is undefined behaviour. The pieces after the null must still appear.
TEST(LogCatTest, ANullTextAddsNothingAndKeepsTheRest) {
    const char* missing = nullptr;
    EXPECT_EQ(cat("before ", missing, "after ", 1), "before after 1");
}

} // namespace
} // namespace eng
