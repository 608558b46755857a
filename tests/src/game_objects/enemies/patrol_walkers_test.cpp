// The patrolling melee walkers in the enemy test room: the blade skeletons' cut and its repeat,
// the kryvon's dash into a wall, the rat's leap or run, the ahuizote's lunge cut short, the
// lizard's cool-down, the kallika's cast in view only, a dead walker's silent patrol, and the
// scenes the tavern window makes by path.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/collision_shape2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/game_objects/enemies/ahuizote_with_knife.hpp"
#include "src/game_objects/enemies/blade_skeleton.hpp"
#include "src/game_objects/enemies/blade_skeleton2.hpp"
#include "src/game_objects/enemies/kallika.hpp"
#include "src/game_objects/enemies/kryvon.hpp"
#include "src/game_objects/enemies/lizard_warrior.hpp"
#include "src/game_objects/enemies/mutant_rat.hpp"
#include "src/game_objects/enemies_weapons/stand_in_attack.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

class PatrolWalkersTest : public EnemyRoomTest {
protected:
    // The enemy at `x` on the floor, past its start-up and facing right, with nobody about.
    template <class T>
    T* settled(const char* scene, double x = 0) {
        // The flag is cleared in the set-up callback, on the body itself, because once the enemy
        // has settled it would be too late to keep it from picking a side.
        T* e = spawn<T>(scene, {x, 0}, [](T& body) { body.template get_node_as<EnemyBase>("EnemyBase")->auto_facing_on_ready = false; });
        frames(10);
        // Gives the tests a known front: a heroine at a larger x stands before the enemy, one at a
        // smaller x behind it.
        base_of(e)->change_direction("1");
        return e;
    }
    // Every state the enemy enters from now on.
    std::vector<std::string>& record_states(eng::Node* enemy) {
        // The list lives in the fixture, so the signal's handler can go on writing to it after
        // this function returns. The state held at the time of the call is not in it; only later
        // changes are.
        std::vector<std::string>& seen = _states.emplace_back();
        EnemyBase* b = base_of(enemy);
        b->connect("state_changed", eng::Callable::from_function(b, [&seen](std::span<const eng::Value> args) {
                       seen.push_back(args[0].to_string());
                       return eng::Value();
                   }));
        return seen;
    }
    // Counts entries into a state, not the time spent in it.
    static int count(const std::vector<std::string>& seen, const std::string& state) {
        return int(std::count(seen.begin(), seen.end(), state));
    }
    static eng::CollisionShape2D* shape(eng::Node* enemy, const char* path) {
        return enemy->get_node_as<eng::CollisionShape2D>(path);
    }

private:
    std::vector<std::vector<std::string>> _states;
};

// --- the walk

class FirstStepTest : public PatrolWalkersTest, public ::testing::WithParamInterface<const char*> {};

// Its floor sensor has seen nothing yet in its first physics step: that is no ledge.
TEST_P(FirstStepTest, AWalkerSetDownOnAFloorWalksOnTheWayItFaces) {
    floor_at(0, -800, 800);
    auto* e = spawn<EnemyBody>(GetParam(), {0, 0}, [](EnemyBody& body) {
        body.get_node_as<EnemyBase>("EnemyBase")->auto_facing_on_ready = false;
    });
    // The facing is followed over the 30 frames, because a turn and a turn back would leave the
    // last value looking right.
    const std::vector<int64_t> seen = facings(base_of(e), 30);
    EXPECT_EQ(turns_in(seen, 1), 0);
    // Without this, an enemy that merely stood still would pass the check for turns as well.
    EXPECT_GT(e->get_position().x, 10.0);
}

INSTANTIATE_TEST_SUITE_P(Walkers, FirstStepTest,
                         ::testing::Values("blade_skeleton", "blade_skeleton2", "kryvon", "mutant_rat"),
                         [](const ::testing::TestParamInfo<const char*>& tp) { return std::string(tp.param); });

