// The swimmers in the enemy test room: the stroke swimmers' rise by the heroine's height and
// their easing, the tritus's chase and its end at anything it meets, the lurefish's turns, and
// the amphibean's leaps, checks and fireball.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/amphibean.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "tests/src/game_objects/enemies/attack_log.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// The tests put one swimmer at a set height, let it meet the heroine, a wall or the screen's edge,
// and check its speed, facing and state frame by frame. Up is negative y, so a rise is a negative
// speed. Many expected values are a speed or an acceleration carried over one frame of 1/60 s, and
// tolerances are given as a frame's worth of change. Shots are read from `attacks`, which is
// connected once the base set-up has run.
class SwimmersTest : public EnemyRoomTest {
protected:
    void SetUp() override {
        EnemyRoomTest::SetUp();
        attacks.watch(tree, scenario);
    }
    // With the animation halted no new stroke can come, while the swimmer's own motion goes on and
    // can be measured alone.
    static void hold_strokes(eng::Node* swimmer) { swimmer->get_node_as<eng::AnimationPlayer>("AnimationPlayer")->stop(false); }

    AttackLog attacks;
};

// --- stroke swimmers

struct StrokeCase {
    const char* scene;
    double heroine_y; // her feet, the swimmer at y -40 and sinking
    double rise;      // px/s
};

class StrokeTest : public SwimmersTest, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(StrokeTest, EachStrokeRisesByHerHeightAndCarriesItTowardHer) {
    const StrokeCase& c = GetParam();
    heroine_at({120, c.heroine_y});
    auto* swimmer = spawn<EnemyBody>(c.scene, {0, -40});
    // A swimmer sinks between strokes, so a clear upward speed marks a stroke; the wait ends on
    // the first frame that shows it.
    ASSERT_TRUE(step_until([&] { return swimmer->velocity.y < -1.0; }, 120)) << "the animation strokes";
    // Gravity of 20 px/s per second may already have acted for one frame and taken 0.33 px/s off
    // the rise.
    EXPECT_NEAR(swimmer->velocity.y, -c.rise, 20.0 / 60.0 + 1e-9);
    EXPECT_EQ(base_of(swimmer)->facing, 1) << "toward her";
    frames(1);
    EXPECT_DOUBLE_EQ(swimmer->velocity.x, 50.0) << "sideways at its speed while rising";
}

// Feet at -100, well above the swimmer, bring the fast rise of 50; at -39.9, about level with it,
// and at 60, below it, the rise is 20. The cases keep gtest's numbers as names, since a scene's
// name comes up more than once and names must be unique.
INSTANTIATE_TEST_SUITE_P(Swimmers, StrokeTest,
                         ::testing::Values(StrokeCase{"krisiora", -100, 50}, StrokeCase{"krisiora", -39.9, 20},
                                           StrokeCase{"krisiora", 60, 20}, StrokeCase{"octo", -100, 50},
                                           StrokeCase{"octo", 60, 20}));

TEST_F(SwimmersTest, BetweenStrokesTheSidewaysSpeedEasesAwayAndGravitySinksIt) {
    heroine_at({120, 0});
    for (const char* scene : {"krisiora", "octo"}) {
        SCOPED_TRACE(scene);
        auto* swimmer = spawn<EnemyBody>(scene, {0, -40});
        frames(1);
        hold_strokes(swimmer);
        // A known speed is set by hand, so the next frames show the easing and gravity and nothing
        // left over from a stroke.
        swimmer->velocity = {30.0, 0.0};
        frames(1);
        EXPECT_NEAR(swimmer->velocity.x, 27.0, 1e-9) << "keeps 90 % a frame";
        // One frame of gravity from rest: 20 / 60, about 0.33 px/s.
        EXPECT_NEAR(swimmer->velocity.y, 20.0 / 60.0, 1e-9);
        frames(1);
        // The easing multiplies: 30 becomes 27 and then 24.3, not 24 as a fixed loss of 3 would
        // give.
        EXPECT_NEAR(swimmer->velocity.x, 24.3, 1e-9);
        swimmer->free();
    }
}

