// The throwers in the enemy test room: walking up to the heroine and throwing once she is in
// range, what a throw releases and when nothing may be, the draw between a hop and a back-off,
// the range during a throw and during a back-off, the goblins' and the boars' own rules, and the
// lightning of the great boar.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/boar_warrior_lvl10.hpp"
#include "src/game_objects/enemies/goblin_assasin.hpp"
#include "src/game_objects/enemies/kit/thrower.hpp"
#include "tests/src/game_objects/enemies/attack_log.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// Common ground for the thrower tests. Most of them wait until the thrower reaches a state by
// itself, then seed the global generator and call the animation's end key by hand, so that the
// outcome of a draw is known. What gets released is read from the attack log, and timers and
// animations are reached through their node names.
class ThrowersTest : public EnemyRoomTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since the log is then hooked to the fixture's tree and
        // scenario.
        EnemyRoomTest::SetUp();
        attacks.watch(tree, scenario);
    }
    // A thrower standing on the floor at `at`, its start-up over, facing right. The heroine
    // steps aside meanwhile and comes back where she stood as the test begins.
    Thrower* thrower(const char* scene, eng::Vector2 at = {0, 0}) {
        // With no heroine in the room the cast gives null and the steps that move her are skipped,
        // so a thrower can also be spawned alone.
        auto* her = dynamic_cast<eng::Node2D*>(vars->Player.get());
        const eng::Vector2 stood = her ? her->get_position() : eng::Vector2();
        if (her) her->set_position({5000, 0});
        // Cleared through the callback given to spawn, not afterwards, so that the start-up does
        // not turn the body by itself.
        auto* t = spawn<Thrower>(scene, at, [](Thrower& body) {
            body.get_node_as<EnemyBase>("EnemyBase")->auto_facing_on_ready = false;
        });
        if (!t) return nullptr;
        // Ten frames to settle on the floor, with her 5000 px away so that neither view nor range
        // starts the cycle early.
        frames(10);
        base_of(t)->change_direction("1", false);
        // Put back last, with no frame run since. The thrower can react to her from the test's
        // next frame on, not before.
        if (her) her->set_position(stood);
        return t;
    }
    static eng::AnimationPlayer* anim_of(eng::Node* e) { return e->get_node_as<eng::AnimationPlayer>("AnimationPlayer"); }
    static std::string anim_name(eng::Node* e) { return anim_of(e)->get_current_animation().str(); }
    static eng::Timer* timer_of(eng::Node* e, const char* name) { return e->get_node_as<eng::Timer>(name); }
    // Past the turn cool-down, so that the next turn is free to happen.
    void cool_down(eng::Node* e) {
        // The timer hangs under the EnemyBase node, not under the body, and a body without one is
        // left as it is.
        if (eng::Timer* t = base_of(e)->get_node_as<eng::Timer>("TimerChangeDirCoolDown")) t->stop();
    }
    // A seed whose first whole-number draw is even (or odd).
    static uint64_t seed_with(bool even) {
        // Tries seeds from 1 upward until the first draw has the wanted parity. Seed the global
        // generator with the result right before the draw under test, because a draw in between
        // would use the chosen number up.
        for (uint64_t s = 1;; ++s)
            if ((eng::Random(s).next_u32() % 2 == 0) == even) return s;
    }
    // The end-of-throw key of the member's animation, as the animation calls it.
    static void end_of_throw(Thrower* t) {
        // Members name this handler in one of two ways, so the one that exists is looked up.
        // Calling it by hand ends the throw at once, without playing the rest of the animation.
        t->call(t->has_method("_on_BoneThrowed") ? "_on_BoneThrowed" : "_on_SpearThrowed");
    }

    // Holds each logged attack with its fields, place, time and whether its entry into the room
    // was deferred, so that tests can check a weapon after it has flown on.
    AttackLog attacks;
};

// --- walking up and backing off

struct SpeedCase {
    const char* scene;
    double walk;     // px/s
    double back_off; // px/s, half the walk in whole pixels
};

class ThrowerSpeedTest : public ThrowersTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ThrowerSpeedTest, WalksUpToAHeroineInViewAndBacksOffAtHalfItsSpeedInWholePixels) {
    const SpeedCase& c = GetParam();
    floor_at(0, -800, 800);
    heroine_at({-160, 0}); // in view, behind it and out of the longest range
    Thrower* t = thrower(c.scene, {40, 0});
    EnemyBase* b = base_of(t);
    ASSERT_TRUE(step_until([&] { return b->state == "walk"; }, 30)) << "woken by the view";
    // The cool-down is cleared before the turn is asked for, or a turn made shortly before could
    // block it.
    cool_down(t);
    b->change_direction("to_player");
    frames(2);
    EXPECT_DOUBLE_EQ(t->velocity.x, -c.walk) << "toward her";
    // The state is set directly, so its speed is measured without a throw or a draw. With facing
    // still -1, a positive velocity means walking backward.
    b->change_state(Thrower::WALK_INVERSE);
    frames(2);
    EXPECT_DOUBLE_EQ(t->velocity.x, c.back_off) << "away from her, still facing her";
    EXPECT_EQ(b->facing, -1);
}

// The odd speeds show the rounding: half of 65 is 32.5 and gives 32, half of 85 is 42.5 and gives
// 42. The even ones halve exactly.
INSTANTIATE_TEST_SUITE_P(Throwers, ThrowerSpeedTest,
                         ::testing::Values(SpeedCase{"skeleton", 65, 32}, SpeedCase{"skeleton_thrower", 80, 40},
                                           SpeedCase{"kankra", 100, 50}, SpeedCase{"goblin_spear", 65, 32},
                                           SpeedCase{"goblin_assasin", 85, 42}, SpeedCase{"boar_warrior", 30, 15},
                                           SpeedCase{"boar_warrior_lvl10", 30, 15}),
                         [](const ::testing::TestParamInfo<SpeedCase>& tp) { return std::string(tp.param.scene); });