TEST_F(PatrolWalkersTest, ABladeSkeletonHeldAtAWallByTheCoolDownTurnsTheFrameItEnds) {
    floor_at(0, -800, 800);
    wall_at(40);
    auto* skeleton = settled<BladeSkeleton>("blade_skeleton");
    EnemyBase* b = base_of(skeleton);
    eng::Timer* cool_down = b->get_node_as<eng::Timer>("TimerChangeDirCoolDown");
    // Started by hand before the skeleton gets to the wall, so that its first wish to turn is sure
    // to fall inside the cool-down.
    cool_down->start(1.0);
    ASSERT_TRUE(step_until([&] { return skeleton->is_on_wall(); }, 60));
    EXPECT_EQ(b->facing, 1) << "refused, and dropped";
    step_until([&] { return cool_down->is_stopped(); }, 90);
    // The timer's end does not turn the skeleton by itself. It is still pressed against the wall,
    // and the turn comes from the wall test of the following frame.
    frames(1);
    EXPECT_EQ(b->facing, -1) << "the next test of the wall asks again";
}

// --- the blade skeletons

struct ReattackCase {
    const char* name;
    const char* scene;
    double distance;  // px in front of it
    // Applied once the cut has begun, so it bears on the decision at the end and not on the first
    // strike.
    const char* then; // what changes while it cuts: "", "gone", "off_screen"
    const char* ends_in;
};

class BladeReattackTest : public PatrolWalkersTest, public ::testing::WithParamInterface<ReattackCase> {};

TEST_P(BladeReattackTest, TheEndOfItsCutDecidesByWhereTheHeroineIs) {
    const ReattackCase& c = GetParam();
    floor_at(0, -800, 1600);
    // Both scenes are handled through the BladeSkeleton type, so one test body serves the plain
    // and the spark skeleton.
    auto* skeleton = settled<BladeSkeleton>(c.scene);
    EnemyBase* b = base_of(skeleton);
    b->state = "idle"; // standing, so that the distance holds
    FakeHeroine* her = heroine_at(skeleton->get_position() + eng::Vector2(c.distance, 0));
    ASSERT_TRUE(step_until([&] { return b->state == "attack"; }, 10)) << "she steps in front of it";
    EXPECT_FALSE(skeleton->is_patrolling());
    // Recording starts inside the first cut. A repeat goes from "attack" to "attack", which the
    // state alone cannot show; the first recorded entry does, and it marks the end of the cut in
    // each case.
    std::vector<std::string>& seen = record_states(skeleton);
    const std::string then = c.then;
    if (then == "gone") her->set_position({-1000, 0});
    // Only the view moves; she stays in front, so what differs from the repeating case is whether
    // the skeleton is seen.
    if (then == "off_screen") look_at({1200, 0});
    ASSERT_TRUE(step_until([&] { return !seen.empty(); }, 90)) << "the cut ends";
    EXPECT_EQ(seen.front(), c.ends_in);
    EXPECT_EQ(b->state, c.ends_in);
    // A repeat keeps the patrol off, while "walk" and "idle" both mean that it has been taken up
    // again.
    EXPECT_EQ(skeleton->is_patrolling(), std::string(c.ends_in) != "attack");
}

// The spark skeleton repeats within 50 px: at 40 it cuts again, at 60 it ends in idle, though 60
// px was near enough for the first strike.
INSTANTIATE_TEST_SUITE_P(
    Skeletons, BladeReattackTest,
    ::testing::Values(ReattackCase{"in_front_in_view", "blade_skeleton", 40, "", "attack"},
                      ReattackCase{"gone", "blade_skeleton", 40, "gone", "walk"},
                      ReattackCase{"in_front_off_screen", "blade_skeleton", 40, "off_screen", "idle"},
                      ReattackCase{"spark_within_50", "blade_skeleton2", 40, "", "attack"},
                      ReattackCase{"spark_at_60", "blade_skeleton2", 60, "", "idle"}),
    [](const ::testing::TestParamInfo<ReattackCase>& tp) { return std::string(tp.param.name); });