TEST_F(SwimmersTest, ADefeatedStrokeSwimmerStopsWhereItIs) {
    heroine_at({120, -100});
    auto* swimmer = spawn<EnemyBody>("krisiora", {0, -40});
    ASSERT_TRUE(step_until([&] { return swimmer->velocity.y < -1.0; }, 120));
    defeat(swimmer);
    frames(1);
    EXPECT_EQ(base_of(swimmer)->state, "dead");
    EXPECT_DOUBLE_EQ(swimmer->velocity.x, 0.0);
    // What is left of the rise is allowed, but not a sinking of 1 px/s or more.
    EXPECT_LT(swimmer->velocity.y, 1.0);
}

// --- the tritus

struct BumpCase {
    const char* what;
    eng::Rect2 obstacle;
    eng::Vector2 heroine; // her feet
};

class TritusBumpTest : public SwimmersTest, public ::testing::WithParamInterface<BumpCase> {};

TEST_P(TritusBumpTest, AChaseEndsAtWhateverItMeetsAndComesBackOnlyOnANewEntry) {
    const BumpCase& c = GetParam();
    box(c.obstacle);
    FakeHeroine* her = heroine_at(c.heroine);
    auto* tritus = spawn<EnemyBody>("tritus", {0, -30});
    EnemyBase* b = base_of(tritus);
    ASSERT_TRUE(step_until([&] { return b->state == "chase"; }, 10)) << "she is in its area";
    // The chase must break off by itself: she has not moved, so nothing but the obstacle can end
    // it.
    ASSERT_TRUE(step_until([&] { return b->state == "swim"; }, 300)) << "it meets the " << c.what;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        ASSERT_EQ(b->state, "swim") << "she is still inside: no new entry";
    }
    // She leaves the area so that coming back counts as an entry; three frames let the leaving be
    // noticed.
    her->set_position({2000, -500});
    frames(3);
    EXPECT_EQ(b->state, "swim");
    // The chase has carried the tritus away from its start, so her new place is taken from where
    // it is now.
    her->set_position(tritus->get_position() + eng::Vector2(50, 40));
    ASSERT_TRUE(step_until([&] { return b->state == "chase"; }, 5)) << "a new entry";
}

// The chase aims 30 px above her feet, and each aim lies in or beyond the obstacle. For the wall
// it is (60, -40), inside x 30 to 62; for the floor (70, 10), below its top at 0; for the ceiling
// (70, -55), above its underside at -50.
INSTANTIATE_TEST_SUITE_P(Swimmers, TritusBumpTest,
                         ::testing::Values(BumpCase{"wall", eng::Rect2(30, -120, 32, 240), {60, -10}},
                                           BumpCase{"floor", eng::Rect2(-200, 0, 400, 32), {70, 40}},
                                           BumpCase{"ceiling", eng::Rect2(-200, -90, 400, 40), {70, -25}}));

TEST_F(SwimmersTest, TheTritusChasesFasterSidewaysThanItClimbs) {
    heroine_at({60, 10});
    auto* tritus = spawn<EnemyBody>("tritus", {0, -30});
    EnemyBase* b = base_of(tritus);
    ASSERT_TRUE(step_until([&] { return b->state == "chase"; }, 10));
    frames(2);
    // Sideways it moves at a full 48 px/s whatever the slope, while its climb is just the vertical
    // share of 40 px/s.
    EXPECT_DOUBLE_EQ(tritus->velocity.x, 48.0);
    // Aimed 30 px above her feet: straight along her height, at 40 px/s along the line.
    const eng::Vector2 to = eng::Vector2(60, -20) - tritus->get_position();
    // From its start at (0, -30) the line to (60, -20) has a vertical share of 10 / 60.8, which
    // makes about 6.6 px/s. The tolerance covers what it swims in the frames before the check.
    EXPECT_NEAR(tritus->velocity.y, to.normalized().y * 40.0, 0.5);
}

TEST_F(SwimmersTest, TheTritusSwimsLevelAndTurnsAtAWall) {
    // She is far outside its area, so it swims on its own and no chase changes its course.
    heroine_at({-1000, 0});
    untouchable();
    wall_at(40, 200);
    auto* tritus = spawn<EnemyBody>("tritus", {0, -30});
    EnemyBase* b = base_of(tritus);
    frames(1);
    b->change_direction("1", false);
    ASSERT_TRUE(step_until([&] { return b->facing == -1; }, 120));
    frames(2);
    EXPECT_DOUBLE_EQ(tritus->velocity.x, -40.0);
    EXPECT_DOUBLE_EQ(tritus->velocity.y, 0.0);
    EXPECT_NEAR(tritus->get_position().y, -30.0, 1e-6);
}