TEST_F(ThrowersTest, LeavingTheViewStopsAWalkerAndABackOffButNotAThrow) {
    floor_at(0, -800, 800);
    heroine_at({-160, 0});
    Thrower* t = thrower("skeleton");
    EnemyBase* b = base_of(t);
    for (const char* state : {"walk", Thrower::WALK_INVERSE, "throw"}) {
        SCOPED_TRACE(state);
        // Each round ends with the camera 900 px away, so the view is brought back and given three
        // frames before the next state is set.
        look_at({0, 0});
        frames(3);
        b->change_state(state, true);
        look_at({900, 0});
        frames(3);
        EXPECT_EQ(b->state, std::string(state) == "throw" ? "throw" : "idle");
    }
}

// --- the throw

struct ReleaseCase {
    const char* scene;
    const char* weapon;
    // Weapons differ in the name of the field that takes their direction: "direction" for some,
    // "dir" for others.
    const char* direction_field;
    // An aimed weapon is also given target_position; the others must not have that field at all.
    bool aimed;
};

class ThrowerReleaseTest : public ThrowersTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ThrowerReleaseTest, ThrowsWhenSheComesInRangeAndReleasesItsWeaponAtHer) {
    const ReleaseCase& c = GetParam();
    floor_at(0);
    FakeHeroine* her = heroine_at({100, 0});
    Thrower* t = thrower(c.scene);
    EnemyBase* b = base_of(t);
    // The assassin's bomb plays "throw" while its state reads "attack".
    ASSERT_TRUE(step_until([&] { return b->state == t->cycle().attack; }, 30));
    ASSERT_TRUE(step_until([&] { return attacks.size() > 0; }, 60));
    const std::vector<AttackLog::Entry> thrown = attacks.of(c.weapon);
    ASSERT_EQ(thrown.size(), 1u);
    const AttackLog::Entry& w = thrown[0];
    // She stands to the right, at x = 100, so the direction is 1.
    EXPECT_EQ(w.fields.get(c.direction_field), eng::Value(1));
    if (c.aimed) {
        // The aim is 32 px above her position: with her at (100, 0) the target is (100, -32).
        EXPECT_EQ(w.fields.get("target_position"), eng::Value(her->get_position() + eng::Vector2(0, -32)));
    } else {
        EXPECT_FALSE(w.fields.has("target_position"));
    }
    EXPECT_FALSE(w.deferred) << "into the room at once";
    // The marker's name comes from the member's own cycle settings, so one check fits all the
    // scenes. The thrower stands still, so the marker is still where it was at the release.
    const eng::Vector2 hand = t->get_node_as<eng::Node2D>(t->cycle().marker)->get_global_position();
    EXPECT_LT(w.at.distance_to(hand), 1e-6);
    EXPECT_EQ(played("woosh_throw"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Throwers, ThrowerReleaseTest,
                         ::testing::Values(ReleaseCase{"skeleton", "bone", "direction", true},
                                           ReleaseCase{"skeleton_thrower", "bone2", "direction", true},
                                           ReleaseCase{"kankra", "weapon_kankra", "direction", true},
                                           ReleaseCase{"goblin_spear", "spear_goblin", "dir", false},
                                           ReleaseCase{"goblin_assasin", "goblinbomb", "direction", true},
                                           ReleaseCase{"boar_warrior", "axe_boar", "dir", false}),
                         [](const ::testing::TestParamInfo<ReleaseCase>& tp) { return std::string(tp.param.scene); });

struct GateCase {
    const char* scene;
    bool heroine_down; // else the thrower leaves the view before its release
};

class ThrowerGateTest : public ThrowersTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ThrowerGateTest, ThrowsOnWithNothingInHandWhileSheIsDownOrItIsOutOfView) {
    const GateCase& c = GetParam();
    floor_at(0, -800, 800);
    heroine_at({100, 0});
    // Set before the thrower exists, so the whole throw runs with her down.
    if (c.heroine_down) data().set("player_hp_now", 0);
    Thrower* t = thrower(c.scene);
    EnemyBase* b = base_of(t);
    // The state to wait for differs between members: the assassin throws its bomb in "attack", the
    // others in "throw".
    const std::string attack = t->cycle().attack;
    ASSERT_TRUE(step_until([&] { return b->state == attack; }, 30));
    // The view is taken away after the throw has begun, because out of view the thrower would not
    // have started one.
    if (!c.heroine_down) look_at({900, 0});
    // The state alone is not enough to see the end. The assassin can go from a bomb into a leap
    // with its state still "attack", and there the change of animation shows it.
    ASSERT_TRUE(step_until([&] { return b->state != attack || anim_name(t) != "throw"; }, 120))
        << "the throw plays to its end";
    EXPECT_EQ(attacks.size(), 0u);
    EXPECT_NE(b->state, "dead");
    EXPECT_NE(b->state, "idle") << "the cycle goes on";
}

INSTANTIATE_TEST_SUITE_P(Throwers, ThrowerGateTest,
                         ::testing::Values(GateCase{"skeleton", true}, GateCase{"skeleton", false},
                                           GateCase{"kankra", true}, GateCase{"goblin_spear", true},
                                           GateCase{"goblin_assasin", true}, GateCase{"boar_warrior", true},
                                           GateCase{"boar_warrior", false}),
                         [](const ::testing::TestParamInfo<GateCase>& tp) {
                             return std::string(tp.param.scene) + (tp.param.heroine_down ? "_heroine_down" : "_out_of_view");
                         });

// --- after the throw: hop or back off

struct DrawCase {
    const char* scene;
    bool even;
    // Negative is up, so a hop of -120 leaves the floor at 120 px/s.
    double hop;            // px/s upward after the throw; 0 for none
    const char* then;      // the state it goes on in
    bool back_off_timed;   // the back-off has an end
};

class ThrowerDrawTest : public ThrowersTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(ThrowerDrawTest, OnlyTheDrawDecidesBetweenAHopAndABackOff) {
    const DrawCase& c = GetParam();
    floor_at(0);
    heroine_at({100, 0});
    Thrower* t = thrower(c.scene);
    EnemyBase* b = base_of(t);
    ASSERT_TRUE(step_until([&] { return b->state == "throw"; }, 30));
    frames(2);
    // The hop starts from the floor, so this has to hold before the draw; otherwise a missing hop
    // would say nothing about the draw.
    ASSERT_TRUE(t->is_on_floor());
    // Seeded right before the end key, so the first number drawn is the one the seed was picked
    // for.
    eng::global_random().seed(seed_with(c.even));
    end_of_throw(t);
    EXPECT_EQ(b->state, c.then);
    if (c.hop != 0.0) {
        // Read before another frame runs, so gravity has not yet taken anything off the hop.
        EXPECT_DOUBLE_EQ(t->velocity.y, c.hop);
        EXPECT_NEAR(timer_of(t, "TimerMoveAfterJump")->get_time_left(), 0.1, 1e-9);
    } else {
        EXPECT_GE(t->velocity.y, 0.0) << "no hop";
    }
    eng::Timer* end = timer_of(t, "TimerEndWalkInverse");
    // A hop and an endless back-off both leave this timer stopped; a timed back-off is the one
    // outcome that starts it.
    EXPECT_EQ(!end->is_stopped(), c.back_off_timed);
    if (c.back_off_timed) {
        // The duration is drawn from a half-open range: the minimum can come up, the maximum
        // cannot.
        EXPECT_GE(end->get_time_left(), t->cycle().back_off_min);
        EXPECT_LT(end->get_time_left(), t->cycle().back_off_max);
    }
    if (std::string(c.then) == "throw") {
        EXPECT_EQ(anim_name(t), "throw");
        EXPECT_DOUBLE_EQ(anim_of(t)->get_current_animation_position(), 0.0) << "the next throw starts over";
    }
}

// The kankra and the boar differ from the rest. On an even draw a kankra hops and backs off as
// well, with no timer to end it, and a boar backs off without a hop on either draw.
INSTANTIATE_TEST_SUITE_P(
    Throwers, ThrowerDrawTest,
    ::testing::Values(DrawCase{"skeleton", true, -120, "throw", false}, DrawCase{"skeleton", false, 0, "walk-inverse", true},
                      DrawCase{"skeleton_thrower", true, -150, "throw", false},
                      DrawCase{"kankra", true, -120, "walk-inverse", false}, DrawCase{"kankra", false, 0, "walk-inverse", true},
                      DrawCase{"goblin_spear", true, -120, "throw", false},
                      DrawCase{"goblin_spear", false, 0, "walk-inverse", true},
                      DrawCase{"boar_warrior", true, 0, "walk-inverse", true},
                      DrawCase{"boar_warrior", false, 0, "walk-inverse", true}),
    [](const ::testing::TestParamInfo<DrawCase>& tp) {
        return std::string(tp.param.scene) + (tp.param.even ? "_even" : "_odd");
    });

TEST_F(ThrowersTest, AThrowerHopsOnEveryEvenDrawRoundAfterRound) {
    floor_at(0);
    heroine_at({100, 0});
    Thrower* t = thrower("skeleton");
    EnemyBase* b = base_of(t);
    ASSERT_TRUE(step_until([&] { return b->state == "throw"; }, 30));
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Back where it began: the hops' sideways pushes carry it about.
        t->set_position({0, 0});
        t->velocity = {};
        b->change_state("throw", true);
        // Held, so that the throw's own end does not come at the landing and hop again.
        anim_of(t)->stop(false);
        // An odd round leaves this timer running, and its timeout would change the state in the
        // middle of the next round.
        timer_of(t, "TimerEndWalkInverse")->stop();
        // A rising body can still be reported as on the floor, so the velocity is checked too
        // before the round starts.
        ASSERT_TRUE(step_until([&] { return t->is_on_floor() && t->velocity.y >= 0.0; }, 120));
        // The expected side comes from a separate generator with the same seed, so no list of even
        // and odd seeds is needed and the global one is not advanced.
        const bool even = eng::Random(seed).next_u32() % 2 == 0;
        eng::global_random().seed(seed);
        end_of_throw(t);
        EXPECT_EQ(t->velocity.y < 0.0, even);
        EXPECT_EQ(b->state, even ? "throw" : "walk-inverse");
    }
}

