// The brutes with floor shockwaves: the golem's choice of attack by the heroine's distance and
// its reaction to a hit, the ogre's stop-and-look and its attacks behind it, and the chain of
// waves both send along the floor: where the waves stand, where a gap ends the chain, how many
// at most, and a defeat that stops it.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/golum.hpp"
#include "src/game_objects/enemies/ogre_warrior.hpp"
#include "src/game_objects/enemies_weapons/stand_in_attack.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// Puts a golem or an ogre in the enemy room and checks which attack it picks, where it turns and
// how its floor waves follow one another. Tests that need ground lay the floor first, then let the
// brute settle and bring in the heroine. watch_waves notes each wave as it enters the scenario,
// and frames_watching later marks those that became visible, so both are needed before shown()
// means anything. The fixture's list of waves outlives the waves themselves.
class BrutesTest : public EnemyRoomTest {
protected:
    // The numbers are copied on entry because a wave may be freed before they are checked; only
    // node turns null then.
    struct Wave {
        eng::ObjectRef<StandInAttack> node;
        double x = 0;
        double scale_x = 0;
        bool shown = false;
        std::string identifier;
        bool is_weapon = false;
    };

    // Spawns a brute that does not turn by itself at the start, so that its facing is the test's
    // to set, and gives it ten frames to come to rest. Lay the floor before calling this if the
    // brute is to stand on one.
    template <class T>
    T* settled(const char* scene, double x = 0) {
        T* e = spawn<T>(scene, {x, 0}, [](T& body) { body.template get_node_as<EnemyBase>("EnemyBase")->auto_facing_on_ready = false; });
        frames(10);
        return e;
    }
    // Every wave that enters the room from now on, as it entered.
    void watch_waves() {
        // Runs while the wave is entering, so its place, scale and hit box fields must already be
        // set by then; anything set later is not seen here. Connect once per test, as a second
        // connection would note each wave twice.
        scenario->connect("child_entered_tree", eng::Callable::from_function(scenario, [this](std::span<const eng::Value> args) {
                              auto* w = dynamic_cast<StandInAttack*>(args[0].to_object());
                              if (!w) return eng::Value();
                              Wave seen;
                              seen.node = w;
                              seen.x = w->get_global_position().x;
                              seen.scale_x = w->get_scale().x;
                              // A wave without this hit box keeps an empty identifier and
                              // is_weapon false.
                              if (auto* hit = dynamic_cast<HitboxEnemy*>(w->find_node("HitboxEnemy"))) {
                                  seen.identifier = hit->identifier;
                                  seen.is_weapon = hit->is_weapon;
                              }
                              waves.push_back(seen);
                              return eng::Value();
                          }));
    }
    // Steps `n` frames, noting which waves showed themselves.
    void frames_watching(int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            for (Wave& w : waves)
                if (StandInAttack* node = w.node.get()) w.shown |= node->is_visible();
        }
    }
    std::vector<double> wave_xs() const {
        std::vector<double> xs;
        for (const Wave& w : waves) xs.push_back(w.x);
        return xs;
    }
    int shown() const {
        int n = 0;
        for (const Wave& w : waves) n += w.shown;
        return n;
    }

    std::vector<Wave> waves;
};

// --- the golem's choice

TEST_F(BrutesTest, AGolemOutOfViewNeverAttacksHoweverCloseSheIs) {
    // The floor runs on to 1600 so that the golem at 800 has ground though it is out of view. She
    // stands 30 px from it, well within its near range.
    floor_at(0, -800, 1600);
    auto* golem = settled<Golum>("golum", 800);
    heroine_at({830, 0});
    watch_waves();
    // Gathers each state it is in over 12 seconds, so even a single frame of attack would fail the
    // test.
    std::set<std::string> states;
    for (int i = 0; i < 60 * 12; ++i) {
        frames(1);
        states.insert(base_of(golem)->state);
    }
    EXPECT_EQ(states, std::set<std::string>{"idle"});
    EXPECT_TRUE(waves.empty());
}

struct ChoiceCase {
    double distance;
    std::set<std::string> picks;
};

