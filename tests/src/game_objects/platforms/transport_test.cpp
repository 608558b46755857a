/*
 * Runs a gondola along a chain line and checks when its switch works, how its motor gathers and
 * loses speed, and where it waits. Each test lays a line in the room, adds the gondola scene
 * beside it and usually lets the heroine land inside, then taps down and steps time. Position
 * along the line is a unit offset from 0 at the first point to 1 at the last, and the direction is
 * 1 or -1. Some tests call the screen and timer handlers by name instead of waiting for the events
 * themselves.
 */
#include <gtest/gtest.h>

#include "engine/scene/line2d.hpp"
#include "engine/scene/path2d.hpp"
#include "src/game_objects/platforms/transport.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"

namespace qv::test {
namespace {

// A gondola placed at (30, -50) on a chain line from (0, -18) to (200, -18) in the room's space,
// so its floor's top is at y = 0 at the start, and the heroine standing in it.
class TransportTest : public HeroineTest {
protected:
    // The line enters the room first and is named Chain, because the gondola finds it through the
    // sibling path ../Chain, which is set before the gondola enters the tree. Without with_chain
    // the line still exists but the gondola has no path to it. The checks here are EXPECT because
    // a fatal gtest assertion cannot be used in a function that returns a value.
    Transport* build(std::vector<eng::Vector2> points, bool with_chain = true) {
        auto* line = new eng::Line2D();
        line->set_name("Chain");
        line->set_points(std::move(points));
        room->add_child(line);
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/game_objects/platforms/transport");
        EXPECT_TRUE(scene);
        auto* g = dynamic_cast<Transport*>(scene->instance());
        EXPECT_NE(g, nullptr);
        g->set_position({30, -50});
        if (with_chain) g->chain_node = eng::NodePath("../Chain");
        room->add_child(g);
        count(g, "activated", starts_count);
        return g;
    }
    // She appears 1 px above y = 0 and gets 20 frames to land before the test goes on.
    Voduvez* board(double x = 4) {
        Voduvez* v = spawn({x, -1});
        frames(20);
        return v;
    }
    bool prompt_shown(Transport* g) { return g->get_node_as<eng::CanvasItem>("Platform/HelperIconBtn")->is_visible(); }
    eng::Vector2 platform_at(Transport* g) { return g->get_node_as<eng::Node2D>("Platform")->get_global_position(); }
    int starts_count = 0;
};

TEST_F(TransportTest, WithoutAChainOfTwoPointsItNeverOffersItsSwitch) {
    struct Case {
        const char* name;
        std::vector<eng::Vector2> points;
        bool with_chain;
    } cases[] = {{"no_chain", {{0, -18}, {200, -18}}, false}, {"one_point", {{0, -18}}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transport* g = build(c.points, c.with_chain);
        // The floor is laid separately here, so she has ground under her whether or not the
        // gondola works.
        floor_at(0, -40, 40);
        Voduvez* v = board();
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(g->is_usable());
        EXPECT_FALSE(prompt_shown(g));
        tap("ui_down");
        frames(5);
        EXPECT_FALSE(g->active);
        EXPECT_EQ(starts_count, 0);
        // Freeing the room takes everything parented to it along, so the next case does not meet a
        // second sibling named Chain. The fixture's room and room_ref must both point at the new
        // room before anything else is built.
        room->free();
        tree.step_frame();
        room = new eng::Node();
        room->set_name("Room");
        tree.get_root()->add_child(room);
        room_ref = room;
    }
}

TEST_F(TransportTest, TheFollowerRunsOnTheChainsOwnPoints) {
    Transport* g = build({{0, -18}, {200, -18}});
    ASSERT_TRUE(g->is_usable());
    frames(1);
    EXPECT_NEAR(platform_at(g).x, 0, 1e-6);
    EXPECT_NEAR(platform_at(g).y, -18, 1e-6);
    // An offset set from outside takes effect on the next frame, so the old value is still read
    // here. On arrival at an end the direction turns to lead away from it: -1 at offset 1 and 1 at
    // offset 0. On this 200 px line, offset 1 is x = 200.
    g->set_offset(1);
    EXPECT_EQ(g->get_unit_offset(), 0.0) << "placed after a frame";
    frames(1);
    EXPECT_EQ(g->get_unit_offset(), 1.0);
    EXPECT_EQ(g->dir, -1);
    EXPECT_NEAR(platform_at(g).x, 200, 1e-6);
    g->set_offset(0);
    frames(1);
    EXPECT_EQ(g->get_unit_offset(), 0.0);
    EXPECT_EQ(g->dir, 1);
}

TEST_F(TransportTest, TheSwitchStartsItFromAnEndAndItSpeedsUpInTwoSeconds) {
    Transport* g = build({{0, -18}, {200, -18}});
    Voduvez* v = board();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->is_on_floor());
    EXPECT_TRUE(prompt_shown(g));
    tap("ui_down");
    EXPECT_TRUE(g->active);
    EXPECT_EQ(g->dir, 1);
    EXPECT_EQ(starts_count, 1);
    EXPECT_FALSE(g->can_interact());
    EXPECT_FALSE(prompt_shown(g));
    EXPECT_TRUE(g->get_node_as<eng::CanvasItem>("Platform/Gear1Light")->is_visible());
    // Power rises evenly over two seconds, so after one second it is about 0.5. The tap that
    // follows is ignored because the ramp is still running; accepted, it would have stopped the
    // motor.
    tree.step_seconds(1.0);
    EXPECT_NEAR(g->max_speed, 0.5, 0.03);
    tap("ui_down");
    EXPECT_TRUE(g->active) << "the switch waits for the power tween";
    tree.step_seconds(1.05);
    EXPECT_DOUBLE_EQ(g->max_speed, 1.0);
    EXPECT_TRUE(g->can_interact());
    EXPECT_TRUE(prompt_shown(g));
    EXPECT_GT(g->get_unit_offset(), 0.0);
    EXPECT_GT(v->get_global_position().x, 10) << "she rides it";
}

TEST_F(TransportTest, InMidPathTheSwitchStopsItAndThenStartsItTheWaySheFaces) {
    Transport* g = build({{0, -18}, {200, -18}});
    Voduvez* v = board();
    ASSERT_NE(v, nullptr);
    tap("ui_down");
    // Three seconds cover the two-second ramp and one more at full power, which must leave the
    // gondola strictly between the ends. Only there does the switch stop it or let her facing
    // choose the direction.
    tree.step_seconds(3.0);
    const double mid = g->get_unit_offset();
    ASSERT_GT(mid, 0.0);
    ASSERT_LT(mid, 1.0);
    tap("ui_down");
    EXPECT_FALSE(g->active);
    // Slowing down is quicker than starting: the power is already 0 after 1.1 s, and the offset
    // must then hold still.
    tree.step_seconds(1.1);
    EXPECT_DOUBLE_EQ(g->max_speed, 0.0);
    const double stopped = g->get_unit_offset();
    tree.step_seconds(0.5);
    EXPECT_DOUBLE_EQ(g->get_unit_offset(), stopped);
    // Facing left now: it goes back.
    v->facing = -1;
    tap("ui_down");
    EXPECT_TRUE(g->active);
    EXPECT_EQ(g->dir, -1);
    tree.step_seconds(2.5);
    EXPECT_LT(g->get_unit_offset(), stopped);
}

TEST_F(TransportTest, AtAnEndTheMotorStopsAtOnceAndTheSwitchSendsItBack) {
    Transport* g = build({{0, -18}, {40, -18}});
    Voduvez* v = board();
    ASSERT_NE(v, nullptr);
    tap("ui_down");
    // The line is only 40 px long, so the end comes soon; the wait gives up after 1200 frames. One
    // more frame lets the gondola react to having arrived.
    ASSERT_TRUE(step_until([&] { return g->get_unit_offset() == 1.0; }, 60 * 20));
    frames(1);
    EXPECT_FALSE(g->active);
    EXPECT_EQ(g->max_speed, 0.0);
    EXPECT_FALSE(g->get_node_as<eng::CanvasItem>("Platform/Gear1Light")->is_visible());
    EXPECT_FALSE(g->get_node_as<eng::Timer>("TimerReachedLimit")->is_stopped());
    EXPECT_TRUE(g->can_interact());
    // A power ramp left running would lift the speed above 0 again during this half second.
    tree.step_seconds(0.5);
    EXPECT_EQ(g->max_speed, 0.0) << "no power tween runs on";
    tap("ui_down");
    EXPECT_TRUE(g->active);
    EXPECT_EQ(g->dir, -1);
    EXPECT_EQ(starts_count, 2);
}

TEST_F(TransportTest, LeavingTheScreenWithTheMotorOnBringsItBack) {
    // Nobody is aboard in this test; start_speed turns the motor on without the switch. Leaving
    // the screen reverses the direction only while the motor runs, and coming back into view turns
    // the motor off.
    Transport* g = build({{0, -18}, {200, -18}});
    g->call("_on_VisibilityNotifier2D_screen_exited");
    EXPECT_EQ(g->dir, 1) << "motor off: nothing";
    g->start_speed();
    ASSERT_TRUE(g->active);
    g->call("_on_VisibilityNotifier2D_screen_exited");
    EXPECT_EQ(g->dir, -1);
    g->call("_on_VisibilityNotifier2D_screen_entered");
    EXPECT_FALSE(g->active) << "back in view it stops";
}

// The gondola's node was placed at (30, -50), so x = 0 is to its left and x = 60 to its right,
// while y = 0 is below it and y = -80 above. Only right and below sends it to the far end. The
// cases share one gondola, so the last one must also bring it back from offset 1.
TEST_F(TransportTest, ItWaitsAtTheEndNearestToWhereSheComesFrom) {
    struct Case {
        const char* name;
        eng::Vector2 her;
        double unit;
        int64_t dir;
    } cases[] = {{"left_of_it", {0, 0}, 0.0, 1}, {"right_of_it_and_below", {60, 0}, 1.0, -1}, {"right_of_it_and_above", {60, -80}, 0.0, 1}};
    Transport* g = build({{0, -18}, {200, -18}});
    floor_at(0, -40, 40);
    Voduvez* v = board(-20);
    ASSERT_NE(v, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v->set_global_position(c.her);
        g->call("_on_TimerCheckPlayerPosition_timeout");
        // No frame passes before this check, so the timer's handler has to move the gondola at
        // once, unlike set_offset.
        EXPECT_EQ(g->get_unit_offset(), c.unit);
        EXPECT_EQ(g->dir, c.dir);
    }
}

} // namespace
} // namespace qv::test