TEST_F(ThrowersTest, WithTheHeroineGoneOrOutOfViewAThrowEndsInAWalk) {
    floor_at(0, -800, 800);
    FakeHeroine* her = heroine_at({100, 0});
    Thrower* t = thrower("skeleton");
    EnemyBase* b = base_of(t);
    ASSERT_TRUE(step_until([&] { return b->state == "throw"; }, 30));
    // At 300 px behind it she is out of reach of the range sensor, and the two frames let the
    // sensor lose her. No seed is set, since the walk has to follow whatever the draw would give.
    her->set_position({-300, 0});
    frames(2);
    end_of_throw(t);
    EXPECT_EQ(b->state, "walk");
}

TEST_F(ThrowersTest, TheHopsSidewaysPushComesOnlyInTheAirAndOnlyStillThrowing) {
    floor_at(0);
    heroine_at({100, 0});
    Thrower* t = thrower("skeleton");
    EnemyBase* b = base_of(t);
    ASSERT_TRUE(step_until([&] { return b->state == "throw"; }, 30));
    frames(2);
    eng::global_random().seed(seed_with(true));
    end_of_throw(t);
    // The next throw's own end would come with the landing: held.
    anim_of(t)->stop(false);
    // This timer runs for 0.1 s, about 6 frames, and the sideways push comes when it ends, with
    // the body still in the air.
    ASSERT_TRUE(step_until([&] { return timer_of(t, "TimerMoveAfterJump")->is_stopped(); }, 20));
    // The side of the push is left open, so its size alone is compared.
    EXPECT_EQ(std::abs(t->velocity.x), 60.0) << "in the air, still throwing";
    ASSERT_TRUE(step_until([&] { return t->is_on_floor(); }, 120));
    frames(1);
    EXPECT_DOUBLE_EQ(t->velocity.x, 0.0) << "landing stands it";
}