class GolemChoiceTest : public BrutesTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Up to 100 px she is near and it always attacks, with either blow; from 101 px on it uses only
// attack_b or stays idle.
TEST_P(GolemChoiceTest, ChoosesNearOrFarByHerDistance) {
    const ChoiceCase& c = GetParam();
    floor_at(0, -800, 800);
    auto* golem = settled<Golum>("golum");
    EnemyBase* b = base_of(golem);
    heroine_at(golem->get_position() + eng::Vector2(c.distance, 0));
    frames(2);
    std::set<std::string> picks;
    // The pick varies from call to call. Forty tries bring out both outcomes, and the set
    // comparison fails on a missing one as well as on a third.
    for (int i = 0; i < 40; ++i) {
        // Put back each time, since the last pick may have left it attacking and it would then not
        // choose again.
        b->state = "idle";
        golem->_prepare_next_attack();
        picks.insert(b->state);
    }
    EXPECT_EQ(picks, c.picks);
    b->state = "attack_a";
    golem->_prepare_next_attack();
    EXPECT_EQ(b->state, "attack_a") << "it decides only while standing";
}

INSTANTIATE_TEST_SUITE_P(Distances, GolemChoiceTest,
                         ::testing::Values(ChoiceCase{100, {"attack_a", "attack_b"}},
                                           ChoiceCase{101, {"attack_b", "idle"}}),
                         [](const ::testing::TestParamInfo<ChoiceCase>& tp) {
                             return "at_" + std::to_string(int(tp.param.distance)) + "_px";
                         });

// She stands 60 px to its left while it faces right, so it has to turn. Out of view it still turns
// to her but does not attack.
TEST_F(BrutesTest, AGolemStruckWhileStandingTurnsToHerAndDecidesAtOnce) {
    floor_at(0, -800, 1600);
    for (bool in_view : {true, false}) {
        SCOPED_TRACE(in_view ? "in view" : "out of view");
        const double x = in_view ? 0.0 : 800.0;
        auto* golem = settled<Golum>("golum", x);
        EnemyBase* b = base_of(golem);
        b->change_direction("1");
        FakeHeroine* her = heroine_at({x - 60, 0});
        // Set to 30 s, so the timer cannot be what makes it decide; only the hit can.
        golem->get_node_as<eng::Timer>("TimerNewAttack")->start(30);
        hit(golem);
        EXPECT_EQ(b->facing, -1);
        if (in_view) EXPECT_TRUE(b->state == "attack_a" || b->state == "attack_b") << b->state;
        else EXPECT_EQ(b->state, "idle");
        // Both are removed so that the second round has one golem and one heroine.
        golem->free();
        her->free();
    }
}

// --- the chain

struct ChainCase {
    const char* scene;
    int64_t facing;
    double first;
    const char* identifier;
    bool is_weapon;
};

class ChainTest : public BrutesTest, public ::testing::WithParamInterface<ChainCase> {};

// The waves stand on the side it faces: for a golem at 0 facing right they come at 40, 72, 104,
// 136, 168 and 200, facing left at the same distances below 0, and for an ogre at 90 to 250.
TEST_P(ChainTest, SixWavesThirtyTwoPixelsApartFromItsFirstOffsetThenTheTimerStops) {
    const ChainCase& c = GetParam();
    floor_at(0, -800, 800);
    auto* brute = settled<EnemyBody>(c.scene);
    EnemyBase* b = base_of(brute);
    b->change_direction(c.facing == 1 ? "1" : "-1");
    b->state = "idle"; // an ogre walking on would carry its marker along
    frames(1);
    // Read after the state change and one more frame, so that it is the place the waves are
    // measured from.
    const double x0 = brute->get_position().x;
    watch_waves();
    eng::Timer* ticks = brute->get_node_as<eng::Timer>("TimerSpawnFloorAtk");
    // Called by name because the golem and the ogre are handled here through their common base.
    // The call makes the first wave only; the timer started below brings the others.
    brute->call("_spawn_floor_atk", true);
    ASSERT_EQ(waves.size(), 1u) << "the first at once, added without waiting for the frame's end";
    EXPECT_FALSE(waves[0].node->was_added_deferred());
    ticks->start();
    frames_watching(90);
    std::vector<double> expected;
    for (int i = 0; i < 6; ++i) expected.push_back(x0 + double(c.facing) * (c.first + 32.0 * i));
    // Stops the test on a wrong count, so the loop below cannot read past the end of the list.
    ASSERT_EQ(waves.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(waves[i].x, expected[i], 1e-6) << i;
        EXPECT_EQ(waves[i].scale_x, double(c.facing)) << i;
        EXPECT_EQ(waves[i].identifier, c.identifier) << i;
        EXPECT_EQ(waves[i].is_weapon, c.is_weapon) << i;
    }
    EXPECT_EQ(shown(), 6) << "all on ground";
    EXPECT_TRUE(ticks->is_stopped()) << "the seventh tick only stops it";
    // The count is back at zero, so the next chain can have its six waves again.
    EXPECT_EQ(brute->get("_now_floor_attacks").to_int(), 0);
}