TEST_F(PatrolWalkersTest, ABladeSkeletonCutsAgainFromItsFirstFrameAndSendsASlashEachTime) {
    floor_at(0, -800, 800);
    auto* skeleton = settled<BladeSkeleton>("blade_skeleton");
    base_of(skeleton)->state = "idle";
    std::vector<std::string> slashes;
    std::vector<eng::ObjectRef<StandInAttack>> refs;
    scenario->connect("child_entered_tree", eng::Callable::from_function(scenario, [&](std::span<const eng::Value> args) {
                          if (auto* s = dynamic_cast<StandInAttack*>(args[0].to_object())) {
                              slashes.push_back(s->get_filename());
                              // A slash may be gone before the test looks at it, so it is held by
                              // reference object and tested for null, with its file name copied
                              // out separately.
                              refs.emplace_back(s);
                          }
                          return eng::Value();
                      }));
    heroine_at(skeleton->get_position() + eng::Vector2(40, 0));
    ASSERT_TRUE(step_until([&] { return !refs.empty(); }, 30));
    StandInAttack* first = refs[0].get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->was_added_deferred());
    // The skeleton was set facing right, so the slash must have been handed a direction of 1 and
    // no other field.
    eng::Dictionary dir;
    dir.set("dir", 1);
    EXPECT_EQ(first->get_fields_set(), dir);
    // Counted from the first slash, the second comes at about 0.9 s and a third would come at
    // about 1.8 s, so 1.6 s holds exactly two.
    seconds(1.6);
    EXPECT_EQ(slashes, (std::vector<std::string>(2, "res://src/game_objects/enemies_weapons/aeria_slash")))
        << "one a cut, 0.9 s a cut";
    EXPECT_EQ(played("sword_slash_slow4"), 2u);
}

TEST_F(PatrolWalkersTest, ASparkSkeletonAtSixtyPixelsIsStruckAtByItsPatrolNotByItsRepeat) {
    floor_at(0, -800, 800);
    auto* skeleton = settled<BladeSkeleton2>("blade_skeleton2");
    EnemyBase* b = base_of(skeleton);
    b->state = "idle";
    heroine_at(skeleton->get_position() + eng::Vector2(60, 0));
    ASSERT_TRUE(step_until([&] { return b->state == "attack"; }, 10));
    EXPECT_EQ(played("atk_charge_prepare"), 1u) << "its wind-up";
    ASSERT_TRUE(step_until([&] { return b->state == "idle"; }, 90)) << "beyond 50 px: no repeat";
    // Begun only now that it stands idle, so the list shows what the patrol timer does and nothing
    // of the first cut. A change of patrol would have put "walk" into it.
    std::vector<std::string>& seen = record_states(skeleton);
    // Within 80 px and in front: the patrol timer strikes instead of changing walk and idle.
    skeleton->_on_TimerChangePatrolState_timeout();
    EXPECT_EQ(b->state, "attack");
    EXPECT_EQ(seen, std::vector<std::string>{"attack"});
}

TEST_F(PatrolWalkersTest, ABladeSkeletonOffScreenLetsItsPatrolTimerRunOnWithHerInFront) {
    floor_at(0, -800, 1600);
    // The view is not moved in this test, so at x 600 the skeleton is out of sight. She stands 40
    // px ahead, the distance at which the one in view does cut.
    auto* skeleton = settled<BladeSkeleton>("blade_skeleton", 600);
    EnemyBase* b = base_of(skeleton);
    b->state = "idle";
    heroine_at({640, 0});
    eng::Timer* patrol = skeleton->get_node_as<eng::Timer>("TimerChangePatrolState");
    const double period = patrol->get_wait_time();
    // Gives it time to notice her, so that the idle found below is a refusal and not a matter of
    // having sensed nothing yet.
    frames(5);
    skeleton->_on_TimerChangePatrolState_timeout();
    EXPECT_EQ(b->state, "idle") << "no cut out of view";
    EXPECT_DOUBLE_EQ(patrol->get_wait_time(), period) << "the timer keeps its period";
}