// --- the range during a throw and during a back-off

TEST_F(ThrowersTest, HerComingBackIntoRangeDuringAThrowDoesNotStartItOver) {
    floor_at(0);
    FakeHeroine* her = heroine_at({100, 0});
    Thrower* t = thrower("skeleton");
    EnemyBase* b = base_of(t);
    ASSERT_TRUE(step_until([&] { return b->state == "throw"; }, 30));
    // Out of range for three frames and back for three, long enough for the sensor to report both
    // the leaving and the return.
    her->set_position({300, 0});
    frames(3);
    her->set_position({100, 0});
    frames(3);
    EXPECT_EQ(b->state, "throw");
    // Six frames have passed here, plus the one in which the throw began. A throw started over on
    // her return would be at about 3/60 s, below the lowest accepted value of 5.5/60.
    EXPECT_NEAR(anim_of(t)->get_current_animation_position(), 7.0 / 60.0, 1.5 / 60.0) << "running on";
}

struct ReentryCase {
    const char* scene;
    double at;                // px in front of it
    const char* state;        // what cuts the back-off short
    const char* animation;
    // A remainder of 0 makes the great boar throw, 1 to 3 call lightning. The other scenes carry a
    // 0 here that their outcome does not depend on.
    uint64_t electro_draw;    // for the great boar: a draw modulo 4
};

class ThrowerReentryTest : public ThrowersTest, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(ThrowerReentryTest, HerComingBackIntoRangeCutsABackOffShort) {
    const ReentryCase& c = GetParam();
    floor_at(0, -800, 800);
    FakeHeroine* her = heroine_at({-300, 0});
    Thrower* t = thrower(c.scene);
    EnemyBase* b = base_of(t);
    b->change_state(Thrower::WALK_INVERSE, true);
    // Three seconds is far longer than the test runs, so the timer cannot be what ends the
    // back-off.
    timer_of(t, "TimerEndWalkInverse")->start(3.0);
    frames(2);
    cool_down(t);
    // Looks for a seed whose first draw leaves the wanted remainder by 4, and seeds the global
    // generator with it before she enters the range.
    for (uint64_t s = 1;; ++s)
        if (eng::Random(s).next_u32() % 4 == c.electro_draw) {
            eng::global_random().seed(s);
            break;
        }
    // Placed from where the thrower is now, since it has already backed off a little and the
    // assassin's choice depends on the exact distance.
    her->set_position({t->get_position().x + c.at, 0});
    frames(2);
    EXPECT_EQ(b->state, c.state);
    EXPECT_EQ(anim_name(t), c.animation);
    EXPECT_FALSE(timer_of(t, "TimerEndWalkInverse")->is_stopped()) << "the old timer runs out on nothing";
}

// Both assassin cases end in the state "attack", so the animation is what tells them apart: the
// bomb's "throw" at 100 px, the leap's "attack" at 40.
INSTANTIATE_TEST_SUITE_P(Throwers, ThrowerReentryTest,
                         ::testing::Values(ReentryCase{"skeleton", 100, "throw", "throw", 0},
                                           ReentryCase{"goblin_spear", 100, "throw", "throw", 0},
                                           ReentryCase{"goblin_assasin", 100, "attack", "throw", 0},
                                           ReentryCase{"goblin_assasin", 40, "attack", "attack", 0},
                                           ReentryCase{"boar_warrior_lvl10", 100, "electro", "electro", 1},
                                           ReentryCase{"boar_warrior_lvl10", 100, "throw", "throw", 0}),
                         [](const ::testing::TestParamInfo<ReentryCase>& tp) {
                             return std::string(tp.param.scene) + "_" + tp.param.animation + "_at_" +
                                    std::to_string(int(tp.param.at));
                         });

TEST_F(ThrowersTest, AnEndingBackOffThrowsWithHerInRangeAndWalksWithout) {
    for (bool in_range : {true, false}) {
        SCOPED_TRACE(in_range);
        floor_at(0, -800, 800);
        FakeHeroine* her = heroine_at({in_range ? 100.0 : -300.0, 0});
        Thrower* t = thrower("skeleton");
        EnemyBase* b = base_of(t);
        b->change_state(Thrower::WALK_INVERSE, true);
        eng::Timer* end = timer_of(t, "TimerEndWalkInverse");
        // Half a second is 30 frames, well inside the 60 the wait allows.
        end->start(0.5);
        ASSERT_TRUE(step_until([&] { return end->is_stopped(); }, 60));
        EXPECT_EQ(b->state, in_range ? "throw" : "walk");
        // Both are freed at the end of a round, or the second thrower would share the room with
        // the first pair.
        t->free();
        her->free();
    }
}

