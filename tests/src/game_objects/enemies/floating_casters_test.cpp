// The floating casters in the enemy test room: the drift along a direction refreshed on a timer,
// elyndra's and azmogar's attack draws and lunges, and the spectral lady's quickening, back-off,
// attack rhythm, orbs and still figure.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/scene/animated_sprite.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/azmogar.hpp"
#include "src/game_objects/enemies/elyndra.hpp"
#include "src/game_objects/enemies/kit/drift.hpp"
#include "src/game_objects/enemies/phantom_lady.hpp"
#include "src/game_objects/enemies_weapons/stand_in_attack.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_enemy_simple.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// These tests steer floating casters with a heroine who can be moved, and read velocity, state,
// timers and ghost trails. Elyndra and azmogar share the FloatingCaster tests, where caster()
// stops the attack timer so that a test calls the run-out itself. The lady keeps her timers
// running, since her rhythm is part of what is tried. Drift changes direction when
// TimerUpdateChasePos runs out, so a test first calls until_refreshed and then steps one more
// frame before it reads the new velocity. Summoned attacks are looked up as StandInAttack children
// of the scenario.
class FloatingCastersTest : public EnemyRoomTest {
protected:
    static eng::Timer* timer_of(eng::Node* e, const char* name) { return e->get_node_as<eng::Timer>(name); }
    static bool trailing(eng::Node* e, const char* name = "GhostTrail") {
        return e->get_node_as<GhostTrail>(name)->is_running();
    }
    // The caster with its own attack timer stopped, so that the test calls the draws.
    template <class T>
    T* caster(const char* scene, eng::Vector2 at) {
        auto* e = spawn<T>(scene, at);
        EXPECT_NE(e, nullptr);
        // The timer goes by one of two names, so both are tried and a missing one is passed over.
        // The stop lasts until the run-out handler is first called, which starts the timer again.
        if (eng::Timer* t = e->template get_node_as<eng::Timer>("TimerMakeAttack")) t->stop();
        if (eng::Timer* t = e->template get_node_as<eng::Timer>("TimerAttack")) t->stop();
        return e;
    }
    // Steps to the next refresh of the drift.
    void until_refreshed(eng::Node* e) {
        // Time left only falls while the timer runs, so a rise from one frame to the next marks a
        // restart. The last value is kept each frame because a call made just after a restart
        // would otherwise compare with a nearly full wait and miss the next one.
        eng::Timer* t = timer_of(e, "TimerUpdateChasePos");
        double left = t->get_time_left();
        ASSERT_TRUE(step_until([&] {
            const bool again = t->get_time_left() > left;
            left = t->get_time_left();
            return again;
        }, 120));
    }
    // One whip hit, with only its own frame stepped.
    void hit_once(eng::Node* enemy) {
        HitboxPlayer* w = weapon("whip_a", hurtbox_of(enemy));
        ASSERT_NE(w, nullptr);
        frames(1);
        // Freed after a single frame, the whip cannot strike twice, and the caller reads the
        // velocity of the very frame of the hit.
        w->free();
    }
};

TEST(KitDrift, StillUntilItsFirstRefreshThenAUnitDirectionScaledBySpeed) {
    kit::Drift drift;
    EXPECT_EQ(drift.velocity(50), eng::Vector2());
    // (30, 40) is 50 long, so the direction is (0.6, 0.8), and a speed of 50 gives back (30, 40).
    drift.refresh({0, 0}, {30, 40});
    EXPECT_NEAR(drift.velocity(50).x, 30.0, 1e-9);
    EXPECT_NEAR(drift.velocity(50).y, 40.0, 1e-9);
    // With start and aim equal the line has no length; the direction must come out as zero and not
    // as a division by zero.
    drift.refresh({30, 40}, {30, 40});
    EXPECT_EQ(drift.direction(), eng::Vector2()) << "at the aim it rests";
}

// --- the drift

