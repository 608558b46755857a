// The walkers with timed attacks in the enemy test room: the mummy's throw once in view and its
// wraps, the spider's lean, the arrechavala's draws and its walk off a ledge, and where la cegua
// turns.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/random.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/arrechavala.hpp"
#include "src/game_objects/enemies/giant_spider.hpp"
#include "src/game_objects/enemies/la_cegua.hpp"
#include "src/game_objects/enemies/mummy.hpp"
#include "tests/src/game_objects/enemies/attack_log.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// Adds two tools to the enemy room: a log of the attacks that appear in the scene, and a way to
// fix the next random pick. The tests place floors and the heroine, let a walker settle, then
// either wait for its timers or call its handlers directly, and read the result from its
// `EnemyBase` or from the log.
class TimedWalkersTest : public EnemyRoomTest {
protected:
    void SetUp() override {
        // The room has to be set up first, because the log is handed the tree and the scenario
        // inherited from it.
        EnemyRoomTest::SetUp();
        attacks.watch(tree, scenario);
    }
    // Seeds the random source so that its next pick among `n` is `want`.
    static void next_pick(uint32_t n, uint32_t want) {
        // Tries seeds from 1 upward until a fresh source gives the wanted pick. `want` must be
        // below `n`, or no seed can match and the search goes on without end.
        for (uint64_t seed = 1;; ++seed) {
            eng::Random probe(seed);
            if (probe.bounded(n) == want) {
                // The probe has already used up its draw, so the shared source is seeded anew with
                // the same number and still has that pick ahead of it. Any other draw made before
                // the one under test would consume it.
                eng::global_random().seed(seed);
                return;
            }
        }
    }

    AttackLog attacks;
};

// --- the mummy and the spider

struct TimedAttacker {
    const char* scene;
    // Name of the state that the attack puts the enemy in, compared with `EnemyBase::state`.
    const char* attack;
};

class ComingIntoViewTest : public TimedWalkersTest, public ::testing::WithParamInterface<TimedAttacker> {};

// Its attack timer ran out while it was out of view: it tries again every half second.
TEST_P(ComingIntoViewTest, AnAttackerWhoseTimerRanOutOffScreenAttacksWithinHalfASecondOfComingIntoView) {
    floor_at(0, -800, 800);
    heroine_at({-700, 0});
    auto* m = settled<Mummy>(GetParam().scene, {400, 0});
    EnemyBase* b = base_of(m);
    seconds(6.0);
    ASSERT_NE(b->state, GetParam().attack) << "never while out of view";
    ASSERT_TRUE(b->state == "idle" || b->state == "walk");
    look_at(m->get_position());
    int waited = 0;
    // Counts frames until the attack begins. The cap of 60 ends the loop for an enemy that never
    // attacks, and the check after it then fails. At 60 frames a second, half a second is 30
    // frames, and one more makes the limit of 31.
    while (b->state != GetParam().attack && waited < 60) {
        frames(1);
        ++waited;
    }
    EXPECT_EQ(b->state, GetParam().attack);
    EXPECT_LE(waited, 31) << "at most half a second and the frame it takes to see itself";
}

INSTANTIATE_TEST_SUITE_P(Members, ComingIntoViewTest,
                         ::testing::Values(TimedAttacker{"mummy", "throw"}, TimedAttacker{"giant_spider", "attack"}),
                         [](const ::testing::TestParamInfo<TimedAttacker>& tp) { return std::string(tp.param.scene); });