INSTANTIATE_TEST_SUITE_P(Brutes, ChainTest,
                         ::testing::Values(ChainCase{"golum", 1, 40, "golum_floor_atk", true},
                                           ChainCase{"golum", -1, 40, "golum_floor_atk", true},
                                           ChainCase{"ogre_warrior", 1, 90, "ogre_warrior", false}),
                         [](const ::testing::TestParamInfo<ChainCase>& tp) {
                             return std::string(tp.param.scene) + (tp.param.facing == 1 ? "_right" : "_left");
                         });

// A wave has to enter before it can look for ground, so the third is in the list though it is
// never shown. That failure also ends the chain, and there is no fourth.
TEST_F(BrutesTest, AChainStopsAtTheFirstGapTheWavesBeforeItShow) {
    floor_at(0, -800, 90); // under the waves at 40 and 72; the third, at 104, finds none
    auto* golem = settled<Golum>("golum");
    // Moved to exactly 0 so that the wave places can be compared without a tolerance.
    golem->set_position({0, 0});
    frames(2);
    base_of(golem)->change_direction("1");
    watch_waves();
    golem->_spawn_floor_atk(true);
    eng::Timer* ticks = golem->get_node_as<eng::Timer>("TimerSpawnFloorAtk");
    ticks->start();
    frames_watching(60);
    EXPECT_EQ(wave_xs(), (std::vector<double>{40, 72, 104}));
    EXPECT_EQ(shown(), 2);
    EXPECT_TRUE(ticks->is_stopped());
    EXPECT_FALSE(waves[2].node.get()) << "gone unseen";
}

TEST_F(BrutesTest, AGroundBlowShakesTheRoomAndItsWavesHurtFromTheFloor) {
    floor_at(0, -800, 800);
    auto* golem = settled<Golum>("golum");
    base_of(golem)->change_direction("1");
    watch_waves();
    // Unlike the chain tests, nothing is called by hand here: the attack itself has to set off the
    // shake, the first wave and the timer.
    base_of(golem)->change_state("attack_b");
    ASSERT_TRUE(step_until([&] { return !waves.empty(); }, 90)) << "the blow's impact";
    // The slack of 0.05 allows for the shake fading between the impact and this check.
    EXPECT_NEAR(camera->trauma, 0.6, 0.05) << "added to any shake, as the first wave comes";
    frames_watching(60);
    EXPECT_EQ(waves.size(), 6u);
    EXPECT_EQ(base_of(golem)->state, "idle") << "the blow ends standing";
}

