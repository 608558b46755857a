// The gliding melee walker: a hit starts a glide only from standing, its patrol turns it away
// from a blocked or floorless glide, the glide runs level over a gap and ends at a wall, and its
// two body shapes and its weapon shape follow its state.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/collision_shape2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/gueguense_dark.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// Tests drive one walker by hand: `dancer()` spawns it and stops its timers, `crouch()` puts it in
// "pre_fly", and `glide_began()` steps until "pre_fly" has handed over to "fly". Patrol decisions
// are made by calling `_on_TimerPatrol_timeout()` directly, so each happens at a chosen moment
// with the room already laid out. State is set in two ways: `change_state()` runs a transition,
// while assigning `state` only places the walker in a condition to be tested.
class GlidingWalkerTest : public EnemyRoomTest {
protected:
    // Standing at `x`, facing right, its own timers held so that only the test moves it.
    GueguenseDark* dancer(double x = 0) {
        auto* g = spawn<GueguenseDark>("gueguense_dark", {x, 0}, [](GueguenseDark& d) {
            d.get_node_as<EnemyBase>("EnemyBase")->auto_facing_on_ready = false;
        });
        // Five frames run before the timers are stopped and the facing is set, so nothing in those
        // first frames can undo either. The body may have moved by then, which is why tests with
        // exact distances put it back at the origin and others measure from its current position.
        frames(5);
        for (const char* t : {"TimerPatrol", "TimerCheckPlayerDir"}) g->get_node_as<eng::Timer>(t)->stop();
        base_of(g)->change_direction("1");
        return g;
    }
    static eng::CollisionShape2D* shape(eng::Node* g, const char* path) { return g->get_node_as<eng::CollisionShape2D>(path); }
    // Starts the crouch that hands over to the glide.
    static void crouch(GueguenseDark* g) { base_of(g)->change_state("pre_fly"); }
    // Gives up after 60 steps and returns false, so callers wrap it in ASSERT_TRUE: the checks
    // after it mean nothing without a glide.
    bool glide_began(GueguenseDark* g) {
        return step_until([&] { return base_of(g)->state == "fly"; }, 60);
    }
};

struct HitCase {
    const char* state;
    const char* after;
};

class GlidingWalkerHitTest : public GlidingWalkerTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(GlidingWalkerHitTest, AHitStartsAGlideOnlyFromStandingInTheFacingOfThatMoment) {
    const HitCase& c = GetParam();
    floor_at(0, -800, 800);
    GueguenseDark* g = dancer();
    EnemyBase* b = base_of(g);
    b->change_state(c.state);
    // Facing left with the heroine 150 to the right, a turn toward her would flip the facing to 1,
    // so the final -1 proves the hit left it alone.
    b->change_direction("-1");
    heroine_at({g->get_position().x + 150, 0}); // behind it, out of both its ranges
    frames(1);
    hit(g);
    EXPECT_EQ(b->state, c.after);
    EXPECT_EQ(b->facing, -1) << "no turn toward her";
}

// The last argument builds each test's name suffix, which must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(States, GlidingWalkerHitTest,
                         ::testing::Values(HitCase{"walk", "walk"}, HitCase{"idle", "pre_fly"}),
                         [](const ::testing::TestParamInfo<HitCase>& tp) { return std::string(tp.param.state); });

struct TurnAwayCase {
    const char* name;
    bool blocked; // a body across the ray in front
    bool ledge;   // no floor ahead
};

class GlidingWalkerTurnAwayTest : public GlidingWalkerTest, public ::testing::WithParamInterface<TurnAwayCase> {};

TEST_P(GlidingWalkerTurnAwayTest, WithHerInGlidingRangeItsPatrolTurnsItAwayInsteadOfGliding) {
    const TurnAwayCase& c = GetParam();
    if (c.ledge) {
        // The floor stops at 10 and resumes at 60, so the walker at 0 has a 50 px hole just ahead
        // while the heroine at 120 still has ground under her.
        floor_at(0, -800, 10);
        floor_at(0, 60, 800);
    } else {
        floor_at(0, -800, 800);
    }
    // Spans x 30 to 38 and stands on the floor line, between the walker at 0 and the heroine at
    // 120.
    if (c.blocked) box(eng::Rect2(30, -24, 8, 24));
    GueguenseDark* g = dancer();
    g->set_position({0, 0});
    EnemyBase* b = base_of(g);
    b->state = "attack"; // she comes into range unnoticed by its sensors' reports
    heroine_at({120, 0});
    frames(3);
    b->state = "walk";
    g->_on_TimerPatrol_timeout();
    EXPECT_EQ(b->state, "walk");
    EXPECT_EQ(b->facing, -1);
    const eng::Timer* patrol = g->get_node_as<eng::Timer>("TimerPatrol");
    const double period = patrol->get_wait_time();
    // Together with the bounds below, this admits exactly 1, 2, 3, 4 or 5.
    EXPECT_EQ(period, std::floor(period)) << "whole seconds";
    EXPECT_GE(period, 1.0);
    EXPECT_LE(period, 5.0);
}