class DriftTest : public FloatingCastersTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DriftTest, NoDriftBeforeTheFirstRefreshThenTheLastRefreshedDirectionEvenAfterSheMoves) {
    FakeHeroine* her = heroine_at({0, 0});
    auto* e = caster<FloatingCaster>(GetParam(), {100, -40});
    eng::Timer* refresh = timer_of(e, "TimerUpdateChasePos");
    // The wait must be long enough that stopping 0.1 s short of the refresh still leaves a stretch
    // of stillness to check.
    ASSERT_GT(refresh->get_time_left(), 0.3);
    seconds(refresh->get_time_left() - 0.1);
    EXPECT_EQ(e->velocity, eng::Vector2());
    EXPECT_LT(e->get_position().distance_to({100, -40}), 1e-6) << "no drift before the first refresh";
    until_refreshed(e);
    // The drift aims 40 px above her. From (100, -40) to (0, -40) the line is level, so the
    // velocity becomes (-50, 0). The caster was at rest until now, so its position is exactly the
    // one the refresh used.
    const eng::Vector2 aim = eng::Vector2(0, -40) - e->get_global_position();
    frames(1);
    EXPECT_NEAR(e->velocity.x, aim.normalized().x * 50, 1e-6);
    EXPECT_NEAR(e->velocity.y, aim.normalized().y * 50, 1e-6);
    const eng::Vector2 before = e->velocity;
    her->set_position({-150, -150});
    // This ends two frames short of the refresh, so rounding cannot let the new direction in
    // early.
    frames(int(refresh->get_time_left() / FRAME) - 2);
    EXPECT_EQ(e->velocity, before) << "the old direction until the next refresh";
    until_refreshed(e);
    frames(1);
    const eng::Vector2 now = (eng::Vector2(-150, -190) - e->get_global_position()).normalized() * 50;
    // The caster was moving when this direction was taken, so the position read here can be a
    // frame's travel off, 50 / 60 or about 0.83 px. Hence 0.5 where the first refresh allowed
    // 1e-6.
    EXPECT_NEAR(e->velocity.x, now.x, 0.5);
    EXPECT_NEAR(e->velocity.y, now.y, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Casters, DriftTest, ::testing::Values("elyndra", "azmogar"));

// --- attack draws

TEST_F(FloatingCastersTest, ElyndraWithHerInFrontDrawsTwoLungesDownTwoForwardAndOneGhostInFive) {
    // A fixed seed gives the same draws on every run, so the shares below cannot fail by chance
    // from one run to the next.
    eng::global_random().seed(41);
    heroine_at({0, 0});
    auto* e = caster<Elyndra>("elyndra", {-40, -30});
    EnemyBase* b = base_of(e);
    frames(10);
    std::map<std::string, int> drawn;
    const int draws = 1000;
    eng::Timer* timer = timer_of(e, "TimerMakeAttack");
    for (int i = 0; i < draws; ++i) {
        // Going back to idle keeps one draw's attack from carrying over into the next. No frame is
        // stepped in this loop, so the time left read below is the full wait just drawn.
        b->change_state("idle", true);
        e->_on_TimerMakeAttack_timeout();
        ++drawn[b->state];
        EXPECT_GE(timer->get_time_left(), 2.5);
        EXPECT_LE(timer->get_time_left(), 4.0);
    }
    // This must come before the lookups below, because operator[] on a map would add an attack
    // that was never drawn. It also shows that no draw left the caster idle.
    EXPECT_EQ(drawn.size(), 3u);
    // Two in five is 0.4. Over 1000 draws the spread is about 0.0155, so 0.05 is a little over
    // three times that.
    EXPECT_NEAR(drawn["attack_a"] / double(draws), 0.4, 0.05);
    EXPECT_NEAR(drawn["attack_b"] / double(draws), 0.4, 0.05);
    EXPECT_NEAR(drawn["attack_c"] / double(draws), 0.2, 0.04);
}

struct ScreenCase {
    const char* scene;
    eng::Vector2 enemy;
    eng::Vector2 her;
    const char* state; // after the timer's run-out; "draw": one of the three
};

class AttackPlaceTest : public FloatingCastersTest, public ::testing::WithParamInterface<ScreenCase> {};

// With the view at the origin, x 400 is off screen and x 60 is on it. She is in front at 40 px and
// not at 200. Off screen with nobody in front nothing happens; on screen alone elyndra is left
// with attack_c, while azmogar has one attack for both.
TEST_P(AttackPlaceTest, TheFrontSensorAttacksAnywhereTheScreenOnlyWithItsOwnAttack) {
    const ScreenCase& c = GetParam();
    eng::global_random().seed(7);
    heroine_at(c.her);
    auto* e = caster<FloatingCaster>(c.scene, c.enemy);
    frames(10); // it has turned to her and its sensors know what is inside
    e->_on_TimerMakeAttack_timeout();
    const std::string& s = base_of(e)->state;
    if (std::string(c.state) == "draw") EXPECT_TRUE(s == "attack_a" || s == "attack_b" || s == "attack_c") << s;
    else EXPECT_EQ(s, c.state);
    // Without a new start after an idle result, a caster that was once off screen would never ask
    // again.
    EXPECT_GE(timer_of(e, "TimerMakeAttack")->get_time_left(), 2.5) << "the timer runs again in every case";
}

INSTANTIATE_TEST_SUITE_P(
    Casters, AttackPlaceTest,
    ::testing::Values(ScreenCase{"elyndra", {400, -30}, {600, 0}, "idle"},    // off screen, she is not in front
                      ScreenCase{"elyndra", {400, -30}, {440, 0}, "draw"},   // off screen, in front
                      ScreenCase{"elyndra", {60, -30}, {-150, -150}, "attack_c"}, // on screen only: the ghost
                      ScreenCase{"azmogar", {400, -30}, {600, 0}, "idle"},
                      ScreenCase{"azmogar", {400, -30}, {440, 0}, "attack"},
                      ScreenCase{"azmogar", {60, -30}, {-150, -150}, "attack"}));

// --- lunges and hits

struct LungeCase {
    const char* scene;
    const char* state;
    eng::Vector2 direction; // with the caster facing right and her below it
    int frames;             // how long the lunge lasts
};

class LungeTest : public FloatingCastersTest, public ::testing::WithParamInterface<LungeCase> {};

// A diagonal line at 200 gives (141.4, 141.4), and the jitter lets y fall between 111.4 and 171.4.
// The level line of attack_b gives x 200 and y within 30 of zero. The jitter is added after
// scaling, so x stays exact.
TEST_P(LungeTest, ALungeGoesAt200AlongItsAttacksLineWithAVerticalJitterThenStops) {
    const LungeCase& c = GetParam();
    heroine_at({60, 40});
    auto* e = caster<FloatingCaster>(c.scene, {0, -40});
    frames(10);
    ASSERT_EQ(base_of(e)->facing, 1);
    // push_body takes its line from the current state, so the state has to be set first.
    base_of(e)->change_state(c.state);
    e->push_body();
    const eng::Vector2 line = c.direction.normalized() * 200;
    EXPECT_NEAR(e->velocity.x, line.x, 1e-6);
    EXPECT_LE(std::abs(e->velocity.y - line.y), 30.0);
    EXPECT_TRUE(trailing(e));
    // One frame short of the listed length it still moves, and two frames later it has stopped,
    // which pins the end to within a frame.
    frames(c.frames - 1);
    EXPECT_NE(e->velocity, eng::Vector2());
    frames(2);
    EXPECT_EQ(e->velocity, eng::Vector2()) << "still until its animation sends it back to idle";
    EXPECT_FALSE(trailing(e));
}

INSTANTIATE_TEST_SUITE_P(Casters, LungeTest,
                         ::testing::Values(LungeCase{"elyndra", "attack_a", {1, 1}, 9}, LungeCase{"elyndra", "attack_b", {1, 0}, 12},
                                           LungeCase{"elyndra", "attack_c", {1, 1}, 12}, LungeCase{"azmogar", "attack", {1, 1}, 12}),
                         [](const ::testing::TestParamInfo<LungeCase>& tp) {
                             return std::string(tp.param.scene) + "_" + tp.param.state;
                         });

TEST_F(FloatingCastersTest, ALungeOfTheGhostAttackRisesWhenSheStandsAboveIt) {
    heroine_at({60, -100});
    auto* e = caster<Elyndra>("elyndra", {0, -40});
    frames(10);
    base_of(e)->change_state("attack_c");
    e->push_body();
    EXPECT_NEAR(e->velocity.x, 200 / std::sqrt(2.0), 1e-6);
    // She is above, so the line is (141.4, -141.4). The jitter of 30 can raise y to -111.4 at
    // most; one more pixel keeps the limit clear of rounding.
    EXPECT_LT(e->velocity.y, -200 / std::sqrt(2.0) + 31);
}

class IdleHitTest : public FloatingCastersTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(IdleHitTest, AHitWhileIdleShowsAfterImagesButDoesNotKnockItBack) {
    heroine_at({0, 0});
    auto* e = caster<FloatingCaster>(GetParam(), {80, -40});
    // The hit must land on a caster that already drifts; at rest, an unchanged velocity would
    // prove nothing.
    until_refreshed(e);
    frames(2);
    const eng::Vector2 drift = e->velocity;
    ASSERT_NE(drift, eng::Vector2());
    hit_once(e);
    frames(1);
    EXPECT_EQ(base_of(e)->state, "idle");
    EXPECT_TRUE(trailing(e)) << "the after-images of a lunge with nowhere to go";
    EXPECT_EQ(e->velocity, drift) << "no knock-back";
    frames(10);
    EXPECT_FALSE(trailing(e));
    // The caster is level with its aim 40 px above her, so each refresh gives the same direction,
    // (-1, 0), and one that falls within these frames cannot upset the exact comparison.
    EXPECT_EQ(e->velocity, drift);
}

INSTANTIATE_TEST_SUITE_P(Casters, IdleHitTest, ::testing::Values("elyndra", "azmogar"));

TEST_F(FloatingCastersTest, ItsAttacksSummonIntoTheRoomAtTheEndOfTheFrameWhateverTheScreen) {
    heroine_at({440, 0});
    // Both casters are out of view, to the right and to the left, so a summon that waited for the
    // screen would fail here.
    auto* el = caster<Elyndra>("elyndra", {400, -30});
    auto* az = caster<Azmogar>("azmogar", {-400, -30});
    frames(10);
    el->spawn_ghost();
    az->spawn();
    EXPECT_EQ(spawned<StandInAttack>(), 0u) << "not before the frame's end";
    frames(1);
    ASSERT_EQ(spawned<StandInAttack>(), 2u);
    for (eng::Node* c : scenario->get_children()) {
        auto* a = dynamic_cast<StandInAttack*>(c);
        if (!a) continue;
        EXPECT_TRUE(a->was_added_deferred());
        if (a->get_name() == "AzmogarBallShoot") {
            EXPECT_EQ(a->get_fields_set().get("target").to_vector2(), eng::Vector2(440, -30)) << "30 px above her feet";
        }
    }
}

// The two trails are separate: GhostTrail marks a lunge, while GhostTrail2 runs on through idle
// and attack alike. Defeat has to stop both.
TEST_F(FloatingCastersTest, GhostTrailTwoRunsFromReadyUntilDeath) {
    heroine_at({0, 0});
    auto* e = caster<Elyndra>("elyndra", {80, -40});
    frames(1);
    EXPECT_TRUE(trailing(e, "GhostTrail2"));
    base_of(e)->change_state("attack_b");
    EXPECT_TRUE(trailing(e, "GhostTrail2"));
    defeat(e);
    frames(1);
    EXPECT_FALSE(trailing(e, "GhostTrail2"));
    EXPECT_FALSE(trailing(e));
}

// --- the spectral lady

class PhantomLadyTest : public FloatingCastersTest {
protected:
    PhantomLady* lady(eng::Vector2 at, bool only_idle = false) {
        auto* e = spawn<PhantomLady>("phantom_lady", at, [&](PhantomLady& l) { l.only_idle = only_idle; });
        EXPECT_NE(e, nullptr);
        return e;
    }
};

TEST_F(PhantomLadyTest, FliesHalfASecondAfterReadyAndQuickensWhileSheIsNear) {
    FakeHeroine* her = heroine_at({300, 0});
    auto* e = lady({0, -40});
    // Twenty frames are a third of a second, and fifteen more make about 0.58 s, so the half
    // second lies between the two checks.
    frames(20);
    EXPECT_FALSE(e->is_flying());
    frames(15);
    EXPECT_TRUE(e->is_flying());
    until_refreshed(e);
    frames(1);
    EXPECT_NEAR(e->velocity.length(), 50, 1e-6);
    her->set_position({e->get_position().x + 30, 0});
    frames(2);
    EXPECT_TRUE(e->is_chasing());
    EXPECT_EQ(base_of(e)->state, "idle") << "its look changes, not its state";
    // Near her the drift is half as fast again: 50 becomes 75 px/s.
    EXPECT_NEAR(e->velocity.length(), 75, 1e-6);
    EXPECT_TRUE(trailing(e));
    her->set_position({300, 0});
    frames(2);
    EXPECT_FALSE(e->is_chasing());
    EXPECT_FALSE(trailing(e));
    // She aims at the position itself, without the 40 px lift of the other casters. The new
    // direction is there two frames after she leaves, not at the next refresh; the tolerance
    // covers the travel in between.
    const eng::Vector2 straight = e->get_global_position().direction_to({300, 0}) * 50;
    EXPECT_NEAR(e->velocity.x, straight.x, 1.5) << "pointed straight at her";
}

TEST_F(PhantomLadyTest, StruckWhileIdleItBacksOffUpAndAwayFromTheSideItFaces) {
    heroine_at({100, 0});
    auto* e = lady({0, -40});
    seconds(1);
    ASSERT_EQ(base_of(e)->facing, 1);
    hit_once(e);
    EXPECT_TRUE(e->is_pushing());
    // Facing right, away is up and to the left: (-70.7, -70.7). The jitter moves only y, to
    // anywhere from -120.7 to -20.7.
    const eng::Vector2 away = eng::Vector2(-1, -1).normalized() * 100;
    EXPECT_NEAR(e->velocity.x, away.x, 1e-6);
    EXPECT_LE(std::abs(e->velocity.y - away.y), 50.0);
    const eng::Vector2 push = e->velocity;
    // The push lasts half a second, 30 frames: still whole after 28 and over after 31. The exact
    // comparison would catch a drift written over it.
    frames(28);
    EXPECT_EQ(e->velocity, push) << "the drift waits while it backs off";
    frames(3);
    EXPECT_FALSE(e->is_pushing());
    EXPECT_FALSE(trailing(e));
}

TEST_F(PhantomLadyTest, StruckDuringItsAttackItDoesNotBackOff) {
    heroine_at({100, 0});
    auto* e = lady({0, -40});
    seconds(1);
    // The back-off belongs to idle. An attacking lady also stands still, so the zero velocity
    // below shows neither push nor drift.
    base_of(e)->change_state("attack");
    hit_once(e);
    EXPECT_FALSE(e->is_pushing());
    frames(1);
    EXPECT_EQ(e->velocity, eng::Vector2());
}

TEST_F(PhantomLadyTest, AttacksFiveSecondsAfterEachEntryIntoViewThenEveryEightToTwelve) {
    heroine_at({0, 0});
    untouchable();
    auto* e = lady({400, -40});
    eng::Timer* attack = timer_of(e, "TimerAttack");
    seconds(1);
    EXPECT_TRUE(attack->is_stopped()) << "out of view it never starts";
    e->set_position({100, -40});
    frames(2);
    EXPECT_NEAR(attack->get_time_left(), 5.0, 2 * FRAME);
    // Three of the five seconds are used up, so a countdown that merely went on would read less
    // than 2 s after the second entry.
    seconds(3);
    e->set_position({400, -40});
    frames(2);
    e->set_position({100, -40});
    frames(2);
    EXPECT_NEAR(attack->get_time_left(), 5.0, 2 * FRAME) << "a new entry restarts the countdown";
    // 305 frames are the five seconds and a little slack. The next wait is drawn as the attack
    // begins, not when it ends, so it can be read at once.
    ASSERT_TRUE(step_until([&] { return base_of(e)->state == "attack"; }, 305));
    EXPECT_GE(attack->get_time_left(), 8.0 - FRAME);
    EXPECT_LE(attack->get_time_left(), 12.0);
    frames(1);
    EXPECT_EQ(e->velocity, eng::Vector2());
    ASSERT_TRUE(step_until([&] { return spawned<StandInAttack>() == 1; }, 60)) << "its magic ball";
    for (eng::Node* c : scenario->get_children())
        if (auto* ball = dynamic_cast<StandInAttack*>(c)) {
            EXPECT_DOUBLE_EQ(ball->get_fields_set().get("max_speed").to_real(), 300.0);
        }
    ASSERT_TRUE(step_until([&] { return base_of(e)->state == "idle"; }, 90)) << "back at the animation's end";
}

TEST_F(PhantomLadyTest, ItStopsTheMomentItIsDefeated) {
    heroine_at({0, 0});
    auto* e = lady({100, -40});
    seconds(1.5);
    ASSERT_NE(e->velocity, eng::Vector2());
    defeat(e);
    // Read before a frame is stepped: flight ends within the defeat itself, and the velocity
    // follows on the next frame.
    EXPECT_FALSE(e->is_flying());
    frames(1);
    EXPECT_EQ(e->velocity, eng::Vector2());
    const eng::Vector2 at = e->get_position();
    frames(10);
    EXPECT_EQ(e->get_position(), at);
}

TEST_F(PhantomLadyTest, ABrokenOrbHidesAndBurstsAndTheOthersStay) {
    heroine_at({0, 0});
    auto* e = lady({100, -40});
    frames(2);
    // Each orb has a hurt box of its own under Balls, so a strike is answered by that orb's sprite
    // and particles and does not reach the lady's life.
    auto* orb = e->get_node_as<HurtboxEnemySimple>("Balls/Ball2/HurtboxEnemySimple");
    ASSERT_NE(orb, nullptr);
    strike("whip_a", orb);
    EXPECT_FALSE(e->get_node_as<eng::CanvasItem>("Balls/Ball2/AnimatedSprite")->is_visible());
    EXPECT_TRUE(e->get_node_as<eng::CPUParticles2D>("Balls/Ball2/ExplosionParticlesSmall")->is_emitting());
    EXPECT_TRUE(e->get_node_as<eng::CanvasItem>("Balls/Ball1/AnimatedSprite")->is_visible());
    EXPECT_FALSE(base_of(e)->is_dead());
}

TEST_F(PhantomLadyTest, AStillFigureNeverMovesChasesBacksOffOrAttacks) {
    FakeHeroine* her = heroine_at({0, 0});
    auto* e = lady({60, -40}, true);
    seconds(2);
    her->set_position({70, 0});
    frames(3);
    hit(e);
    // The test lasts about four seconds, less than the five-second countdown, so the run-out is
    // called by hand.
    e->_on_TimerAttack_timeout();
    seconds(2);
    EXPECT_LT(e->get_position().distance_to({60, -40}), 1e-6);
    EXPECT_FALSE(e->is_chasing());
    EXPECT_FALSE(e->is_pushing());
    EXPECT_EQ(base_of(e)->state, "idle");
    EXPECT_TRUE(timer_of(e, "TimerAttack")->is_stopped() || base_of(e)->state == "idle");
}

} // namespace
} // namespace qv::test