TEST_F(ThrowersTest, AKankraBacksOffEndlesslyUntilItLeavesTheView) {
    floor_at(0, -1200, 800);
    heroine_at({100, 0});
    Thrower* t = thrower("kankra");
    EnemyBase* b = base_of(t);
    ASSERT_TRUE(step_until([&] { return b->state == "throw"; }, 30));
    frames(2);
    // An even draw is the one that puts a kankra into the back-off without a timer.
    eng::global_random().seed(seed_with(true));
    end_of_throw(t);
    ASSERT_EQ(b->state, Thrower::WALK_INVERSE);
    // At 50 px/s three seconds carry it 150 px, so having passed x = -100 shows that it kept
    // moving, not just that it kept the state.
    seconds(3);
    EXPECT_EQ(b->state, Thrower::WALK_INVERSE) << "no timer ends it";
    EXPECT_LT(t->get_position().x, -100.0);
    ASSERT_TRUE(step_until([&] { return b->state != Thrower::WALK_INVERSE; }, 300));
    EXPECT_EQ(b->state, "idle") << "out of the view";
    EXPECT_LT(t->get_position().x, -170.0);
}

TEST_F(ThrowersTest, AWallEndsABackOffAtOnce) {
    floor_at(0, -800, 800);
    // Backing off at 32 px/s it meets the wall within about 1.25 s, long before the 5 s timer, so
    // the wall must be what ends the state.
    wall_at(-40);
    heroine_at({-300, 0});
    Thrower* t = thrower("skeleton");
    EnemyBase* b = base_of(t);
    b->change_state(Thrower::WALK_INVERSE, true);
    timer_of(t, "TimerEndWalkInverse")->start(5.0);
    ASSERT_TRUE(step_until([&] { return b->state != Thrower::WALK_INVERSE; }, 120));
    EXPECT_EQ(b->state, "walk");
    EXPECT_GT(t->get_position().x, -40.0);
}

// --- edges and turns

struct EdgeCase {
    const char* scene;
    double hop; // px/s upward over the edge; 0: it keeps to its platform
};

class ThrowerEdgeTest : public ThrowersTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ThrowerEdgeTest, AtALedgeItHopsOverOrKeepsToItsPlatform) {
    const EdgeCase& c = GetParam();
    floor_at(0, -400, 60);
    // The second floor leaves a gap of 30 px, from x = 60 to 90, for the hopping members to cross.
    floor_at(0, 90, 400);
    heroine_at({-160, 0});
    Thrower* t = thrower(c.scene, {20, 0});
    EnemyBase* b = base_of(t);
    ASSERT_TRUE(step_until([&] { return b->state == "walk"; }, 30));
    // She stands on the left and has woken it; it is now turned away from her so that it walks
    // toward the gap.
    b->change_direction("1", false);
    double lowest_vy = 0.0;
    // Ends early on a turn. Otherwise it runs 90 frames, enough for the slowest, the boar: at 30
    // px/s it covers 45 px, and the edge is 40 px away.
    for (int i = 0; i < 90 && b->facing == 1; ++i) {
        frames(1);
        // Gravity eats into the hop from frame to frame, so the strongest upward speed seen is
        // kept and compared after the loop. Up is negative, hence the minimum.
        lowest_vy = std::min(lowest_vy, t->velocity.y);
    }
    if (c.hop != 0.0) {
        EXPECT_NEAR(lowest_vy, c.hop, 1e-9);
        EXPECT_EQ(b->facing, 1);
    } else {
        EXPECT_EQ(b->facing, -1);
        EXPECT_LT(t->get_position().x, 60.0);
        EXPECT_LT(std::abs(t->get_position().y), 1.0) << "still on its platform";
    }
}

INSTANTIATE_TEST_SUITE_P(Throwers, ThrowerEdgeTest,
                         ::testing::Values(EdgeCase{"skeleton", -140}, EdgeCase{"goblin_spear", -180},
                                           EdgeCase{"goblin_assasin", -200}, EdgeCase{"boar_warrior", 0}),
                         [](const ::testing::TestParamInfo<EdgeCase>& tp) { return std::string(tp.param.scene); });

TEST_F(ThrowersTest, ABoarBackingOffAtALedgeWalksOnInstead) {
    // The floor sensor ahead stands on a piece of floor of its own, which goes.
    floor_at(0, -400, 2);
    // The pieces meet at x = 2, so the boar at 0 keeps its footing on the left one when the right
    // one goes. A ledge thus appears ahead of it without its having moved.
    eng::StaticBody2D* ahead = floor_at(0, 2, 400);
    heroine_at({-300, 0});
    Thrower* t = thrower("boar_warrior");
    EnemyBase* b = base_of(t);
    b->change_state(Thrower::WALK_INVERSE, true);
    // Longer than the wait below by far, so the walk can come only from the ledge.
    timer_of(t, "TimerEndWalkInverse")->start(5.0);
    frames(2);
    ahead->queue_free();
    ASSERT_TRUE(step_until([&] { return b->state == "walk"; }, 10));
    EXPECT_EQ(b->facing, 1) << "no turn";
    EXPECT_LT(std::abs(t->get_position().y), 1.0);
}