// --- the lurefish

TEST_F(SwimmersTest, ALurefishTouchingTwoWallsWithinTheCoolDownTurnsOnce) {
    heroine_at({-1000, 0});
    untouchable();
    // Two walls 2 px farther apart than the fish is long: it meets the second 0.13 s after
    // turning at the first, inside the 0.4 s cool-down.
    wall_at(7);
    wall_at(-7);
    auto* fish = spawn<EnemyBody>("lurefish", {0, -20});
    EnemyBase* b = base_of(fish);
    frames(1);
    // The facing is set so that the wall on its right is the first one it meets.
    b->change_direction("1", false);
    ASSERT_TRUE(step_until([&] { return b->facing == -1; }, 30)) << "the first wall";
    bool met_second = false;
    // Twenty frames are 0.33 s, inside the cool-down of 0.4 s or 24 frames, which leaves about
    // four for the turn expected below.
    for (int i = 0; i < 20; ++i) {
        frames(1);
        met_second = met_second || fish->is_on_wall();
        ASSERT_EQ(b->facing, -1) << "no second turn within the cool-down";
    }
    // Without this the test would also pass if the fish never reached the second wall.
    EXPECT_TRUE(met_second);
    EXPECT_TRUE(step_until([&] { return b->facing == 1; }, 10)) << "once it has run out";
}

TEST_F(SwimmersTest, ALurefishFacesTheHeroineWhenSheComesNear) {
    auto* fish = spawn<EnemyBody>("lurefish", {0, -20});
    EnemyBase* b = base_of(fish);
    frames(30);
    // It is turned away before she appears on its left, so the turn that follows must come from
    // her.
    b->change_direction("1", false);
    heroine_at({-30, 0});
    ASSERT_TRUE(step_until([&] { return b->facing == -1; }, 5));
}

// --- the amphibean

class AmphibeanTest : public SwimmersTest {
protected:
    // Both pointers are filled by place(), which a test has to call before timer() or
    // until_leap().
    Amphibean* amphibean = nullptr;
    EnemyBase* b = nullptr;
    void place(bool on_screen) {
        heroine_at({140, 0});
        untouchable();
        // The view takes in the top of the leap.
        look_at(on_screen ? eng::Vector2(0, -60) : eng::Vector2(3000, 0));
        amphibean = spawn<Amphibean>("amphibean", {0, 0});
        b = base_of(amphibean);
    }
    eng::Timer* timer() const { return amphibean->get_node_as<eng::Timer>("Timer"); }
    // s of game time from now until it next enters "jump".
    double until_leap(int limit = 600) {
        const uint64_t from = tree.get_frame();
        std::string last = b->state;
        for (int i = 0; i < limit; ++i) {
            frames(1);
            // The entry into "jump" counts, not the state itself: called in the middle of a leap,
            // this waits for the next one. Two calls in a row thus measure from start to start.
            if (b->state == "jump" && last != "jump") return double(tree.get_frame() - from) / 60.0;
            last = b->state;
        }
        // A negative time fails the callers' checks for a wait above 0, so a missing leap is not
        // taken for a short one.
        return -1.0;
    }
};

TEST_F(AmphibeanTest, OffScreenItLooksEveryHalfSecondAndLeapsAtTheFirstLookInView) {
    place(false);
    // This lines the test up with the start of a look, so that steps of 30 frames end close to the
    // following restarts.
    ASSERT_TRUE(step_until([&] { return std::abs(timer()->get_time_left() - 0.5) < 1e-9; }, 60));
    for (int i = 0; i < 4; ++i) {
        frames(30);
        EXPECT_NEAR(timer()->get_time_left(), 0.5, 1.5 / 60);
        EXPECT_EQ(b->state, "idle");
    }
    look_at({0, -60});
    const double wait = until_leap(60);
    EXPECT_GT(wait, 0.0);
    EXPECT_LE(wait, 0.5 + 1.5 / 60) << "at the next look";
    EXPECT_NEAR(until_leap(), 4.0, 1.5 / 60) << "leaps 4 s apart, from start to start";
}

