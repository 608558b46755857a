// The ground walkers and runners in the enemy test room: their start states and speeds, turns at
// walls and ledges (without flicker, and never once dead), their turns toward the heroine, and
// each runner's own rule.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/animation_player.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/amarok.hpp"
#include "src/game_objects/enemies/fenrok.hpp"
#include "src/game_objects/enemies/flame_skeleton.hpp"
#include "src/game_objects/enemies/ghoul.hpp"
#include "src/game_objects/enemies/horse_ghost.hpp"
#include "src/game_objects/enemies/slime.hpp"
#include "src/game_objects/enemies/phantom_hound.hpp"
#include "src/game_objects/enemies/spider_skull.hpp"
#include "src/game_objects/enemies/zombie.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// Adds a zombie that is ready to walk and a reader for horizontal speed to the enemy room. The
// tests lay out floors, walls and slopes, spawn an enemy, run frames, and read its state and
// facing from its `EnemyBase` and its motion from the body. Facing is 1 for right and -1 for left,
// so a speed times the facing gives the expected velocity.
class WalkersTest : public EnemyRoomTest {
protected:
    Zombie* walking_zombie(eng::Vector2 at, const char* scene = "zombie") {
        // A zombie spawned without this change starts in "revive", as the start cases below show,
        // and does not walk until that has played out.
        return spawn<Zombie>(scene, at, [](Zombie& z) { z.revive_anim = false; });
    }
    static double vx(const EnemyBody* e) { return e->velocity.x; }
};

// --- the plain walkers

struct StartCase {
    const char* scene;
    // Also the name of the animation that must be playing right after the spawn.
    const char* first_state;
    double walk_speed; // px/s once walking
};

class WalkerStartTest : public WalkersTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(WalkerStartTest, StartsInItsFirstStateAndWalksAtItsSpeed) {
    const StartCase& c = GetParam();
    floor_at(0);
    auto* e = spawn<EnemyBody>(c.scene, {0, 0});
    ASSERT_NE(e, nullptr);
    EnemyBase* b = base_of(e);
    // No frame has been run by the test yet, so the state and its animation must both be in place
    // when `spawn` returns.
    EXPECT_EQ(b->state, c.first_state);
    EXPECT_EQ(b->get_node_as<eng::AnimationPlayer>("../AnimationPlayer")->get_current_animation(), eng::StringName(c.first_state))
        << "forced, so its animation plays";
    ASSERT_TRUE(step_until([&] { return b->state == "walk"; }, 120)) << "its animation ends by walking";
    frames(2);
    EXPECT_DOUBLE_EQ(std::abs(vx(e)), c.walk_speed);
    // The check above gives the size and this one the direction: a ghoul facing left must move at
    // exactly -50.
    EXPECT_DOUBLE_EQ(vx(e), c.walk_speed * double(b->facing));
}

INSTANTIATE_TEST_SUITE_P(Walkers, WalkerStartTest,
                         ::testing::Values(StartCase{"zombie", "revive", 20}, StartCase{"zombie0", "revive", 20},
                                           StartCase{"ghoul", "walk", 50}, StartCase{"spider_skull", "walk", 80}),
                         [](const ::testing::TestParamInfo<StartCase>& tp) { return std::string(tp.param.scene); });

TEST_F(WalkersTest, AZombiePressedAgainstAWallTurnsOnceAndWalksAway) {
    floor_at(0);
    wall_at(40);
    Zombie* z = walking_zombie({20, 0});
    EnemyBase* b = base_of(z);
    frames(10);
    b->change_direction("1", false);
    // Records the facing over 240 frames, four seconds. At 20 px/s that is 80 px of walking, of
    // which at most about 20 lead to the wall, so there is time to come back past the start. A
    // second turn while still touching the wall would raise the count above one.
    const std::vector<int64_t> seen = facings(b, 240);
    EXPECT_EQ(turns_in(seen, 1), 1) << "no flicker while it leaves the wall";
    EXPECT_EQ(seen.back(), -1);
    EXPECT_LT(z->get_position().x, 20.0);
}

TEST_F(WalkersTest, ADeadZombieIsNeverTurnedNotEvenWhenItsFloorGoesAsItFalls) {
    eng::StaticBody2D* ground = floor_at(0);
    Zombie* z = walking_zombie({0, 0});
    EnemyBase* b = base_of(z);
    frames(10);
    const int64_t facing = b->facing;
    defeat(z);
    ASSERT_EQ(b->state, "dead");
    // Removed only once the zombie is dead, so that the loss of its floor, which turns a living
    // zombie at a ledge, meets the "dead" state.
    ground->free();
    frames(20);
    EXPECT_GT(z->get_position().y, 5.0) << "it falls";
    EXPECT_EQ(b->facing, facing);
    EXPECT_DOUBLE_EQ(vx(z), 0.0) << "it stops";
}