struct BusyCase {
    const char* scene;
    bool turns_while_throwing;
};

class ThrowerBusyTest : public ThrowersTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(ThrowerBusyTest, OnlySomeThrowersTurnToHerWhileThrowing) {
    const BusyCase& c = GetParam();
    floor_at(0);
    FakeHeroine* her = heroine_at({100, 0});
    Thrower* t = thrower(c.scene);
    EnemyBase* b = base_of(t);
    ASSERT_TRUE(step_until([&] { return b->state == "throw"; }, 30));
    her->set_position({-100, 0});
    // Without this a skeleton could fail to turn because of the cool-down, which would look like a
    // thrower that keeps its facing.
    cool_down(t);
    frames(3);
    EXPECT_EQ(b->state, "throw");
    EXPECT_EQ(b->facing, c.turns_while_throwing ? -1 : 1) << "as she leaves the range";
}

INSTANTIATE_TEST_SUITE_P(Throwers, ThrowerBusyTest,
                         ::testing::Values(BusyCase{"skeleton", true}, BusyCase{"goblin_spear", false},
                                           BusyCase{"boar_warrior", false}),
                         [](const ::testing::TestParamInfo<BusyCase>& tp) { return std::string(tp.param.scene); });

TEST_F(ThrowersTest, AGoblinGruntsAtEachThrowItStarts) {
    floor_at(0);
    heroine_at({100, 0});
    Thrower* t = thrower("goblin_spear");
    EnemyBase* b = base_of(t);
    ASSERT_TRUE(step_until([&] { return b->state == "throw"; }, 30));
    frames(2);
    eng::global_random().seed(seed_with(true));
    end_of_throw(t);
    // One grunt for the throw that began as she came into range, one for the throw that the even
    // draw starts after the hop.
    EXPECT_EQ(played("goblin_grunt"), 2u);
}

// --- the assassin goblin

struct ReachCase {
    double across; // px to her
    bool leaps;
};

class AssasinReachTest : public ThrowersTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(AssasinReachTest, LeapsAtHerWithinSixtyPixelsAndLobsABombBeyond) {
    const ReachCase& c = GetParam();
    floor_at(0);
    // Kept far off while the goblin starts up, so that the distance set below is the first one it
    // reacts to.
    FakeHeroine* her = heroine_at({5000, 0});
    auto* g = dynamic_cast<GoblinAssasin*>(thrower("goblin_assasin"));
    ASSERT_NE(g, nullptr);
    EnemyBase* b = base_of(g);
    // Standing, so that it has not come nearer by the time she is in range.
    b->change_state("idle");
    frames(1);
    her->set_position({g->get_position().x + c.across, 0});
    ASSERT_TRUE(step_until([&] { return b->state == "attack"; }, 30));
    // The state reads "attack" for both moves; the animation and the sound tell a leap from a
    // bomb.
    EXPECT_EQ(anim_name(g), c.leaps ? "attack" : "throw");
    EXPECT_EQ(played("goblin_grunt"), c.leaps ? 1u : 0u);
    EXPECT_EQ(played("goblin_laugh"), c.leaps ? 0u : 1u);
    if (c.leaps) {
        EXPECT_DOUBLE_EQ(g->velocity.y, -180.0) << "off the floor";
        // The leap goes straight up at first. The forward speed of 80 is given when this timer
        // ends.
        ASSERT_TRUE(step_until([&] { return g->get_node_as<eng::Timer>("TimerMoveAfterJump")->is_stopped(); }, 20));
        EXPECT_DOUBLE_EQ(g->velocity.x, 80.0) << "carried at her";
    } else {
        frames(30);
        EXPECT_EQ(attacks.count("goblinbomb"), 1u);
    }
    // Called again in the middle of the attack, it must change nothing: the sum of both sounds
    // stays at the one already started.
    g->make_attack();
    EXPECT_EQ(played("goblin_grunt") + played("goblin_laugh"), 1u) << "nothing while at it";
}

// The limit belongs to the leap: 60.0 leaps and 60.5 already throws.
INSTANTIATE_TEST_SUITE_P(Assasin, AssasinReachTest,
                         ::testing::Values(ReachCase{60.0, true}, ReachCase{60.5, false}, ReachCase{100.0, false}),
                         [](const ::testing::TestParamInfo<ReachCase>& tp) {
                             // Tenths keep the names apart and free of a decimal point: 60.0 gives
                             // 600 and 60.5 gives 605, where whole pixels would give 60 twice.
                             return "at_" + std::to_string(int(tp.param.across * 10)) + "_tenths";
                         });

// Headless, a sound without its file ends at once, so only its starts can be seen.
TEST_F(ThrowersTest, TheAssasinsBombIsLitBeforeItLeavesAndALeapLightsNothing) {
    floor_at(0);
    FakeHeroine* her = heroine_at({100, 0});
    auto* g = dynamic_cast<GoblinAssasin*>(thrower("goblin_assasin"));
    EnemyBase* b = base_of(g);
    ASSERT_TRUE(step_until([&] { return b->state == "attack"; }, 30));
    ASSERT_TRUE(step_until([&] { return played("ignite_bomb") == 1; }, 10)) << "the throw lights it";
    EXPECT_EQ(attacks.count("goblinbomb"), 0u) << "before the bomb leaves";
    ASSERT_TRUE(step_until([&] { return attacks.count("goblinbomb") == 1; }, 60));
    // Close up it leaps instead: no fuse.
    b->change_state("idle");
    // Thirty pixels is well inside the 60 px reach, so make_attack() must pick the leap.
    her->set_position({g->get_position().x + 30, 0});
    g->make_attack();
    frames(30);
    EXPECT_EQ(anim_name(g), "attack");
    EXPECT_EQ(played("ignite_bomb"), 1u);
}