// --- the kryvon

TEST_F(PatrolWalkersTest, AKryvonDashingIntoAWallStopsSheathesItsArmAndWalksAway) {
    floor_at(0);
    wall_at(70);
    auto* kryvon = settled<Kryvon>("kryvon");
    EnemyBase* b = base_of(kryvon);
    b->state = "idle";
    FakeHeroine* her = heroine_at(kryvon->get_position() + eng::Vector2(20, 0));
    ASSERT_TRUE(step_until([&] { return b->state == "attack"; }, 10));
    EXPECT_EQ(played("kryvon_startatk"), 1u);
    // Up is negative y, so the highest point is the smallest value, starting from the floor at 0.
    double highest = 0;
    ASSERT_TRUE(step_until([&] {
        highest = std::min(highest, kryvon->get_position().y);
        return kryvon->is_dashing();
    }, 30));
    frames(3);
    EXPECT_LT(std::min(highest, kryvon->get_position().y), -2.0) << "it leaps: its floor snap does not hold it down";
    her->set_position({-2000, 0}); // out of its way, so that nothing calls it back
    // The hitbox of the arm is live while its shape is enabled, which makes the disabled flag the
    // thing to watch.
    eng::CollisionShape2D* arm = shape(kryvon, "Sprite/HitboxArm/CollisionAtk");
    bool dashing_at_the_end = false, arm_out = false;
    // Runs after each step. On leaving "attack" it returns before the flags are written, so
    // dashing_at_the_end keeps its value from the last step of the attack. The arm need be out in
    // just one of the steps, hence the or.
    ASSERT_TRUE(step_until([&] {
        if (b->state != "attack") return true;
        dashing_at_the_end = kryvon->is_dashing();
        arm_out |= !arm->is_disabled();
        return false;
    }, 40)) << "before its animation ends";
    EXPECT_TRUE(dashing_at_the_end) << "the wall ended it mid-dash";
    EXPECT_TRUE(arm_out);
    EXPECT_EQ(b->state, "walk");
    EXPECT_FALSE(kryvon->is_dashing());
    EXPECT_TRUE(kryvon->is_patrolling());
    // The shape is looked at one frame after the state has changed, as it need not be switched off
    // within the same step.
    frames(1);
    EXPECT_TRUE(arm->is_disabled());
    // The place where the dash ended is the mark: a second look 60 frames on must find it more
    // than 20 px to the left, so it has walked off and not merely turned.
    const double at_wall = kryvon->get_position().x;
    frames(60);
    EXPECT_EQ(b->facing, -1);
    EXPECT_LT(kryvon->get_position().x, at_wall - 20.0);
}

// --- the rat

struct RatCase {
    double distance;
    const char* state;
};

class RatReachTest : public PatrolWalkersTest, public ::testing::WithParamInterface<RatCase> {};

// The limit itself belongs to the leap: 65 px gives "jump" and 66 px gives "run". Either way the
// sound plays once and the patrol is off.
TEST_P(RatReachTest, LeapsAtSixtyFivePixelsOrNearerAndRunsBeyond) {
    const RatCase& c = GetParam();
    floor_at(0, -800, 800);
    auto* rat = settled<MutantRat>("mutant_rat");
    EnemyBase* b = base_of(rat);
    b->state = "idle";
    // Level with it: the distance is measured between the two, not along the floor.
    heroine_at(rat->get_position() + eng::Vector2(c.distance, 0));
    ASSERT_TRUE(step_until([&] { return b->state != "idle"; }, 10));
    EXPECT_EQ(b->state, c.state);
    EXPECT_EQ(played("rat"), 1u);
    EXPECT_FALSE(rat->is_patrolling());
}