TEST_F(TimedWalkersTest, AMummysWrapsLeaveBetweenEightAboveAndSixteenBelowTheMarkerAt130To160) {
    floor_at(0, -800, 800);
    heroine_at({-700, 0});
    auto* m = settled<Mummy>("mummy");
    base_of(m)->change_direction("-1");
    const eng::Vector2 marker = m->get_node_as<eng::Node2D>("Mummy/PositionAtk")->get_global_position();
    // No frame runs between the calls, so all forty wraps start from the marker position read
    // above. The frame after the loop is needed because wraps are added deferred.
    for (int i = 0; i < 40; ++i) m->_spawn_atk();
    frames(1);
    const auto wraps = attacks.of("projectile_mummy");
    ASSERT_EQ(wraps.size(), 40u);
    double lowest = 1e9, highest = -1e9;
    for (const AttackLog::Entry& w : wraps) {
        EXPECT_EQ(w.at.x, marker.x);
        lowest = std::min(lowest, w.at.y - marker.y);
        highest = std::max(highest, w.at.y - marker.y);
        const double speed = w.fields.get("speed").to_real();
        EXPECT_GE(speed, 130.0);
        EXPECT_LT(speed, 160.0);
        EXPECT_EQ(w.fields.get("dir").to_int(), -1);
        EXPECT_TRUE(w.deferred);
    }
    EXPECT_GE(lowest, -8.0);
    EXPECT_LT(highest, 16.0);
    // The range checks alone would pass if every wrap left from one spot, so these two ask for a
    // real spread. If the offsets are even over the 24 px, a third lie above the marker, and forty
    // draws would all miss that third with a chance of (2/3)^40, under one in a million.
    EXPECT_LT(lowest, 0.0) << "some start above it";
    EXPECT_GT(highest, 8.0) << "and some well below";
}

TEST_F(TimedWalkersTest, AGiantSpiderLeansWithTheSlopeAndKeepsItsLeanInTheAir) {
    heroine_at({-700, 0});
    eng::StaticBody2D* ramp = slope(-200, 200, 120);
    // The ramp rises 120 px over 400, so its surface is at y = -60 in the middle and the spider
    // starts 15 px above it.
    auto* s = settled<GiantSpider>("giant_spider", {0, -75}, {}, 30);
    auto* look = s->get_node_as<eng::Node2D>("GiantSpider");
    ASSERT_TRUE(s->is_on_floor());
    // Y points down, so a slope rising to the right gives a negative angle: -atan(120 / 400),
    // about -0.29 rad.
    const double lean = -std::atan2(120.0, 400.0);
    EXPECT_NEAR(look->get_rotation(), lean, 0.02);
    ramp->free();
    frames(20);
    EXPECT_FALSE(s->is_on_floor());
    EXPECT_NEAR(look->get_rotation(), lean, 0.02) << "the last lean stays in the air";
    // A level floor far below the old ramp gives the spider somewhere to land, which shows that
    // the kept lean is dropped again on contact.
    floor_at(200, -800, 800);
    ASSERT_TRUE(step_until([&] { return s->is_on_floor(); }, 240));
    frames(1);
    EXPECT_NEAR(look->get_rotation(), 0.0, 1e-6) << "upright on level floor";
}

// --- the arrechavala

TEST_F(TimedWalkersTest, AnArrechavalaNeverRepeatsTheAttackItJustMade) {
    struct Case {
        const char* last;
        uint32_t drawn; // 0 whip, 1 shoot
        const char* then;
    };
    // Drawing the attack it has just made sends it walking instead, so whip followed by draw 0
    // gives "walk", while whip followed by draw 1 gives "shoot".
    const Case cases[] = {{"whip", 0, "walk"}, {"whip", 1, "shoot"}, {"shoot", 1, "walk"}, {"shoot", 0, "whip"}};
    floor_at(0, -800, 800);
    heroine_at({50, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.last << " then draw " << c.drawn);
        auto* a = settled<Arrechavala>("arrechavala");
        EnemyBase* b = base_of(a);
        b->change_direction("1");
        // Passing through the attack and back to idle is what leaves it as the last one made.
        b->change_state(c.last);
        b->change_state("idle");
        frames(1);
        // Seeded only after the frame has run and right before the handler is called, so that
        // nothing else can take the pick.
        next_pick(2, c.drawn);
        a->_on_TimerPatrol_timeout();
        EXPECT_EQ(b->state, c.then);
        auto* patrol = a->get_node_as<eng::Timer>("TimerPatrol");
        if (std::string(c.then) == "walk") {
            EXPECT_GE(patrol->get_time_left(), 2.0);
            EXPECT_LT(patrol->get_time_left(), 3.0);
        } else {
            // No frame has run since the handler started the timer, so the full 3 seconds are
            // still left and can be compared exactly.
            EXPECT_DOUBLE_EQ(patrol->get_time_left(), 3.0);
        }
        a->free();
        frames(1);
    }
}