TEST_F(ThrowersTest, TheAssasinHopsOnlyFromAStandAfterAnAttack) {
    for (bool standing : {true, false}) {
        SCOPED_TRACE(standing);
        floor_at(0);
        FakeHeroine* her = heroine_at({100, 0});
        auto* g = dynamic_cast<GoblinAssasin*>(thrower("goblin_assasin"));
        EnemyBase* b = base_of(g);
        ASSERT_TRUE(step_until([&] { return b->state == "attack"; }, 30));
        frames(2);
        // Five px/s is enough to count as not standing. The draw is even in both rounds, so the
        // speed alone decides between the hop-attack and the walk.
        if (!standing) g->velocity.x = 5.0;
        eng::global_random().seed(seed_with(true));
        g->_on_SpearThrowed();
        EXPECT_EQ(b->state, standing ? "attack" : "walk");
        if (standing) {
            EXPECT_EQ(anim_name(g), "attack") << "a hop-attack: the leap plays";
        }
        g->free();
        her->free();
    }
}

// --- the boars

TEST_F(ThrowersTest, ABoarFacesHerAtTheEndOfEachBackOff) {
    floor_at(0, -800, 800);
    heroine_at({-100, 0});
    Thrower* t = thrower("boar_warrior");
    EnemyBase* b = base_of(t);
    b->change_state(Thrower::WALK_INVERSE, true);
    eng::Timer* end = timer_of(t, "TimerEndWalkInverse");
    end->start(0.3);
    // The turn at the end of the back-off goes through the cool-down as well, so it is cleared to
    // let the turn happen.
    cool_down(t);
    ASSERT_TRUE(step_until([&] { return end->is_stopped(); }, 60));
    EXPECT_EQ(b->facing, -1);
    // The range sensor learns what it covers after the turn in the next physics step.
    frames(2);
    EXPECT_EQ(b->state, "throw") << "she was behind it, and now in range";
}

TEST_F(ThrowersTest, TheGreatBoarsAxeHurtsAsTheBoarAndFliesOnlyFromAThrow) {
    floor_at(0);
    heroine_at({100, 0});
    auto* boar = dynamic_cast<BoarWarriorLvl10*>(thrower("boar_warrior_lvl10"));
    ASSERT_NE(boar, nullptr);
    EnemyBase* b = base_of(boar);
    // Written straight into the field, so that none of what a change of state would start gets in
    // the way: spawn_spear() is tested against the bare state name.
    b->state = "electro";
    boar->spawn_spear();
    EXPECT_EQ(attacks.count("axe_boar"), 0u);
    b->state = "throw";
    boar->spawn_spear();
    const std::vector<AttackLog::Entry> axes = attacks.of("axe_boar");
    ASSERT_EQ(axes.size(), 1u);
    auto* hitbox = axes[0].node->get_node_as<HitboxEnemy>("HitboxEnemy");
    // The axe carries the great boar's own identifier and is not marked as a weapon, although it
    // is the same scene that the plain boar throws.
    EXPECT_EQ(hitbox->identifier, "boar_warrior_lvl10");
    EXPECT_FALSE(hitbox->is_weapon);
}

struct ElectroCase {
    int64_t difficulty;
    size_t strikes;
};

class ElectroTest : public ThrowersTest, public ::testing::WithParamInterface<ElectroCase> {};

TEST_P(ElectroTest, LightningFallsWhereSheStandsOneStrikePerSecondByDifficulty) {
    const ElectroCase& c = GetParam();
    data().set("difficulty_base", c.difficulty);
    // Neither her hit points nor the screen hold lightning back.
    data().set("player_hp_now", 0);
    floor_at(0);
    // High above its range, so that the boar calls no lightning of its own.
    constexpr double ABOVE = -150;
    FakeHeroine* her = heroine_at({100, ABOVE});
    auto* boar = dynamic_cast<BoarWarriorLvl10*>(thrower("boar_warrior_lvl10", {0, -8}));
    ASSERT_TRUE(step_until([&] { return boar->is_on_floor(); }, 30));
    // The camera leaves before the series begins, so the strikes below come with the boar out of
    // view and her hit points at 0.
    look_at({900, 0});
    frames(2);
    const double before = camera->trauma;
    boar->spawn_electro();
    // The sound, the shake and the rumble come at difficulty 0 too, where no strike follows: these
    // checks stand before the strikes and hold for all the cases.
    EXPECT_EQ(played("explosion_clean"), 1u);
    // The shake adds 0.3 to what is there and is capped at 1.
    EXPECT_NEAR(camera->trauma, std::min(before + 0.3, 1.0), 1e-9);
    EXPECT_EQ(eng::Input::get().get_joy_vibration_strength(0), eng::Vector2(0.8, 0.8));
    const std::vector<double> xs = {100, 140, 60};
    frames(1);
    EXPECT_EQ(attacks.count("thunder_elisia_ray"), std::min<size_t>(1, c.strikes));
    for (size_t i = 1; i < xs.size(); ++i) {
        // She moves between strikes, so each ray can match its own x only if her place is read
        // when that strike falls, not once for the whole series.
        her->set_position({xs[i], ABOVE});
        seconds(1.0);
        frames(1);
        // After i more seconds i + 1 strikes are due, up to the number for the difficulty: with
        // one strike the count stays at 1, with three it goes 1, 2, 3.
        EXPECT_EQ(attacks.count("thunder_elisia_ray"), std::min(i + 1, c.strikes)) << i;
    }
    // One more second lets the series close and would show a fourth strike if one came.
    seconds(1.0);
    EXPECT_FALSE(boar->is_spawning_electro());
    const std::vector<AttackLog::Entry> rays = attacks.of("thunder_elisia_ray");
    ASSERT_EQ(rays.size(), c.strikes);
    for (size_t i = 0; i < rays.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(rays[i].at.x, xs[i], 1e-6) << "at her x";
        EXPECT_NEAR(rays[i].at.y, boar->get_position().y, 1e-6) << "on the boar's level";
        EXPECT_NEAR(rays[i].time, rays[0].time + double(i), 1.5 / 60.0) << "one second apart";
        EXPECT_EQ(rays[i].fields.get("time_to_start"), eng::Value(0.1));
        EXPECT_TRUE(rays[i].deferred);
    }
    // The input object is shared by all the tests in the process, so the rumble is stopped here
    // rather than left on for the next one.
    eng::Input::get().stop_joy_vibration(0);
}

