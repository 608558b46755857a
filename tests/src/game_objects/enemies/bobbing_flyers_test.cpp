// The bobbing flyers in the enemy test room: the bob's legs, the balor's patterns and fire cycle
// with its bob frozen and taken up again, the bat's crossing and fall, and the eye's turns and
// shots along its line of sight.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/balor.hpp"
#include "src/game_objects/enemies/bat.hpp"
#include "src/game_objects/enemies/eyebullet.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_enemy.hpp"
#include "tests/src/game_objects/enemies/attack_log.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// Spawns balors, bats and eyes in the enemy room, steps frames and compares their heights, timers,
// states and shots with worked-out values. SetUp starts the attack log before anything is spawned,
// so each shot that enters the scenario is noted. A test places the heroine first, then spawns the
// enemy with its fields set by a callback, and lets a few frames pass before it measures. Some
// tests stop a timer or call a handler directly, so that only the behaviour under test can move
// the enemy.
class BobbingFlyersTest : public EnemyRoomTest {
protected:
    void SetUp() override {
        // The base has to run first: it makes the tree and the scenario the log listens to.
        EnemyRoomTest::SetUp();
        log.watch(tree, scenario);
    }
    static eng::Timer* timer_of(eng::Node* e, const char* name) { return e->get_node_as<eng::Timer>(name); }
    void set_hp(const char* id, int64_t hp) {
        // The row is changed on a copy and then put back whole. Call this before the spawn, as the
        // balor test does, so that the enemy starts from the new number.
        eng::Dictionary row = tables->get_row("enemies", id).duplicate();
        row.set("hp", hp);
        tables->get_db("enemies").set(id, row);
    }
    // The highest and lowest y over `s` seconds, and where it ends.
    struct Span {
        // y grows downward, so top is the smallest value and bottom the largest.
        double top, bottom, end;
    };
    Span y_over(eng::Node2D* e, double s) {
        Span span{e->get_position().y, e->get_position().y, 0};
        // Adding 0.5 rounds to the nearest frame: 0.75 s is 45 frames, and a time read from a
        // timer does not lose a frame to rounding error.
        for (int i = 0; i < int(s * 60.0 + 0.5); ++i) {
            frames(1);
            span.top = std::min(span.top, e->get_position().y);
            span.bottom = std::max(span.bottom, e->get_position().y);
        }
        span.end = e->get_position().y;
        return span;
    }
    AttackLog log;
};

// --- the bob

struct BobCase {
    const char* scene;
    double distance; // px
    double period;   // s a leg
};

class BobTest : public BobbingFlyersTest, public ::testing::WithParamInterface<BobCase> {};