INSTANTIATE_TEST_SUITE_P(Reach, RatReachTest, ::testing::Values(RatCase{65, "jump"}, RatCase{66, "run"}),
                         [](const ::testing::TestParamInfo<RatCase>& tp) {
                             // The cast to int keeps the name valid: std::to_string of the double
                             // would give "65.000000", and a dot is not allowed in a test name.
                             return "at_" + std::to_string(int(tp.param.distance)) + "_px";
                         });

TEST_F(PatrolWalkersTest, ARatRunningAfterNobodyStandsWhenItsPatrolTimerRunsOut) {
    floor_at(0, -800, 800);
    auto* rat = settled<MutantRat>("mutant_rat");
    EnemyBase* b = base_of(rat);
    b->state = "idle";
    FakeHeroine* her = heroine_at({rat->get_position().x + 80, 0});
    ASSERT_TRUE(step_until([&] { return b->state == "run"; }, 10));
    // She is moved off only after the run has begun, so the rat is left in "run" with nobody to
    // chase.
    her->set_position({-2000, 0});
    frames(2);
    std::vector<std::string>& seen = record_states(rat);
    // Called directly, with no frame before the check, so both recorded states come from this one
    // call.
    rat->_on_TimerChangePatrolState_timeout();
    EXPECT_EQ(seen, (std::vector<std::string>{"walk", "idle"})) << "through walk into idle in one step";
    EXPECT_TRUE(rat->is_patrolling());
    eng::Timer* patrol = rat->get_node_as<eng::Timer>("TimerChangePatrolState");
    // The period was drawn anew for the patrol, from 2 s up to just under 4 s.
    EXPECT_GE(patrol->get_wait_time(), 2.0);
    EXPECT_LT(patrol->get_wait_time(), 4.0);
}

TEST_F(PatrolWalkersTest, ARatsLeapEndsInIdleAndItsNextPatrolChangeASecondLater) {
    floor_at(0, -800, 800);
    auto* rat = settled<MutantRat>("mutant_rat");
    EnemyBase* b = base_of(rat);
    b->state = "idle";
    heroine_at({rat->get_position().x + 40, 0});
    ASSERT_TRUE(step_until([&] { return b->state == "jump"; }, 10));
    frames(2);
    EXPECT_LT(rat->velocity.y, 0.0) << "off the floor";
    ASSERT_TRUE(step_until([&] { return b->state != "jump"; }, 60));
    EXPECT_EQ(b->state, "idle");
    // An exact 1.0 s, below the range of 2 to 4 s that an ordinary patrol change draws from.
    EXPECT_DOUBLE_EQ(rat->get_node_as<eng::Timer>("TimerChangePatrolState")->get_wait_time(), 1.0);
}

// --- a defeated walker's patrol

TEST_F(PatrolWalkersTest, ADeadWalkersPatrolTimerFindingHerInFrontPlaysNoAttackSound) {
    floor_at(0, -800, 800);
    for (const char* scene : {"kryvon", "mutant_rat"}) {
        SCOPED_TRACE(scene);
        auto* e = settled<EnemyBody>(scene);
        EnemyBase* b = base_of(e);
        defeat(e);
        ASSERT_EQ(b->state, "dead");
        // Read after the defeat, so that a turn made while dying does not count and the heroine
        // can be put on the side it faces now.
        const int64_t facing = b->facing;
        // Multiplying by the facing puts her in front either way: 30 px to the right for 1, 30 px
        // to the left for -1.
        FakeHeroine* her = heroine_at({e->get_position().x + 30 * double(facing), 0});
        frames(2);
        // Called by name, because the loop holds both enemies as plain EnemyBody and the handler
        // is not reached through that type here.
        e->call("_on_TimerChangePatrolState_timeout");
        EXPECT_EQ(b->state, "dead");
        EXPECT_EQ(b->facing, facing);
        // Both go before the next round, so the second walker starts without the first one or its
        // heroine nearby.
        e->free();
        her->free();
    }
    // These are the sounds the two play when they do attack, so none after both rounds means that
    // neither handler got as far as a strike.
    EXPECT_EQ(played("kryvon_startatk"), 0u);
    EXPECT_EQ(played("rat"), 0u);
}