INSTANTIATE_TEST_SUITE_P(Patrol, GlidingWalkerTurnAwayTest,
                         ::testing::Values(TurnAwayCase{"blocked_ahead", true, false}, TurnAwayCase{"no_floor_ahead", false, true}),
                         [](const ::testing::TestParamInfo<TurnAwayCase>& tp) { return std::string(tp.param.name); });

TEST_F(GlidingWalkerTest, WithTheWayClearItsPatrolCrouchesToGlideAtHer) {
    floor_at(0, -800, 800);
    GueguenseDark* g = dancer();
    EnemyBase* b = base_of(g);
    b->state = "attack";
    // The same 120 px distance as in the turn-away cases, but with unbroken floor and no box, so
    // the obstacle alone accounts for the different outcome.
    heroine_at({g->get_position().x + 120, 0});
    frames(3);
    b->state = "walk";
    g->_on_TimerPatrol_timeout();
    EXPECT_EQ(b->state, "pre_fly");
    EXPECT_DOUBLE_EQ(g->velocity.x, 0.0);
}

TEST_F(GlidingWalkerTest, AStandingWalkerAtALedgeTurnsAwayAndStandsAgainInOneCall) {
    floor_at(0, -800, 10);
    GueguenseDark* g = dancer();
    g->set_position({0, 0});
    frames(3);
    EnemyBase* b = base_of(g);
    b->state = "idle";
    // Records each announced state in order. The final state alone would be "idle" again and could
    // not show that the walker passed through "walk". The direct assignment above comes before the
    // connection, so it cannot appear in the list.
    std::vector<std::string> seen;
    b->connect("state_changed", eng::Callable::from_function(b, [&](std::span<const eng::Value> args) {
                   seen.push_back(args[0].to_string());
                   return eng::Value();
               }));
    g->_on_TimerPatrol_timeout();
    EXPECT_EQ(seen, (std::vector<std::string>{"walk", "idle"}));
    EXPECT_EQ(b->facing, -1);
}

struct GapCase {
    const char* name;
    double far_floor; // px where the floor goes on after the gap (0: it never does)
};