TEST_F(WalkersTest, AZombieTurnsBackAtALedge) {
    floor_at(0, -400, 40);
    Zombie* z = walking_zombie({20, 0});
    EnemyBase* b = base_of(z);
    frames(10);
    b->change_direction("1", false);
    // Three seconds at 20 px/s cover 60 px, enough to reach the edge 20 px away and walk well back
    // from it.
    const std::vector<int64_t> seen = facings(b, 180);
    EXPECT_EQ(turns_in(seen, 1), 1);
    EXPECT_LT(std::abs(z->get_position().y), 1.0) << "still on its floor";
}

TEST_F(WalkersTest, ASlimeTurnsAtTheEdgeOfAGapAndAFlameSkeletonRunsOffIt) {
    floor_at(0, -400, 40);
    floor_at(0, 120, 400);
    auto* slime = spawn<Slime>("slime", {0, 0});
    // Spawned in the air because a flame skeleton begins by falling. Once it runs at 150 px/s, the
    // gap is about 100 px away, so three seconds leave plenty of time to reach it and drop.
    auto* skeleton = spawn<FlameSkeleton>("flame_skeleton", {-60, -40});
    frames(10);
    base_of(slime)->change_direction("1", false);
    base_of(skeleton)->change_direction("1", false);
    seconds(3);
    EXPECT_LT(std::abs(slime->get_position().y), 1.0);
    EXPECT_LT(slime->get_position().x, 40.0) << "the ray in front felt the gap";
    EXPECT_EQ(base_of(slime)->facing, -1);
    EXPECT_GT(skeleton->get_position().y, 40.0) << "no ledge turn: it falls into the gap";
}

struct PlayerTurnCase {
    const char* scene;
    // A "hit" case strikes the enemy with the heroine 150 px away. A "detect" case only puts her
    // 40 px away and lets two frames pass.
    const char* how; // "hit", "detect"
    const char* state;
    bool turns;
};

class WalkerPlayerTurnTest : public WalkersTest, public ::testing::WithParamInterface<PlayerTurnCase> {};

TEST_P(WalkerPlayerTurnTest, TurnsToThePlayerOnlyWhilePassive) {
    const PlayerTurnCase& c = GetParam();
    floor_at(0);
    auto* e = spawn<EnemyBody>(c.scene, {0, 0}, [](EnemyBody& body) {
        body.set("revive_anim", false);
        // Turned off so that the only turn toward her is the one that the hit or the detection
        // brings.
        body.get_node_as<EnemyBase>("EnemyBase")->auto_facing_on_ready = false;
    });
    EnemyBase* b = base_of(e);
    frames(5);
    b->state = c.state; // as its own logic would have left it
    // The heroine is then placed on the left in both branches, so a turn to her ends at -1 and no
    // turn leaves 1.
    b->change_direction("1", false);
    if (std::string(c.how) == "hit") {
        heroine_at({-150, 0});
        hit(e);
    } else {
        heroine_at({-40, 0});
        frames(2);
    }
    EXPECT_EQ(b->facing, c.turns ? -1 : 1);
}

// Walking and idle enemies turn to her, while those still in "revive" or "appear" keep their
// facing.
INSTANTIATE_TEST_SUITE_P(
    Walkers, WalkerPlayerTurnTest,
    ::testing::Values(PlayerTurnCase{"zombie", "hit", "walk", true}, PlayerTurnCase{"zombie", "detect", "idle", true},
                      PlayerTurnCase{"zombie", "hit", "revive", false}, PlayerTurnCase{"ghoul", "detect", "walk", true},
                      PlayerTurnCase{"slime", "hit", "idle", true}, PlayerTurnCase{"slime", "detect", "appear", false}),
    [](const ::testing::TestParamInfo<PlayerTurnCase>& tp) {
        // The scene alone would not do as a name, since several cases share one and test names
        // must be unique. The first case becomes "zombie_hit_in_walk".
        return std::string(tp.param.scene) + "_" + tp.param.how + "_in_" + tp.param.state;
    });