// --- the ahuizote

TEST_F(PatrolWalkersTest, AnAhuizoteLungingAtHerStopsWhenSheSlipsBehindAndFacesHerOneFrameLater) {
    floor_at(0, -800, 800);
    auto* ahuizote = settled<AhuizoteWithKnife>("ahuizote_with_knife");
    EnemyBase* b = base_of(ahuizote);
    b->state = "idle";
    FakeHeroine* her = heroine_at({ahuizote->get_position().x + 60, 0});
    ASSERT_TRUE(step_until([&] { return b->state == "pre-atk"; }, 10));
    // With the patrol's wait stopped, its timer cannot run out in the middle of the wind-up or the
    // lunge.
    EXPECT_TRUE(ahuizote->get_node_as<eng::Timer>("TimerPatrolWait")->is_stopped());
    ASSERT_TRUE(step_until([&] { return b->state == "attack"; }, 60)) << "the wind-up";
    eng::CollisionShape2D* knife = shape(ahuizote, "Sprite/HitboxEnemy/CollisionKnife");
    frames(3);
    EXPECT_FALSE(knife->is_disabled()) << "drawn for the lunge";
    EXPECT_DOUBLE_EQ(ahuizote->velocity.x, 62.5);
    // 14 px behind the point it has reached, not behind where it started, since the lunge has
    // already carried it forward.
    her->set_position({ahuizote->get_position().x - 14, 0});
    // Three steps are far fewer than a lunge may take, so reaching idle this soon means it was cut
    // short.
    ASSERT_TRUE(step_until([&] { return b->state == "idle"; }, 3));
    EXPECT_EQ(b->facing, 1) << "the cut itself turns nothing";
    // The steps after the cut are checked one by one: the state first, the turn a frame later, and
    // the speed at 0 after one frame more.
    frames(1);
    EXPECT_EQ(b->facing, -1);
    frames(1);
    EXPECT_DOUBLE_EQ(ahuizote->velocity.x, 0.0);
}

TEST_F(PatrolWalkersTest, AnAhuizotesLungeEndsInItsPatrolWithTheKnifeAway) {
    floor_at(0, -800, 800);
    auto* ahuizote = settled<AhuizoteWithKnife>("ahuizote_with_knife");
    EnemyBase* b = base_of(ahuizote);
    b->state = "idle";
    FakeHeroine* her = heroine_at({ahuizote->get_position().x + 60, 0});
    ASSERT_TRUE(step_until([&] { return b->state == "attack"; }, 60));
    eng::CollisionShape2D* knife = shape(ahuizote, "Sprite/HitboxEnemy/CollisionKnife");
    // Takes her far out of reach so that nothing draws it into another attack when this one ends.
    her->set_position({-2000, 0});
    ASSERT_TRUE(step_until([&] { return b->state != "attack"; }, 90));
    EXPECT_EQ(b->state, "idle");
    frames(1);
    EXPECT_TRUE(knife->is_disabled());
    eng::Timer* wait = ahuizote->get_node_as<eng::Timer>("TimerPatrolWait");
    EXPECT_FALSE(wait->is_stopped());
    // The shortest wait is allowed to have lost a little time already, because at least one frame
    // has run since it began.
    EXPECT_GE(wait->get_time_left(), 0.9);
    EXPECT_LT(wait->get_time_left(), 3.0);
    // Its next patrol step sets off walking to some side, the knife still away.
    ASSERT_TRUE(step_until([&] { return b->state == "walk"; }, 200));
    frames(1);
    EXPECT_TRUE(knife->is_disabled());
}