TEST_F(TimedWalkersTest, AnArrechavalaShootsAFeatherAtItsAimWithABlast) {
    floor_at(0, -800, 800);
    heroine_at({-700, 0});
    auto* a = settled<Arrechavala>("arrechavala");
    // Read before the shot, since the feather's target must equal this position exactly.
    const eng::Vector2 aim = a->get_node_as<eng::Node2D>("Sprite/Position2DWeaponShoot")->get_global_position();
    a->shoot();
    frames(1);
    ASSERT_EQ(attacks.count("bomb_a_explosion"), 1u);
    ASSERT_EQ(attacks.count("feather_crown"), 1u);
    const AttackLog::Entry feather = attacks.of("feather_crown")[0];
    EXPECT_FALSE(feather.fields.get("auto_target").to_bool());
    EXPECT_EQ(feather.fields.get("speed").to_real(), 900.0);
    EXPECT_EQ(feather.fields.get("target_position").to_vector2(), aim);
    EXPECT_TRUE(feather.deferred);
}

TEST_F(TimedWalkersTest, AnArrechavalaWalksOffALedge) {
    heroine_at({-700, 0});
    floor_at(0, -300, 60);
    floor_at(120, -800, 800);
    auto* a = settled<Arrechavala>("arrechavala", {30, 0});
    base_of(a)->change_direction("1");
    base_of(a)->change_state("walk", true);
    // A patrol timeout during the walk could change its state, so the timer is set far beyond the
    // 1.5 seconds of the test.
    a->get_node_as<eng::Timer>("TimerPatrol")->start(100.0);
    seconds(1.5);
    // Halfway down to the lower floor at 120, which is only possible if it left the upper one at x
    // = 60.
    EXPECT_GT(a->get_position().y, 60.0);
    EXPECT_EQ(base_of(a)->facing, 1);
}

// --- la cegua

TEST_F(TimedWalkersTest, LaCeguaTurnsAtAnEdgeEvenMidAttackButAtAWallOnlyWhileWalking) {
    // The heroine stands beyond the edge, so a turn to -1 is away from her and cannot be mistaken
    // for a turn toward her. The second half does the same with the wall at -100 between them.
    heroine_at({300, 0});
    floor_at(0, -800, 40);
    auto* edge = settled<LaCegua>("la_cegua", {28, 0}, {}, 40);
    EnemyBase* eb = base_of(edge);
    eb->change_direction("1", false, true);
    eb->change_state("atk_fast", true);
    ASSERT_TRUE(step_until([&] { return eb->facing == -1; }, 60)) << "turned at the edge in its attack";
    EXPECT_EQ(eb->state, "atk_fast");
    edge->free();

    wall_at(-100);
    heroine_at({-300, 0});
    auto* wall = settled<LaCegua>("la_cegua", {-85, 0}, {}, 40);
    EnemyBase* wb = base_of(wall);
    wb->change_direction("-1", false, true);
    wall->velocity.x = -50.0;
    wb->change_state("gas", true);
    // Checked on every frame, because a turn that was undone before the end would be missed by a
    // single check.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ASSERT_EQ(wb->facing, -1) << "no wall turn in the middle of the gas, frame " << i;
    }
    ASSERT_TRUE(step_until([&] { return wb->state == "walk"; }, 120));
    ASSERT_TRUE(step_until([&] { return wb->facing == 1; }, 60)) << "walking, it turns at the wall";
}

} // namespace
} // namespace qv::test