// From y -20 a balor or an eye must reach -100 and a bat -80, then return to -20. The second
// measurement starts on the frame where the first ended, so the two legs must follow each other
// without a frame in between.
TEST_P(BobTest, TheFirstLegGoesUpByItsDistanceAndTheSecondBringsItBackToItsStartHeight) {
    const BobCase c = GetParam();
    heroine_at({0, 300});
    untouchable();
    auto* e = spawn<BobbingFlyer>(c.scene, {0, -20});
    ASSERT_NE(e, nullptr);
    // The balor's fire would hold the bob.
    if (eng::Timer* fire = timer_of(e, "TimerFireball")) fire->stop();
    frames(1);
    EXPECT_NEAR(timer_of(e, "TimerMove")->get_wait_time(), c.period, 1e-9);
    const Span up = y_over(e, c.period);
    EXPECT_NEAR(up.top, -20.0 - c.distance, 1.5) << "up first: y grows downward";
    EXPECT_GE(up.bottom, -20.1) << "never below its start";
    const Span down = y_over(e, c.period);
    EXPECT_NEAR(down.end, -20.0, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Members, BobTest,
                         ::testing::Values(BobCase{"balor", 80.0, 1.6}, BobCase{"bat", 60.0, 0.75},
                                           BobCase{"eyebullet", 80.0, 1.6}),
                         [](const auto& p) { return std::string(p.param.scene); });

// --- balor

TEST_F(BobbingFlyersTest, AFlyingBalorHasHalfItsRowsHitPointsCrossesTheRoomAndNeverFires) {
    // An odd number shows the rounding: half of 7 is kept as 3. It is set before the spawn.
    set_hp("balor", 7);
    heroine_at({0, 0});
    untouchable();
    auto* e = spawn<Balor>("balor", {-160, 40}, [](Balor& b) {
        b.pattern = "flying";
        b.dir_x = 1;
    });
    ASSERT_NE(e, nullptr);
    frames(1);
    EXPECT_EQ(hurtbox_of(e)->hp_now, 3);
    EXPECT_EQ(hurtbox_of(e)->hp_max, 3);
    EXPECT_EQ(base_of(e)->state, "flying");
    const double x0 = e->get_position().x;
    seconds(1.0);
    // It flies at 100 px a second. Starting at -160, it is still near 60 after all 2.2 seconds, so
    // it has not left the view when the fire timer is checked.
    EXPECT_NEAR(e->get_position().x - x0, 100.0, 3.0);
    seconds(1.2); // past the fire timer's first run-out, still in view
    ASSERT_FALSE(e->is_queued_for_deletion());
    EXPECT_EQ(log.count("fireball_balor"), 0u);
    EXPECT_TRUE(timer_of(e, "TimerFireball")->is_stopped()) << "its first run-out ends the cycle";
}

TEST_F(BobbingFlyersTest, AnUpDownBalorKeepsItsHitPointsAndStaysWhenItLeavesTheScreen) {
    heroine_at({0, 0});
    untouchable();
    auto* e = spawn<Balor>("balor", {300, -40});
    ASSERT_NE(e, nullptr);
    frames(2);
    EXPECT_EQ(hurtbox_of(e)->hp_now, 28);
    EXPECT_EQ(base_of(e)->state, "idle");
    auto* flyer = spawn<Balor>("balor", {100, -40}, [](Balor& b) { b.pattern = "flying"; b.dir_x = 1; });
    // Only the id is kept for later, as the flyer is freed during the next two seconds and its
    // pointer must not be used after that.
    const eng::ObjectID flyer_id = flyer->get_instance_id();
    seconds(2.0);
    EXPECT_EQ(eng::ObjectDB::get(flyer_id), nullptr) << "a flying one goes once out of view";
    EXPECT_FALSE(e->is_queued_for_deletion());
}

// The fire timer is followed through two failed tries at x 400, then the balor is moved into view
// without touching the timer, so the shot can only come from the running half-second retry.
TEST_F(BobbingFlyersTest, AnIdleBalorOffScreenRetriesEveryHalfSecondAndFiresAtTheFirstTryOnScreen) {
    heroine_at({0, 0});
    untouchable();
    auto* e = spawn<Balor>("balor", {400, -40});
    ASSERT_NE(e, nullptr);
    eng::Timer* fire = timer_of(e, "TimerFireball");
    // The extra 0.02 s steps just past the run-out, so the time left read next belongs to the
    // restarted timer.
    seconds(fire->get_time_left() + 0.02);
    EXPECT_EQ(base_of(e)->state, "idle");
    EXPECT_NEAR(fire->get_time_left(), 0.5, 0.05) << "off screen: tried again in 0.5 s";
    seconds(0.5);
    EXPECT_NEAR(fire->get_time_left(), 0.5, 0.05);
    // Into view: the next try fires.
    e->set_position({60, -40});
    // 40 frames are about 0.67 s, enough for one retry of 0.5 s but not for two.
    ASSERT_TRUE(step_until([&] { return base_of(e)->state == "fireball"; }, 40));
    ASSERT_TRUE(step_until([&] { return log.count("fireball_balor") == 1; }, 120));
    const auto shot = log.of("fireball_balor").front();
    EXPECT_TRUE(shot.deferred);
    EXPECT_EQ(shot.fields.get("dir", 0).to_int(), base_of(e)->facing);
}

// The two handlers around a fireball are called by hand, with the fire timer stopped, so the test
// decides when the hold begins and ends.
TEST_F(BobbingFlyersTest, DuringAFireballTheBobIsFrozenAndAfterItTheSameLegGoesOn) {
    heroine_at({0, 0});
    untouchable();
    auto* e = spawn<Balor>("balor", {40, -40});
    ASSERT_NE(e, nullptr);
    timer_of(e, "TimerFireball")->stop();
    frames(1);
    seconds(0.5); // partway up the first leg
    const int64_t dir_y = e->get_dir_y();
    e->_on_before_fireball();
    const double held = e->get_position().y;
    eng::Timer* move = timer_of(e, "TimerMove");
    const double left = move->get_time_left();
    seconds(0.8);
    EXPECT_DOUBLE_EQ(e->get_position().y, held);
    // The leg's timer must keep its remaining time during the hold; if it ran on or started over,
    // the balor would turn at the wrong height.
    EXPECT_DOUBLE_EQ(move->get_time_left(), left);
    e->_on_after_fireball();
    EXPECT_EQ(base_of(e)->state, "idle");
    const double fire_left = timer_of(e, "TimerFireball")->get_time_left();
    EXPECT_GE(fire_left, 2.0);
    EXPECT_LE(fire_left, 3.5);
    // The rest of the leg, then the turn back, from where it was held.
    const Span rest = y_over(e, left - 1.0 / 60.0);
    EXPECT_EQ(e->get_dir_y(), dir_y) << "still the same leg";
    // The full 80 px above the start at -40, as if there had been no hold.
    EXPECT_NEAR(rest.top, -120.0, 1.5);
}

// --- bat

class PlacedBatTest : public BobbingFlyersTest, public ::testing::WithParamInterface<int64_t> {};

// The parameter is both her side and her facing, 1 or -1. The bat must go left in both cases, so
// its direction does not come from her.
TEST_P(PlacedBatTest, APlacedBatFliesLeftAt100PixelsPerSecondWhicheverWayTheHeroineStands) {
    FakeHeroine* her = heroine_at({GetParam() * 80.0, 0});
    her->facing = GetParam();
    untouchable();
    auto* e = spawn<Bat>("bat", {0, -40});
    ASSERT_NE(e, nullptr);
    frames(1);
    EXPECT_EQ(e->dir_x, -1);
    const double x0 = e->get_position().x;
    seconds(0.5);
    EXPECT_NEAR(e->get_position().x - x0, -50.0, 2.0);
}

INSTANTIATE_TEST_SUITE_P(BothSides, PlacedBatTest, ::testing::Values(int64_t(1), int64_t(-1)));

TEST_F(BobbingFlyersTest, ADefeatedBatDropsStraightDownAndGoesOnceOutOfView) {
    heroine_at({0, 300});
    untouchable();
    // It flies to the right until its defeat, so any sideways speed left over would show in the x
    // check.
    auto* e = spawn<Bat>("bat", {0, -40}, [](Bat& b) { b.dir_x = 1; });
    ASSERT_NE(e, nullptr);
    seconds(0.3);
    defeat(e);
    frames(1);
    const eng::Vector2 at = e->get_position();
    EXPECT_TRUE(timer_of(e, "TimerMove")->is_stopped());
    seconds(0.2);
    EXPECT_NEAR(e->get_position().x, at.x, 0.5);
    // 60 px in 0.2 s is a fall of 300 px a second.
    EXPECT_NEAR(e->get_position().y - at.y, 60.0, 6.0);
    const eng::ObjectID id = e->get_instance_id();
    seconds(1.0);
    EXPECT_EQ(eng::ObjectDB::get(id), nullptr);
}

// --- eye

TEST_F(BobbingFlyersTest, AStillEyeUnrotatedFacesRightThenTurnsToTheHeroineAtEveryBeat) {
    heroine_at({-80, 0});
    untouchable();
    auto* e = spawn<Eyebullet>("eyebullet", {0, -40}, [](Eyebullet& b) { b.move = false; });
    ASSERT_NE(e, nullptr);
    frames(1);
    const double y0 = e->get_position().y;
    EXPECT_FALSE(timer_of(e, "TimerMove")->is_stopped()) << "the beat runs though it does not bob";
    // Just past the first beat at 1.6 s, and before the second.
    seconds(1.7);
    EXPECT_EQ(base_of(e)->facing, -1);
    EXPECT_DOUBLE_EQ(e->get_position().y, y0);
}

TEST_F(BobbingFlyersTest, AnEyeRotatedByNinetyDegreesNeverTurnsAtItsBeats) {
    heroine_at({-80, 0});
    untouchable();
    auto* e = spawn<Eyebullet>("eyebullet", {0, -40}, [](Eyebullet& b) {
        b.move = false;
        b.set_rotation_degrees(90.0);
    });
    ASSERT_NE(e, nullptr);
    // Past the component's own start-up turn, then every beat for a while.
    seconds(0.3);
    const int64_t facing = base_of(e)->facing;
    // Four seconds of frames take in the beats at 1.6 and 3.2 s. She stands to its left all the
    // while, so an eye that did turn would be caught.
    const auto seen = facings(base_of(e), 60 * 4);
    EXPECT_EQ(turns_in(seen, facing), 0);
}

// She starts 150 px lower and is then raised, so the shots begin with her coming into the line of
// sight and not with the spawn.
TEST_F(BobbingFlyersTest, AnEyeFiresWhileSheStaysInSightStopsAfterTheShotUnderWayAndNeverOffScreen) {
    FakeHeroine* her = heroine_at({80, 150});
    auto* e = spawn<Eyebullet>("eyebullet", {0, -10}, [](Eyebullet& b) { b.move = false; });
    ASSERT_NE(e, nullptr);
    // In view first, facing her side; then she rises into its line of sight.
    frames(10);
    her->set_position({80, 0});
    auto* shots = e->get_node_as<eng::AnimationPlayer>("AnimShoot");
    ASSERT_TRUE(step_until([&] { return log.count("eyebullet_bullet") >= 3; }, 60 * 4));
    EXPECT_EQ(base_of(e)->state, "idle") << "the shots run on their own player";
    const auto first = log.of("eyebullet_bullet").front();
    EXPECT_TRUE(first.fields.has("target_position"));
    her->set_position({-300, 0});
    // The shot under way may still finish, so the count is taken only after the shooting animation
    // has ended.
    ASSERT_TRUE(step_until([&] { return !shots->is_playing(); }, 120));
    const size_t fired = log.count("eyebullet_bullet");
    seconds(2.0);
    EXPECT_EQ(log.count("eyebullet_bullet"), fired);

    // Off screen it starts nothing, even with her coming into sight.
    e->set_position({600, -10});
    // The same steps as before, 80 px ahead, first low and then raised. Only the place off screen
    // differs, so that alone must keep it from firing.
    her->set_position({680, 150});
    frames(10);
    her->set_position({680, 0});
    seconds(2.0);
    EXPECT_EQ(log.count("eyebullet_bullet"), fired);
}

} // namespace
} // namespace qv::test