TEST_F(BrutesTest, ADefeatStopsNewWavesAndThoseOutFinishByThemselves) {
    floor_at(0, -800, 800);
    // Connected once for both brutes; the list is emptied in each round instead.
    watch_waves();
    for (const char* scene : {"golum", "ogre_warrior"}) {
        SCOPED_TRACE(scene);
        auto* brute = settled<EnemyBody>(scene);
        eng::ObjectRef<EnemyBody> ref(brute); // the defeated brute may be gone after the frames below
        base_of(brute)->change_direction("1");
        waves.clear();
        brute->call("_spawn_floor_atk", true);
        eng::Timer* ticks = brute->get_node_as<eng::Timer>("TimerSpawnFloorAtk");
        ticks->start();
        // Two waves are out and four still to come, so a timer that ran on after the defeat would
        // add to the count.
        ASSERT_TRUE(step_until([&] { return waves.size() == 2; }, 30));
        defeat(brute);
        EXPECT_TRUE(ticks->is_stopped());
        const size_t out = waves.size();
        frames_watching(60);
        EXPECT_EQ(waves.size(), out);
        EXPECT_EQ(shown(), int(out)) << "on ground, they show though the brute is down";
        // Its removal keeps the first brute out of the second round. If its defeat has already
        // freed it, the reference is null and nothing is done.
        if (EnemyBody* still = ref.get()) still->free();
    }
}

// --- the ogre

TEST_F(BrutesTest, AnOgreAtTheEndOfItsLookAttacksHerBehindItTurningUnlessItsCoolDownRuns) {
    // Each round has a fresh ogre. Both must attack at the end of the look; they differ only in
    // whether it turns to her first.
    floor_at(0, -800, 800);
    for (bool cooling : {false, true}) {
        SCOPED_TRACE(cooling ? "its turn cool-down runs" : "free to turn");
        auto* ogre = settled<OgreWarrior>("ogre_warrior");
        EnemyBase* b = base_of(ogre);
        b->state = "walk";
        // Calls the timer's handler directly, so the look begins now and not after a wait.
        ogre->_on_TimerChangeDirection_timeout();
        ASSERT_EQ(b->state, "idle") << "it stops to look";
        const int64_t facing = b->facing;
        const size_t roars = played("kryvon_startatk");
        eng::Timer* idle = ogre->get_node_as<eng::Timer>("TimerIdle");
        eng::Timer* cool_down = b->get_node_as<eng::Timer>("TimerChangeDirCoolDown");
        // When cooling, it lasts one second longer than the look, so it still runs when the attack
        // is chosen. Otherwise its 0.2 s, 12 frames, cover the check two frames later and are over
        // before the look ends.
        cool_down->start(cooling ? idle->get_time_left() + 1.0 : 0.2);
        // Minus its facing puts her 40 px behind it, whichever way it looks.
        FakeHeroine* her = heroine_at(ogre->get_position() + eng::Vector2(-40.0 * double(facing), 0));
        frames(2);
        EXPECT_EQ(b->facing, facing) << "her coming behind it is a turn the cool-down holds";
        ASSERT_TRUE(step_until([&] { return b->state != "idle"; }, 200));
        EXPECT_TRUE(b->state == "attack_a" || b->state == "attack_b" || b->state == "attack_c") << b->state;
        EXPECT_EQ(b->facing, cooling ? facing : -facing);
        EXPECT_EQ(played("kryvon_startatk"), roars + 1);
        // Starting the attack also starts the wait for the next look anew, so the ogre does not
        // stop again in the middle of its blow.
        const eng::Timer* direction = ogre->get_node_as<eng::Timer>("TimerChangeDirection");
        EXPECT_GE(direction->get_time_left(), 3.9);
        EXPECT_LE(direction->get_time_left(), 7.0);
        ogre->free();
        her->free();
    }
}

// The golem's blow adds to a shake, while this one sets 0.4 only when there is none. No frame
// passes between the two calls, so the shake cannot fade and the values can be compared exactly.
TEST_F(BrutesTest, AnOgreBlowShakesOnlyAStillCamera) {
    auto* ogre = settled<OgreWarrior>("ogre_warrior");
    ogre->_shake_impact();
    EXPECT_DOUBLE_EQ(camera->trauma, 0.4);
    ogre->_shake_impact();
    EXPECT_DOUBLE_EQ(camera->trauma, 0.4) << "a running shake is left alone";
    // The sound plays for both blows, also for the one that left the shake as it was.
    EXPECT_EQ(played("explosion_light"), 2u);
}

} // namespace
} // namespace qv::test