// --- the lizard warrior

TEST_F(PatrolWalkersTest, ALizardSensingHerTwiceWithinASecondAttacksOnce) {
    floor_at(0, -800, 800);
    auto* lizard = settled<LizardWarrior>("lizard_warrior");
    EnemyBase* b = base_of(lizard);
    b->state = "idle";
    // Begun before she appears, so that the first attack is counted too.
    std::vector<std::string>& seen = record_states(lizard);
    FakeHeroine* her = heroine_at({lizard->get_position().x + 50, 0});
    ASSERT_TRUE(step_until([&] { return b->state == "attack_a"; }, 10)) << "under 100 px: the close cut";
    b->state = "idle"; // as if the cut were already over
    // Leaving and coming back makes the lizard sense her a second time. The two stretches of 5
    // frames are meant to stay well inside the one-second cool-down.
    her->set_position({-2000, 0});
    frames(5);
    her->set_position({lizard->get_position().x + 50, 0});
    frames(5);
    EXPECT_EQ(b->state, "idle") << "the cool-down holds the second one";
    her->set_position({-2000, 0});
    seconds(1.0);
    // Past the 100 px that divide the two cuts, so the far one, "attack_b", is expected.
    her->set_position({lizard->get_position().x + 110, 0});
    frames(3);
    EXPECT_EQ(b->state, "attack_b") << "a second on, and further off";
    // Three sensings and two attacks: the one refused in between was dropped, not kept for later.
    EXPECT_EQ(count(seen, "attack_a") + count(seen, "attack_b"), 2);
}

// --- the kallika

TEST_F(PatrolWalkersTest, AKallikaCastsFromItsPatrolOnlyInView) {
    floor_at(0, -2000, 2000);
    for (bool in_view : {true, false}) {
        SCOPED_TRACE(in_view ? "in view" : "out of view");
        // Only the view differs between the rounds. The kallika stays near x 0, so a view centred
        // on 1500 leaves it out of sight.
        look_at({in_view ? 0.0 : 1500.0, 0});
        auto* kallika = settled<Kallika>("kallika");
        kallika->speed = 0; // it stays where it is: nothing but its patrol sees her
        EnemyBase* b = base_of(kallika);
        // Behind its back, since it has settled facing right; its patrol may still find her there,
        // while its own sight does not.
        heroine_at({kallika->get_position().x - 150, 0});
        std::vector<std::string>& seen = record_states(kallika);
        eng::Timer* idle = kallika->get_node_as<eng::Timer>("TimerIdle");
        // One patrol step need not end in a cast, so eight are tried. In view one cast among them
        // is enough; out of view there must be none at all.
        for (int i = 0; i < 8; ++i) {
            // Put back to walking each time, so that every round begins with the same stop and
            // wait.
            b->state = "walk";
            kallika->_on_TimerChangeDirection_timeout();
            ASSERT_TRUE(step_until([&] { return idle->is_stopped(); }, 200));
            frames(1);
            // Lets a cast run out before the next round begins. The result is not checked, as a
            // round without a cast is fine.
            step_until([&] { return b->state != "magic_a"; }, 120);
        }
        const int casts = count(seen, "magic_a");
        if (in_view) EXPECT_GT(casts, 0);
        else EXPECT_EQ(casts, 0);
        EXPECT_EQ(count(seen, "attack"), 0) << "she was never in sight";
        kallika->free();
    }
}