// Strikes go 0, 1, 3 for difficulties 0, 1, 2. Values outside are held to the ends: 7 gives 3 and
// -1 gives 0.
INSTANTIATE_TEST_SUITE_P(Difficulties, ElectroTest,
                         ::testing::Values(ElectroCase{0, 0}, ElectroCase{1, 1}, ElectroCase{2, 3}, ElectroCase{7, 3},
                                           ElectroCase{-1, 0}),
                         [](const ::testing::TestParamInfo<ElectroCase>& tp) {
                             // One is added because a test name may not hold a minus sign:
                             // difficulty -1 becomes "difficulty_0_less_one".
                             return "difficulty_" + std::to_string(tp.param.difficulty + 1) + "_less_one";
                         });

TEST_F(ThrowersTest, ALightningSeriesWaitsOutAPauseAndTakesNoOtherSeriesMeanwhile) {
    data().set("difficulty_base", 2);
    floor_at(0);
    // Above its range, and strong enough that a strike does not slow the clock down for her
    // (the test would measure that instead).
    data().set("player_hp_max", 1000);
    data().set("player_hp_now", 1000);
    heroine_at({100, -150});
    auto* boar = dynamic_cast<BoarWarriorLvl10*>(thrower("boar_warrior_lvl10"));
    EnemyBase* b = base_of(boar);
    boar->spawn_electro();
    frames(2);
    ASSERT_EQ(attacks.count("thunder_elisia_ray"), 1u);
    tree.set_pause(true);
    // At one strike a second, three seconds would bring the two that are left, if the pause did
    // not hold them.
    seconds(3);
    EXPECT_EQ(attacks.count("thunder_elisia_ray"), 1u) << "no strike comes while paused";
    tree.set_pause(false);
    ASSERT_TRUE(boar->is_spawning_electro());
    // Three chances in four would call lightning: a series already runs, so it throws.
    for (uint64_t s = 1;; ++s)
        if (eng::Random(s).next_u32() % 4 > 0) {
            eng::global_random().seed(s);
            break;
        }
    // Set to idle first, so that the "throw" read below can come only from make_atk().
    b->change_state("idle");
    boar->make_atk();
    EXPECT_EQ(b->state, "throw");
    seconds(1.0);
    ASSERT_EQ(attacks.count("thunder_elisia_ray"), 2u);
    const std::vector<AttackLog::Entry> rays = attacks.of("thunder_elisia_ray");
    // The logged times leave out the paused seconds too; with them the gap would read about 4
    // instead of 1.
    EXPECT_NEAR(rays[1].time - rays[0].time, 1.0, 1.5 / 60.0) << "the pause did not count";
}

TEST_F(ThrowersTest, AGreatBoarsElectroEndsInABackOffWithHerInRange) {
    data().set("difficulty_base", 1);
    floor_at(0);
    heroine_at({100, 0});
    Thrower* t = thrower("boar_warrior_lvl10");
    EnemyBase* b = base_of(t);
    // Any remainder but 0 calls lightning, so this seed makes the boar's first choice the electro.
    // It is set after the start-up, with her back in range but no frame run yet.
    for (uint64_t s = 1;; ++s)
        if (eng::Random(s).next_u32() % 4 > 0) {
            eng::global_random().seed(s);
            break;
        }
    ASSERT_TRUE(step_until([&] { return b->state == "electro"; }, 30));
    EXPECT_EQ(played("boar_grunt"), 1u);
    ASSERT_TRUE(step_until([&] { return b->state != "electro"; }, 120));
    // She is still in range here, yet the electro goes into a back-off and not straight into
    // another attack.
    EXPECT_EQ(b->state, Thrower::WALK_INVERSE);
    EXPECT_EQ(attacks.count("thunder_elisia_ray"), 1u);
}

TEST_F(ThrowersTest, ADefeatedThrowerIsDoneWithItsCycle) {
    floor_at(0);
    heroine_at({100, 0});
    Thrower* t = thrower("skeleton");
    EnemyBase* b = base_of(t);
    ASSERT_TRUE(step_until([&] { return b->state == "throw"; }, 30));
    defeat(t);
    ASSERT_EQ(b->state, "dead");
    // The end key and the back-off's timeout can still arrive after the defeat. Both are called by
    // hand, and neither may bring the body out of "dead" or make it hop.
    end_of_throw(t);
    t->call("_on_TimerEndWalkInverse_timeout");
    EXPECT_EQ(b->state, "dead");
    EXPECT_GE(t->velocity.y, 0.0) << "no hop";
}

} // namespace
} // namespace qv::test