TEST_F(WalkersTest, AWalkerComingIntoViewFacesThePlayer) {
    floor_at(0, -800, 800);
    heroine_at({0, 0});
    Zombie* z = walking_zombie({400, 0});
    EnemyBase* b = base_of(z);
    b->auto_facing_on_ready = false;
    frames(5);
    b->change_direction("1", false);
    // These frames show that it ignores her while out of view, so the later turn can be put down
    // to the camera move.
    frames(2);
    EXPECT_EQ(b->facing, 1) << "out of view";
    look_at({300, 0});
    frames(2);
    EXPECT_EQ(b->facing, -1);
}

TEST_F(WalkersTest, ASpiderSkullHugsASlopeAndComesBackWhenItWalksOutOfView) {
    floor_at(0, -400, 100);
    slope(100, 160, 30);
    // Carries on from the top of the slope, level at y = -30 from x = 160 to 460.
    box(eng::Rect2(160, -30, 300, 62));
    heroine_at({-100, 0});
    auto* spider = spawn<SpiderSkull>("spider_skull", {60, 0});
    EnemyBase* b = base_of(spider);
    frames(10);
    b->change_direction("1", false);
    int off_floor = 0;
    // Sixty frames at 80 px/s are about 80 px, which takes it from near x = 60 onto the slope
    // between 100 and 160. One frame off the floor is enough to fail.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        off_floor += !spider->is_on_floor();
    }
    EXPECT_EQ(off_floor, 0) << "the snap keeps it on the floor up the slope";
    ASSERT_TRUE(step_until([&] { return b->facing == -1; }, 300)) << "it leaves the view going right";
    // Past the top of the slope at 160, so it was not the slope that turned it.
    EXPECT_GT(spider->get_position().x, 170.0);
}

// --- the runners

TEST_F(WalkersTest, AFlameSkeletonFallsStraightThenRunsWithAnAfterImageFromItsLanding) {
    floor_at(0);
    auto* skeleton = spawn<FlameSkeleton>("flame_skeleton", {0, -60});
    EXPECT_EQ(played("shoot_projectile"), 1u);
    EnemyBase* b = base_of(skeleton);
    EXPECT_EQ(b->state, "falling");
    frames(10);
    // Compared exactly, since it must not drift sideways at all while falling.
    EXPECT_DOUBLE_EQ(skeleton->get_position().x, 0.0);
    ASSERT_TRUE(step_until([&] { return b->state == "run"; }, 120));
    EXPECT_TRUE(skeleton->is_on_floor());
    EXPECT_TRUE(skeleton->get_node_as<GhostTrail>("GhostTrail")->is_running());
    // The velocity is read one frame after the state changes, which gives the run a step to set
    // it.
    frames(1);
    EXPECT_DOUBLE_EQ(vx(skeleton), 150.0 * double(b->facing));
}

TEST_F(WalkersTest, AHitHoundFacesThePlayerIsThrownBackAndRunsAgainAfterOneSecond) {
    floor_at(0);
    auto* hound = spawn<PhantomHound>("phantom_hound", {0, 0});
    EXPECT_EQ(played("roar_hound"), 1u);
    EXPECT_TRUE(hound->is_in_group("spectral_hound"));
    EnemyBase* b = base_of(hound);
    frames(10);
    b->change_direction("1", false);
    // Waits out the base's turn cool-down, so that the turn made just above cannot hold back the
    // one the hit should cause.
    seconds(b->get_node_as<eng::Timer>("TimerChangeDirCoolDown")->get_wait_time());
    heroine_at({-60, 0});
    // Taken before the hit because `hit` itself lets time pass: the hound has already moved when
    // it returns.
    const double frame_of_hit = tree.get_frame();
    hit(hound);
    EXPECT_EQ(b->facing, -1);
    // The hop away from her: 200 px/s to the right, 100 px/s up, for one second.
    EXPECT_GT(hound->get_position().x, 0.0);
    eng::Timer* damaged = hound->get_node_as<eng::Timer>("TimerDamaged");
    ASSERT_FALSE(damaged->is_stopped());
    // Positive although it now faces left, so the throw goes against its facing.
    EXPECT_DOUBLE_EQ(vx(hound), 200.0);
    const double left = damaged->get_time_left();
    step_until([&] { return damaged->is_stopped(); }, 120);
    // One second is 60 frames, with 6 either way for the frames spent inside `hit`. The time left
    // on the timer is only printed if this fails.
    EXPECT_NEAR(double(tree.get_frame()) - frame_of_hit, 60.0, 6.0) << left;
    frames(1);
    EXPECT_DOUBLE_EQ(vx(hound), -300.0) << "running again toward her";
}

