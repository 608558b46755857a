/*
 * Sets a manual clock to chosen times and checks the angles of the wall clock's two hands, which
 * advance in steps of five seconds. The fixture builds the clock from bare nodes instead of a
 * scene; a test sets the time, steps the tree so the clock reads it, then compares degrees.
 */
#include <gtest/gtest.h>

#include "engine/core/clock.hpp"
#include "src/game_objects/props/wall_clock.hpp"
#include "tests/support/tree_fixture.hpp"

namespace qv::test {
namespace {

constexpr int64_t NEW_YEAR = 1767225600; // 2026-01-01 00:00:00, the manual clock's zone

class WallClockTest : public eng::TreeFixture {
protected:
    void SetUp() override {
        eng::TreeFixture::SetUp();
        clock = new WallClock();
        // The hands are found by these names, and they hang under the clock before it enters the
        // tree.
        for (const char* name : {"Long", "Short"}) {
            auto* hand = new eng::Node2D();
            hand->set_name(name);
            clock->add_child(hand);
        }
        tree->get_root()->add_child(clock);
    }
    void set_time(int h, int m, int s) {
        static_cast<eng::ManualClock&>(eng::clock()).set_unix_time(NEW_YEAR + h * 3600 + m * 60 + s);
    }
    double minute_hand() const { return clock->get_node_as<eng::Node2D>("Long")->get_rotation_degrees(); }
    double hour_hand() const { return clock->get_node_as<eng::Node2D>("Short")->get_rotation_degrees(); }

    WallClock* clock = nullptr;
};

TEST_F(WallClockTest, ItShowsTheTimeDownToTheLastFiveSeconds) {
    struct Case {
        const char* name;
        int h, m, s;
        // Seconds are cut down to a multiple of five first. 10:07:43 counts as 10:07:40, so the
        // minute hand stands at (7 + 40/60) * 6 = 46 and the hour hand at (10 + 7.6667/60) * 30 =
        // 303.8333. Hours wrap at twelve, so noon gives 0.
        double minute_deg, hour_deg;
    } cases[] = {
        {"morning", 10, 7, 43, 46.0, 303.8333},
        {"noon", 12, 0, 4, 0.0, 0.0},
        {"last_step_of_the_day", 23, 59, 58, 359.5, 359.9583},
        {"quarter_past_three", 15, 15, 0, 90.0, 97.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_time(c.h, c.m, c.s);
        // Each time lands on another step of the minute than the one before.
        tree->step_frame();
        EXPECT_NEAR(minute_hand(), c.minute_deg, 1e-3);
        EXPECT_NEAR(hour_hand(), c.hour_deg, 1e-3);
    }
}

TEST_F(WallClockTest, TheHandsOnlyMoveWhenTheNextFiveSecondsBegin) {
    set_time(10, 7, 43);
    tree->step_frame();
    EXPECT_NEAR(minute_hand(), 46.0, 1e-9);
    tree->step_seconds(1.5); // 10:07:44.5: still the step of :40
    EXPECT_NEAR(minute_hand(), 46.0, 1e-9);
    tree->step_seconds(0.6); // past 10:07:45
    // 43 + 1.5 + 0.6 makes 45.1 seconds, the step of :45: 7.75 * 6 = 46.5.
    EXPECT_NEAR(minute_hand(), 46.5, 1e-9);
    EXPECT_NEAR(hour_hand(), (10 + 7.75 / 60.0) * 30.0, 1e-9);
}

} // namespace
} // namespace qv::test