TEST_F(PatrolWalkersTest, AKallikasHandRisesAboveTheHeroine) {
    floor_at(0, -800, 800);
    auto* kallika = settled<Kallika>("kallika");
    EnemyBase* b = base_of(kallika);
    heroine_at({-120, 0});
    std::vector<StandInAttack*> hands;
    scenario->connect("child_entered_tree", eng::Callable::from_function(scenario, [&](std::span<const eng::Value> args) {
                          if (auto* s = dynamic_cast<StandInAttack*>(args[0].to_object())) hands.push_back(s);
                          return eng::Value();
                      }));
    b->state = "idle";
    // Called directly, so the cast does not wait for the patrol's timers. It turns her way first:
    // she is on the left and it had settled facing right.
    kallika->make_magic();
    EXPECT_EQ(b->state, "magic_a");
    EXPECT_EQ(b->facing, -1);
    EXPECT_EQ(played("kryvon_startatk"), 1u);
    // The hand comes some way into the cast, not with the call, so the test has to step until it
    // enters the room.
    ASSERT_TRUE(step_until([&] { return !hands.empty(); }, 60));
    EXPECT_EQ(hands[0]->get_filename(), "res://src/game_objects/enemies_weapons/hand_kallika");
    // She stands at (-120, 0) and up is negative, so the hand starts right over her, 30 px up.
    EXPECT_EQ(hands[0]->get_global_position(), eng::Vector2(-120, -30));
    EXPECT_TRUE(hands[0]->was_added_deferred());
}

// --- the tavern window's enemies

class TavernSpawnTest : public PatrolWalkersTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TavernSpawnTest, AnEnemyMadeByPathPlacedAndAddedAtTheFramesEndRunsByItself) {
    floor_at(0, -800, 800);
    heroine_at({-150, 0});
    eng::Ref<eng::PackedScene> slot;
    eng::Node* made = FuncsScenes::instance(slot, std::string("src/game_objects/enemies/") + GetParam());
    auto* enemy = dynamic_cast<EnemyBody*>(made);
    ASSERT_NE(enemy, nullptr);
    // Set while it is still outside the tree, 20 px above the floor. Finding it on the floor later
    // proves that its own physics ran.
    enemy->set_global_position({40, -20});
    // Only queued here: it has no place in the tree until the frame ends, which the checks on both
    // sides of frames(1) pin down.
    ASSERT_TRUE(FuncsScenes::add_to_room_deferred(enemy));
    EXPECT_FALSE(enemy->is_inside_tree());
    frames(1);
    EXPECT_EQ(enemy->get_parent(), scenario);
    EXPECT_TRUE(enemy->is_in_group(EnemyBase::GROUP));
    // Long enough to land and take up its own behaviour, with no help from the fixture's spawn.
    seconds(3.0);
    EXPECT_TRUE(enemy->is_on_floor());
    const std::string state = base_of(enemy)->state;
    // The molotov thrower has seen her by now and may be at its throw.
    const bool thrower = std::string(GetParam()) == "ahuizote_molotov";
    EXPECT_TRUE(state == "walk" || state == "idle" || (thrower && state == "throw")) << state;
    HurtboxEnemy* hb = hurtbox_of(enemy);
    ASSERT_NE(hb, nullptr);
    // The identifier must have a row in the enemies table, so a scene with a mistyped one fails
    // here.
    EXPECT_TRUE(tables->get_db("enemies").has(hb->identifier)) << hb->identifier;
}

INSTANTIATE_TEST_SUITE_P(Tavern, TavernSpawnTest, ::testing::Values("ahuizote_with_knife", "dzolok", "ahuizote_molotov", "skeleton_warrior"),
                         [](const ::testing::TestParamInfo<const char*>& tp) { return std::string(tp.param); });

// A window naming an enemy whose scene is not there makes nothing, and the room goes on.
TEST_F(PatrolWalkersTest, AnEnemyWhoseSceneIsMissingIsNotMade) {
    // Compared again after a frame has passed, because an enemy is added to the room only at the
    // end of a frame and an immediate count would miss it.
    const size_t before = scenario->get_child_count();
    eng::Ref<eng::PackedScene> slot;
    EXPECT_EQ(FuncsScenes::instance(slot, "src/game_objects/enemies/no_such_enemy"), nullptr);
    frames(1);
    EXPECT_EQ(scenario->get_child_count(), before);
}

} // namespace
} // namespace qv::test