TEST_F(WalkersTest, AHoundTurnsToThePlayerOneFrameAfterComingIntoView) {
    floor_at(0, -800, 800);
    heroine_at({0, 0});
    auto* hound = spawn<PhantomHound>("phantom_hound", {420, 0});
    EnemyBase* b = base_of(hound);
    b->auto_facing_on_ready = false;
    b->change_direction("1", false);
    look_at({300, 0});
    frames(1); // the notifier reports after the frame's processing
    EXPECT_EQ(b->facing, 1);
    frames(2);
    EXPECT_EQ(b->facing, -1);
}

TEST_F(WalkersTest, AnAmarokThatSeesThePlayerOffScreenWaitsAndRoarsOnlyOnScreen) {
    floor_at(0, -800, 800);
    heroine_at({500, 0});
    auto* wolf = spawn<Amarok>("amarok", {420, 0});
    EnemyBase* b = base_of(wolf);
    b->auto_facing_on_ready = false;
    eng::Timer* check = wolf->get_node_as<eng::Timer>("TimerCheckSeePlayerStart");
    // Lets the first check run out while the wolf is off screen, with the heroine only 80 px to
    // its right.
    ASSERT_TRUE(step_until([&] { return check->is_stopped(); }, 120));
    EXPECT_EQ(b->state, "idle") << "seen while off screen: nothing";
    EXPECT_EQ(played("roar_hound"), 0u);

    look_at({400, 0});
    frames(2);
    EXPECT_EQ(b->state, "idle") << "coming into view only turns it";
    // The check has stopped by now, so it is started again by hand to run once with the wolf in
    // view. The extra frame in the wait makes sure its timeout has been handled.
    check->start();
    seconds(check->get_wait_time() + FRAME);
    EXPECT_EQ(played("roar_hound"), 1u) << "the check catches her inside the sensor";
    EXPECT_EQ(b->state, "run");
    EXPECT_EQ(b->facing, 1);
    frames(1);
    EXPECT_DOUBLE_EQ(vx(wolf), 180.0);
}

TEST_F(WalkersTest, AnAmarokLeapsAGapInsteadOfTurning) {
    floor_at(0, -400, 40);
    floor_at(0, 90, 400);
    heroine_at({300, 0});
    auto* wolf = spawn<Amarok>("amarok", {-40, 0});
    EnemyBase* b = base_of(wolf);
    frames(2);
    // Put straight into its run, so the leap does not depend on the wolf first seeing the heroine.
    b->change_state("run");
    b->change_direction("1", false);
    std::vector<std::string> states;
    // Stores a state only when it differs from the last one stored, which gives the order of
    // states without repeats. At 180 px/s, 90 frames are about 270 px, while the far floor begins
    // 130 px from the start.
    for (int i = 0; i < 90; ++i) {
        frames(1);
        if (states.empty() || states.back() != b->state) states.push_back(b->state);
    }
    EXPECT_EQ(states.front(), "run");
    EXPECT_NE(std::find(states.begin(), states.end(), "jump"), states.end());
    EXPECT_GT(wolf->get_position().x, 90.0) << "over the gap";
    EXPECT_LT(std::abs(wolf->get_position().y), 1.0) << "and on the far floor";
    EXPECT_EQ(b->facing, 1);
}

struct FenrokCase {
    int64_t difficulty;
    // The air speed is the floor speed divided by 1.5 and the ramp speed is half of it: 260 gives
    // about 173.3 and 130.
    double floor, air, ramp; // px/s
};

class FenrokSpeedTest : public WalkersTest, public ::testing::WithParamInterface<FenrokCase> {};

