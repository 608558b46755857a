/*
 * Checks how a count of seconds becomes whole milliseconds, separate units and text, then how the
 * running counter behaves over simulated frames. The conversions are static and need no game, so
 * they are plain tests fed from tables. The counter tests use the game-state fixture and drive the
 * shared stopwatch by stepping the scene tree.
 */
#include <gtest/gtest.h>

#include <limits>

#include "src/autoload/stopwatch.hpp"
#include "tests/support/game_state.hpp"

namespace qv {
namespace {

TEST(StopwatchTimes, MillisecondsAreWholeAndSplitIntoUnits) {
    EXPECT_EQ(Stopwatch::convert_to_milli_int(3723.456), 3723456);
    EXPECT_EQ(Stopwatch::convert_to_milli_int(0.0), 0);
    // 0.0019 s is 1.9 ms, and the result is cut to 1, not rounded to 2.
    EXPECT_EQ(Stopwatch::convert_to_milli_int(0.0019), 1);

    const eng::Dictionary t = Stopwatch::get_friendly_time(3723.456);
    EXPECT_EQ(t.get("hours").to_int(), 1);
    EXPECT_EQ(t.get("minutes").to_int(), 2);
    EXPECT_EQ(t.get("seconds").to_int(), 3);
    // Despite its key, this entry is the fraction of a second, 0.456, and not the number 456.
    EXPECT_NEAR(t.get("milliseconds").to_real(), 0.456, 1e-9);
}

TEST(StopwatchTimes, FriendlyTextDropsTheLeadingZeroOfTheFraction) {
    struct Case {
        double seconds;
        const char* text;
    };
    // The last part is the fraction rounded to two places without its "0.": 0.456 gives 46 and 0.5
    // gives 5. Hours do not wrap into days, so 25 hours stay 25h.
    const Case cases[] = {
        {3723.456, "1h 2m 3s 46ms"}, {59.5, "0h 0m 59s 5ms"}, {0.0, "0h 0m 0s 0ms"},
        {3600.0 * 25 + 61.0, "25h 1m 1s 0ms"}, {7.999, "0h 0m 7s 1ms"},
    };
    for (const Case& c : cases) EXPECT_EQ(Stopwatch::get_friendly_text_time(c.seconds), c.text) << c.seconds;
}

// A play time from a damaged save reaches these before anything else: no count gives a cast
// outside what an integer holds.
TEST(StopwatchTimes, CountsOutsideACenturyAreHeldToIt) {
    const int64_t century_ms = int64_t(Stopwatch::MAX_SECONDS * 1000.0);
    const int64_t century_h = int64_t(Stopwatch::MAX_SECONDS) / 3600;
    struct Case {
        double seconds;
        int64_t ms;
        int64_t hours;
    };
    // Finite counts go to the nearest bound, but infinity goes to 0 like a NaN, not to the
    // maximum.
    const Case cases[] = {
        {1e20, century_ms, century_h},
        {1e300, century_ms, century_h},
        {std::numeric_limits<double>::infinity(), 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {-42.5, 0, 0},
        {Stopwatch::MAX_SECONDS, century_ms, century_h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Stopwatch::convert_to_milli_int(c.seconds), c.ms);
        const eng::Dictionary t = Stopwatch::get_friendly_time(c.seconds);
        EXPECT_EQ(t.get("hours").to_int(), c.hours);
        EXPECT_GE(t.get("minutes").to_int(), 0);
        EXPECT_LT(t.get("minutes").to_int(), 60);
        EXPECT_EQ(Stopwatch::get_friendly_text_time(c.seconds).rfind(eng::cat(c.hours, "h "), 0), 0u);
    }
}

class StopwatchTest : public test::GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        watch = Stopwatch::singleton();
        ASSERT_NE(watch, nullptr);
    }
    Stopwatch* watch = nullptr;
};

// Sixty frames add 1.0, so the field counts seconds at 1/60 per frame. The tree's pause does not
// hold the count; the stopwatch's own pause does.
TEST_F(StopwatchTest, CountsOnlyWhileActiveAndKeepsCountingWhenPaused) {
    tree.step_frames(6);
    EXPECT_EQ(watch->millis_elapsed, 0.0);
    watch->start();
    tree.set_pause(true);
    tree.step_frames(60);
    EXPECT_NEAR(watch->millis_elapsed, 1.0, 1e-6);
    watch->pause();
    tree.step_frames(30);
    EXPECT_NEAR(watch->millis_elapsed, 1.0, 1e-6);
    watch->stop();
    EXPECT_FALSE(watch->is_active);
    EXPECT_EQ(watch->millis_elapsed, 0.0);
}

} // namespace
} // namespace qv