TEST_F(AmphibeanTest, TheLeapPeaksHighAboveItsPointAndEndsThereWithASplashEachWay) {
    place(true);
    int splashes = 0;
    // Connected before the leap, so the splash on the way out is counted as well.
    tree.connect("node_added", eng::Callable::from_function(&tree, [&](std::span<const eng::Value> args) {
                     auto* n = dynamic_cast<eng::Node2D*>(args.empty() ? nullptr : args[0].to_object());
                     // The signal comes for other nodes too, so a splash is known by its parent
                     // and its scene file.
                     if (n && n->get_parent() == scenario && n->get_filename().ends_with("particles_water_splash")) {
                         ++splashes;
                         // Checked while the node is being added, so the splash must have its
                         // position before it enters the tree.
                         EXPECT_EQ(n->get_position(), eng::Vector2(0, 0)) << "at its resting point";
                     }
                     return eng::Value();
                 }));
    ASSERT_GT(until_leap(), 0.0);
    double top = 0.0;
    ASSERT_TRUE(step_until([&] {
        // With y growing downward, the smallest value seen is the top of the leap.
        top = std::min(top, amphibean->get_position().y);
        return b->state == "idle";
    }, 240));
    EXPECT_NEAR(top, -112.0, 4.0);
    EXPECT_NEAR(amphibean->get_position().y, 0.0, 3.0) << "back at its resting point";
    EXPECT_DOUBLE_EQ(amphibean->velocity.y, 0.0);
    // The second splash may be added a frame after the state turns idle.
    frames(1);
    EXPECT_EQ(splashes, 2);
    EXPECT_EQ(played("water_splash_out2"), 1u);
    EXPECT_EQ(played("water_splash_in2"), 1u);
}

TEST_F(AmphibeanTest, AFireballLeavesNearTheTopOnlyWhileItIsInView) {
    place(true);
    ASSERT_GT(until_leap(), 0.0);
    ASSERT_TRUE(step_until([&] { return attacks.count("firebat_fireball") == 1; }, 120));
    const AttackLog::Entry shot = attacks.of("firebat_fireball")[0];
    EXPECT_EQ(shot.fields.get("speed"), eng::Value(100.0));
    EXPECT_FALSE(shot.deferred) << "added at once";
    auto* hitbox = shot.node.get()->get_node_as<HitboxEnemy>("Sting/HitboxEnemy");
    // The shot comes from the firebat's fireball scene but must hurt as the amphibean's own.
    EXPECT_EQ(hitbox->identifier, "amphibean");
    EXPECT_FALSE(hitbox->is_weapon);
    // Sixty px up is past half of the leap's height of about 112 px.
    EXPECT_LT(shot.at.y, -60.0) << "high in the leap";

    ASSERT_GT(until_leap(), 0.0);
    // The view leaves just after the take-off, so the leap is already under way when it reaches
    // the height for a shot.
    look_at({3000, 0});
    frames(150);
    EXPECT_EQ(attacks.count("firebat_fireball"), 1u) << "none once it left the view";
}

TEST_F(AmphibeanTest, ARunOutInTheAirNeverLeavesItsTimerStopped) {
    place(true);
    ASSERT_GT(until_leap(), 0.0);
    timer()->set_one_shot(true);
    // A tenth of a second is six frames, so the run-out comes while it is still rising. As a
    // one-shot the timer would stay stopped, and no further leap would come, unless the amphibean
    // starts it again.
    timer()->start(0.1);
    frames(8);
    EXPECT_FALSE(timer()->is_stopped()) << "it looks again";
    EXPECT_GT(until_leap(), 0.0) << "and leaps again";
}

TEST_F(AmphibeanTest, ADefeatInTheAirKeepsItsFallWithoutGravity) {
    place(true);
    ASSERT_GT(until_leap(), 0.0);
    // It is defeated while it rises fast, so gravity, if it still acted, would change the speed
    // plainly within the five frames below.
    ASSERT_TRUE(step_until([&] { return amphibean->velocity.y < -100.0; }, 60));
    defeat(amphibean);
    frames(1);
    const double vy = amphibean->velocity.y;
    frames(5);
    EXPECT_EQ(b->state, "dead");
    EXPECT_DOUBLE_EQ(amphibean->velocity.y, vy);
}

} // namespace
} // namespace qv::test