TEST_P(FenrokSpeedTest, RunsAtItsSpeedSlowerInTheAirAndHalfOnARamp) {
    const FenrokCase& c = GetParam();
    // Set before the wolf is spawned, so that it holds for the whole of its life.
    data().set("difficulty_base", c.difficulty);
    // The course runs from left to right in the order of the checks: a floor ending at 0, a gap of
    // 60 px to leap, a level stretch to 200, then a ramp up to a platform.
    floor_at(0, -400, 0);
    floor_at(0, 60, 200);
    slope(200, 260, 20);
    box(eng::Rect2(260, -20, 200, 52));
    look_at({100, 0});
    heroine_at({100, 0});
    auto* wolf = spawn<Fenrok>("fenrok", {-60, 0});
    EnemyBase* b = base_of(wolf);
    ASSERT_TRUE(step_until([&] { return wolf->is_running(); }, 120)) << "in view with her in front: a run";
    EXPECT_EQ(played("roar_hound"), 1u);
    frames(1);
    EXPECT_NEAR(vx(wolf), c.floor, 1e-9);
    ASSERT_TRUE(step_until([&] { return b->state == "jump"; }, 120)) << "the ledge";
    // "jump" is entered at the ledge with the leap still to come, so the air speed is read only
    // once the wolf has left the floor and is running again.
    ASSERT_TRUE(step_until([&] { return !wolf->is_on_floor() && wolf->is_running(); }, 30)) << "the leap";
    frames(1);
    EXPECT_NEAR(vx(wolf), c.air, 1e-9);
    auto* ramp = wolf->get_node_as<Area2DCast>("Sprite/DetectRampFront");
    ASSERT_TRUE(step_until([&] { return ramp->is_colliding(); }, 240));
    frames(1);
    // Shows that the slower speed comes from the sensor ahead of it, before the wolf itself has
    // reached the ramp at 200.
    EXPECT_LT(wolf->get_position().x + 12, 200.0) << "still on the level floor";
    EXPECT_NEAR(vx(wolf), c.ramp, 1e-9) << "with a ramp ahead";
}

// Difficulties 0 and 1 share the same speeds, and only 2 is faster.
INSTANTIATE_TEST_SUITE_P(Difficulties, FenrokSpeedTest,
                         ::testing::Values(FenrokCase{0, 190, 190 / 1.5, 95}, FenrokCase{1, 190, 190 / 1.5, 95},
                                           FenrokCase{2, 260, 260 / 1.5, 130}),
                         [](const ::testing::TestParamInfo<FenrokCase>& tp) {
                             return "difficulty_" + std::to_string(tp.param.difficulty);
                         });

TEST_F(WalkersTest, AFenrokDefeatedDuringItsWindUpStopsItsTrailInsteadOfRunning) {
    floor_at(0);
    heroine_at({100, 0});
    auto* wolf = spawn<Fenrok>("fenrok", {0, 0});
    auto* trail = wolf->get_node_as<GhostTrail>("GhostTrail");
    // The trail already runs in the wind-up, before `is_running()` turns true, which is why defeat
    // at this point has to stop it.
    ASSERT_TRUE(step_until([&] { return trail->is_running(); }, 30)) << "the wind-up";
    defeat(wolf);
    eng::ObjectRef<Fenrok> ref(wolf);
    // Past the wind-up, before "dead" has played out and freed it.
    seconds(0.75);
    // The raw pointer may only be used while the wolf exists, so the reference is asked first and
    // the test ends here if it has been freed.
    ASSERT_TRUE(ref.get());
    EXPECT_FALSE(wolf->is_running());
    EXPECT_FALSE(trail->is_running());
    // In a completed start the roar has sounded by the time the wolf runs, so silence confirms
    // that the wind-up never got that far.
    EXPECT_EQ(played("roar_hound"), 0u);
}

// --- the horse

class HorseGhostTest : public WalkersTest {
protected:
    // Adds the two markers to the scenario before the horse is spawned, so that its paths, which
    // go up to the parent and down to a sibling, have nodes to find. The scenario owns the
    // markers.
    HorseGhost* horse_between(double left, double right, double at = 0) {
        auto* l = new eng::Node2D();
        l->set_name("LimitL");
        l->set_position({left, 0});
        scenario->add_child(l);
        auto* r = new eng::Node2D();
        r->set_name("LimitR");
        r->set_position({right, 0});
        scenario->add_child(r);
        return spawn<HorseGhost>("horse_ghost", {at, 0}, [](HorseGhost& h) {
            h.limit_l_position = "../LimitL";
            h.limit_r_position = "../LimitR";
        });
    }
    // The horse's own timer, not the base's `TimerChangeDirCoolDown` used in the hound test: the
    // two names differ only in capitals.
    eng::Timer* own_cooldown(HorseGhost* h) { return h->get_node_as<eng::Timer>("TimerChangedirCooldown"); }
};

TEST_F(HorseGhostTest, WithoutBothMarkersItStandsForGood) {
    // The left path names a node that this test never adds, and the right one keeps its default.
    auto* horse = spawn<HorseGhost>("horse_ghost", {0, 0}, [](HorseGhost& h) { h.limit_l_position = "../LimitL"; });
    seconds(5);
    EXPECT_FALSE(horse->can_run());
    EXPECT_EQ(base_of(horse)->state, "idle");
    EXPECT_DOUBLE_EQ(horse->get_position().x, 0.0);
}