class GlideGapTest : public GlidingWalkerTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(GlideGapTest, AGlideRunsLevelOverAGapAndGravityTakesItWhenItEnds) {
    const GapCase& c = GetParam();
    floor_at(0, -800, 30);
    // With 200 the gap runs from 30 to 200, which 300 px/s crosses in about 0.57 s. With 0 no
    // second floor is built.
    if (c.far_floor > 0) floor_at(0, c.far_floor, 1200);
    GueguenseDark* g = dancer();
    g->set_position({0, 0});
    frames(2);
    EnemyBase* b = base_of(g);
    const double y0 = g->get_position().y;
    crouch(g);
    ASSERT_TRUE(glide_began(g));
    frames(2);
    EXPECT_DOUBLE_EQ(g->velocity.x, 300.0);
    double lowest = y0;
    bool over_gap = false;
    while (b->state == "fly") {
        frames(1);
        // The frame that ends the glide may already include falling, so its position is left out
        // of the level check.
        if (b->state != "fly") break;
        // y grows downward, so the maximum is the lowest point reached.
        lowest = std::max(lowest, g->get_position().y);
        over_gap |= g->get_position().x > 60;
    }
    EXPECT_TRUE(over_gap);
    EXPECT_NEAR(lowest, y0, 0.5) << "level all the way";
    frames(30);
    if (c.far_floor > 0) {
        EXPECT_GT(g->get_position().x, c.far_floor);
        EXPECT_TRUE(g->is_on_floor());
        EXPECT_NEAR(g->get_position().y, y0, 0.5);
    } else {
        EXPECT_GT(g->get_position().y, y0 + 10.0) << "falling once it stands again";
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, GlideGapTest,
                         ::testing::Values(GapCase{"onto_the_far_floor", 200}, GapCase{"ending_over_the_gap", 0}),
                         [](const ::testing::TestParamInfo<GapCase>& tp) { return std::string(tp.param.name); });

TEST_F(GlidingWalkerTest, AGlideIntoAWallEndsThereAndItWalksAwayFromIt) {
    floor_at(0, -800, 800);
    wall_at(120);
    GueguenseDark* g = dancer();
    EnemyBase* b = base_of(g);
    crouch(g);
    ASSERT_TRUE(glide_began(g));
    auto* trail = g->get_node_as<GhostTrail>("GhostTrail");
    // The limit of 40 steps is what tells a stop at the wall from a glide that ran its full
    // course; the shapes test allows 90 for that.
    ASSERT_TRUE(step_until([&] { return b->state != "fly"; }, 40)) << "well before its glide would end";
    EXPECT_EQ(b->state, "walk");
    EXPECT_EQ(b->facing, -1);
    EXPECT_FALSE(trail->is_running());
    // Taken as soon as the glide ends, as the reference for the walk back: 30 frames later it must
    // be more than 15 px to the left.
    const double at_wall = g->get_position().x;
    EXPECT_GT(at_wall, 100.0);
    frames(30);
    EXPECT_LT(g->get_position().x, at_wall - 15.0);
    EXPECT_EQ(b->state, "walk");
}

TEST_F(GlidingWalkerTest, ItsBodyShapesFollowTheGlideAndItsWeaponIsOutOnlyInItsLunge) {
    floor_at(0, -800, 800);
    GueguenseDark* g = dancer();
    EnemyBase* b = base_of(g);
    eng::CollisionShape2D* stand = shape(g, "HitboxEnemy/CollisionStand");
    eng::CollisionShape2D* fly = shape(g, "HitboxEnemy/CollisionFly");
    eng::CollisionShape2D* weapon = shape(g, "Sprite/HitboxEnemy/CollisionShape2DWeapon");
    crouch(g);
    ASSERT_TRUE(glide_began(g));
    frames(1);
    EXPECT_TRUE(stand->is_disabled());
    EXPECT_FALSE(fly->is_disabled());
    ASSERT_TRUE(step_until([&] { return b->state != "fly"; }, 90));
    frames(1);
    EXPECT_FALSE(stand->is_disabled());
    EXPECT_TRUE(fly->is_disabled());

    b->change_state("attack");
    bool out = false;
    ASSERT_TRUE(step_until([&] {
        // Runs at every step, including the one where the state leaves "attack", so the weapon
        // must already be away at that step, with no frame of grace. `out` is needed because a
        // lunge that never showed the weapon would also satisfy the check below.
        out |= !weapon->is_disabled();
        EXPECT_TRUE(weapon->is_disabled() || b->state == "attack") << b->state;
        return b->state != "attack";
    }, 60));
    EXPECT_TRUE(out) << "its lunge strikes";
    frames(1);
    EXPECT_TRUE(weapon->is_disabled());

    // Cut short at the strike: the next state puts the weapon away.
    b->change_state("attack", true);
    // Waiting for the weapon to come out matters: interrupted earlier, the last check would pass
    // with nothing to put away.
    ASSERT_TRUE(step_until([&] { return !weapon->is_disabled(); }, 30));
    b->change_state("idle");
    frames(1);
    EXPECT_TRUE(weapon->is_disabled());
}

TEST_F(GlidingWalkerTest, ItsLungeDashesAFifthOfASecondAFrameAfterTheCall) {
    floor_at(0, -800, 800);
    GueguenseDark* g = dancer();
    // Assigned directly so that the `_dash()` call below is the only one the test makes, and its
    // timing can be measured from there.
    base_of(g)->state = "attack";
    g->_dash();
    EXPECT_DOUBLE_EQ(g->velocity.x, 0.0);
    frames(1);
    EXPECT_DOUBLE_EQ(g->velocity.x, 100.0);
    // A fifth of a second plus 0.05 s of margin, so the dash at 100 must have ended.
    seconds(0.25);
    EXPECT_DOUBLE_EQ(g->velocity.x, 0.0);
}

} // namespace
} // namespace qv::test