TEST_F(HorseGhostTest, GallopsBetweenItsMarkersSlowingEachTimeTowardTheSameLimit) {
    HorseGhost* horse = horse_between(-150, 150);
    EnemyBase* b = base_of(horse);
    b->auto_facing_on_ready = false;
    std::vector<int64_t> run_speeds;
    auto* anim = horse->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    // Notes the speed each time the "run" animation starts. It is connected while the horse is
    // still idle, so the first gallop at 400 is caught too.
    anim->connect("animation_started", eng::Callable::from_function(anim, [&](std::span<const eng::Value> args) {
                      if (args[0].to_string() == "run") run_speeds.push_back(horse->speed);
                      return eng::Value();
                  }));
    EXPECT_EQ(b->state, "idle");
    ASSERT_TRUE(step_until([&] { return b->state == "run"; }, 120));
    double min_x = 0, max_x = 0;
    for (int i = 0; i < 60 * 20; ++i) {
        frames(1);
        min_x = std::min(min_x, horse->get_position().x);
        max_x = std::max(max_x, horse->get_position().x);
    }
    ASSERT_GE(run_speeds.size(), 4u);
    // Each loss is about half the one before, 84, 42, 21, 10, until the speed settles at 234.
    const std::vector<int64_t> expected = {400, 316, 274, 253, 243, 239, 236, 235, 234, 234};
    // Stops at the shorter of the two lists, as the number of gallops in 20 seconds is only
    // required to be at least four.
    for (size_t i = 0; i < run_speeds.size() && i < expected.size(); ++i) EXPECT_EQ(run_speeds[i], expected[i]) << i;
    EXPECT_GT(max_x, 150.0);
    EXPECT_LT(min_x, -150.0);
    EXPECT_LT(max_x, 260.0) << "it turns back at each marker";
}

TEST_F(HorseGhostTest, AtEitherLimitItWaitsForItsCoolDownBeforeTurning) {
    for (int64_t side : {1, -1}) {
        SCOPED_TRACE(side);
        // Starts 10 px inside the marker on the tested side, so it runs past it within a few
        // frames while the cool-down started below is still going.
        HorseGhost* horse = horse_between(-150, 150, 140.0 * double(side));
        EnemyBase* b = base_of(horse);
        b->auto_facing_on_ready = false;
        ASSERT_TRUE(step_until([&] { return b->state == "run"; }, 120));
        b->change_direction(side == 1 ? "1" : "-1");
        own_cooldown(horse)->start(1.0);
        ASSERT_TRUE(step_until([&] { return std::abs(horse->get_position().x) >= 150.0; }, 60));
        // Ten frames are a small part of the one-second cool-down, so the horse is beyond its
        // marker and must still be running.
        frames(10);
        EXPECT_EQ(b->state, "run") << "past the marker, held by its cool-down";
        ASSERT_TRUE(step_until([&] { return b->state == "changedir"; }, 90));
        // The second started by hand has run out by now, so this much time left means that the
        // turn started the cool-down again.
        EXPECT_TRUE(own_cooldown(horse)->get_time_left() > 0.9);
        // Cleared away so that the other side can add its own horse and markers under the same
        // names.
        horse->free();
        scenario->get_node("LimitL")->free();
        scenario->get_node("LimitR")->free();
    }
}

TEST_F(HorseGhostTest, DefeatedItDriftsOnSilently) {
    HorseGhost* horse = horse_between(-150, 150);
    EnemyBase* b = base_of(horse);
    ASSERT_TRUE(step_until([&] { return b->state == "run"; }, 120));
    // Kept from before the defeat, so the drift is checked against the direction it was galloping
    // in.
    const int64_t facing = b->facing;
    defeat(horse);
    EXPECT_EQ(horse->speed, 100);
    frames(1);
    EXPECT_DOUBLE_EQ(vx(horse), 100.0 * double(facing));
}

TEST_F(HorseGhostTest, ItsGlowCopyFollowsTheSpritesFrames) {
    HorseGhost* horse = horse_between(-150, 150);
    auto* sprite = horse->get_node_as<eng::Sprite>("Sprite");
    auto* glow = horse->get_node_as<eng::Sprite>("Sprite/Sprite2");
    // Compared after every frame, so a copy that lagged by even one would fail at the first change
    // of frame.
    for (int i = 0; i < 40; ++i) {
        frames(1);
        EXPECT_EQ(glow->get_frame(), sprite->get_frame());
    }
}

} // namespace
} // namespace qv::test
