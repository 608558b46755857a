// The kit's patrol schedulers and attack gates, each on a bare enemy: the patrol timer that
// strikes instead, the pair of whole-second timers, stop and look, the wait patrol and the way
// back to it, and the gates of state, screen and cool-down.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/attack_gates.hpp"
#include "src/game_objects/enemies/kit/patrol_schedulers.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {

// An enemy body that does nothing by itself.
class SchedulerProbe : public EnemyBody {
    ENG_CLASS(SchedulerProbe, EnemyBody)
public:
    SchedulerProbe() : EnemyBody(0, 40) {}
    static void bind_members(eng::ClassBinder<SchedulerProbe>&) {}
};
ENG_REGISTER_CLASS(SchedulerProbe);

namespace {

// Sets an EnemyBase under a body that has no behaviour of its own, so each test calls the kit
// directly, with no real enemy's handlers in between.
class PatrolKitTest : public EnemyRoomTest {
protected:
    void SetUp() override {
        EnemyRoomTest::SetUp();
        probe = new SchedulerProbe();
        probe->set_name("Probe");
        base = instance_as<EnemyBase>(EnemyBase::SCENE);
        // Has to be cleared before the nodes enter the scenario below; set afterwards it would
        // come too late for ready.
        base->auto_facing_on_ready = false;
        probe->add_child(base);
        scenario->add_child(probe);
    }
    // The timer comes back one-shot and not yet started. The probe owns it, so freeing the probe
    // frees the timer too.
    eng::Timer* timer(const char* name) {
        auto* t = new eng::Timer();
        t->set_name(name);
        t->set_one_shot(true);
        probe->add_child(t);
        return t;
    }
    static bool whole(double s) { return s == std::floor(s); }

    // Both belong to the scenario's tree, so the fixture deletes neither. Once a test has freed
    // the probe, neither pointer may be used again.
    SchedulerProbe* probe = nullptr;
    EnemyBase* base = nullptr;
};

// --- gates

struct GateCase {
    const char* name;
    const char* state;
    bool on_screen;
    // When set, the cool-down timer is already running as the gate is asked.
    bool cooling;
    bool passes;
};

class AttackGateTest : public PatrolKitTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(AttackGateTest, LetsAnAttackThroughOnlyWhenEveryConditionHolds) {
    const GateCase& c = GetParam();
    eng::Timer* cool = timer("TimerAttackCoolDown");
    if (c.cooling) cool->start(0.3);
    // Passes from the passive states only, asks for the enemy to be on screen, and shuts for 1.0 s
    // after letting an attack through.
    const kit::AttackGate gate{kit::PASSIVE, true, 1.0};
    base->state = c.state;
    // Asking is not a plain query: a pass also starts the timer, so the timer can be judged only
    // after this call. No frame runs in between, which is why exactly 1.0 s is left below.
    EXPECT_EQ(gate.pass(base, c.on_screen, cool), c.passes);
    if (c.passes) {
        EXPECT_DOUBLE_EQ(cool->get_time_left(), 1.0) << "shut for its cool-down";
    } else if (!c.cooling) {
        EXPECT_TRUE(cool->is_stopped()) << "a refused attack starts no cool-down";
    }
}

// Each refused case breaks a single condition and meets the others, so a failure names the
// condition at fault. "cooling_down", for example, is idle and in view, and is held back by the
// timer alone.
INSTANTIATE_TEST_SUITE_P(Gates, AttackGateTest,
                         ::testing::Values(GateCase{"passive_in_view", "walk", true, false, true},
                                           GateCase{"attacking", "attack", true, false, false},
                                           GateCase{"out_of_view", "idle", false, false, false},
                                           GateCase{"cooling_down", "idle", true, true, false},
                                           GateCase{"dead", "dead", true, false, false}),
                         [](const ::testing::TestParamInfo<GateCase>& tp) { return std::string(tp.param.name); });

// With the other settings left at their defaults the gate asks for neither a view nor a timer: off
// screen in "jump" it passes. A null enemy is refused, not dereferenced.
TEST_F(PatrolKitTest, AGateForAnyStateStillShutsOnTheDead) {
    const kit::AttackGate any{kit::ANY_STATE};
    base->state = "jump";
    EXPECT_TRUE(any.pass(base, false));
    base->state = "dead";
    EXPECT_FALSE(any.pass(base));
    EXPECT_FALSE(any.pass(nullptr));
}

TEST_F(PatrolKitTest, AnAttackStopsFacesHerUnlessTheCoolDownHoldsAndChangesState) {
    heroine_at({-100, 0});
    base->state = "walk";
    probe->velocity.x = 40;
    kit::start_attack(*probe, "attack");
    EXPECT_EQ(probe->velocity.x, 0.0);
    EXPECT_EQ(base->facing, -1);
    EXPECT_EQ(base->state, "attack");
    base->state = "walk";
    // Turns its back on her, so the next attack would need a turn to -1 to face her again.
    base->change_direction("1");
    probe->velocity.x = 25;
    // The last argument says whether to stop: the first call brought 40 down to 0, this one leaves
    // 25 as it was.
    kit::start_attack(*probe, "attack", false);
    EXPECT_EQ(base->facing, 1) << "the turn cool-down is still running";
    EXPECT_EQ(probe->velocity.x, 25.0) << "its animation keeps the speed";
}

// --- schedulers

TEST_F(PatrolKitTest, APatrolTimerThatStrikesLeavesItsStateAndPeriodAlone) {
    eng::Timer* t = timer("TimerChangePatrolState");
    t->set_one_shot(false);
    // 2.0 lies inside the 1.0 to 2.5 range of the patrol, so a range check could not tell a
    // redrawn period from an untouched one; the test below compares exactly.
    t->start(2.0);
    const kit::PatrolTimer patrol{{1.0, 2.5}};
    base->state = "walk";
    // The two flags are patrol on and strike. True comes back to tell the caller to strike; the
    // call itself enters no attack state.
    EXPECT_TRUE(patrol.run_out(base, t, true, true));
    EXPECT_EQ(base->state, "walk");
    EXPECT_DOUBLE_EQ(t->get_wait_time(), 2.0);
    EXPECT_FALSE(patrol.run_out(base, t, false, false));
    EXPECT_EQ(base->state, "walk") << "with its patrol off it only restarts";
    EXPECT_GE(t->get_wait_time(), 1.0);
    EXPECT_LT(t->get_wait_time(), 2.5);
    // Patrol on and no strike: now the state changes, from walk to idle.
    EXPECT_FALSE(patrol.run_out(base, t, true, false));
    EXPECT_EQ(base->state, "idle");
}

TEST_F(PatrolKitTest, TwoTimersHandTheEnemyToEachOtherInWholeSeconds) {
    eng::Timer* walk = timer("TimerWalkToIdle");
    eng::Timer* idle = timer("TimerIdleToWalk");
    const kit::TwoTimerPatrol patrol;
    // The first walk lasts 1 or 2 s, while the later ones, drawn as an idle ends, run from 1 to 6
    // s.
    patrol.start(base, walk);
    EXPECT_EQ(base->state, "walk");
    EXPECT_TRUE(walk->get_wait_time() == 1.0 || walk->get_wait_time() == 2.0) << walk->get_wait_time();
    std::set<double> walks, idles;
    std::set<int64_t> sides;
    // The handlers are called directly, so no time passes. The rounds must be many enough for each
    // value to turn up: if the six walk lengths are equally likely, 60 draws miss one of them
    // about once in 10,000 runs.
    for (int i = 0; i < 60; ++i) {
        patrol.walk_ended(base, idle, false);
        EXPECT_EQ(base->state, "idle");
        idles.insert(idle->get_wait_time());
        patrol.idle_ended(base, walk, false, false);
        EXPECT_EQ(base->state, "walk");
        walks.insert(walk->get_wait_time());
        sides.insert(base->facing);
    }
    // Comparing whole sets checks both ways: a missing length fails, and so does a stray one such
    // as 1.5.
    EXPECT_EQ(idles, (std::set<double>{1, 2}));
    EXPECT_EQ(walks, (std::set<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sides, (std::set<int64_t>{-1, 1}));
}

TEST_F(PatrolKitTest, TwoTimersStrikeAtEitherRunOutAndKeepAnAttackGoing) {
    heroine_at({-100, 0});
    eng::Timer* walk = timer("TimerWalkToIdle");
    eng::Timer* idle = timer("TimerIdleToWalk");
    const kit::TwoTimerPatrol patrol;
    base->state = "walk";
    patrol.walk_ended(base, idle, true);
    EXPECT_EQ(base->state, "attack");
    EXPECT_FALSE(idle->is_stopped()) << "the other timer starts all the same";
    patrol.walk_ended(base, idle, false);
    EXPECT_EQ(base->state, "attack") << "an attack is not cut short";
    // No strike this time, but she was sensed. The handler still turns the enemy and starts the
    // walk timer; only the change to walk is left out, because an attack is going on.
    patrol.idle_ended(base, walk, false, true);
    EXPECT_EQ(base->state, "attack");
    EXPECT_EQ(base->facing, -1) << "it saw her: it faces her, not a random side";
    EXPECT_FALSE(walk->is_stopped());
}

TEST_F(PatrolKitTest, StopAndLookStopsAWalkerWaitsThenStartsTheNextWalkAndTheMembersStep) {
    heroine_at({-100, 0});
    eng::Timer* direction = timer("TimerChangeDirection");
    eng::Timer* idle = timer("TimerIdle");
    // The first pair bounds the wait in idle, the second pair the walk that follows.
    const kit::StopAndLook look{1.0, 2.5, 4.0, 7.0};
    base->state = "walk";
    int thens = 0;
    // The step passed in runs when the idle timer ends, not during this call, and it is this step
    // that calls walk_on to set the enemy walking again.
    look.run_out(base, direction, idle, true, [&] { ++thens; look.walk_on(base); });
    EXPECT_EQ(base->state, "idle");
    EXPECT_EQ(base->facing, -1) << "it sensed her";
    EXPECT_GE(idle->get_time_left(), 1.0);
    EXPECT_LT(idle->get_time_left(), 2.5);
    EXPECT_TRUE(direction->is_stopped());
    EXPECT_EQ(thens, 0);
    step_until([&] { return idle->is_stopped(); }, 200);
    EXPECT_EQ(thens, 1);
    EXPECT_EQ(base->state, "walk");
    // A little under the 4.0 s minimum, since the new timer may already have counted down for a
    // step when it is read.
    EXPECT_GE(direction->get_time_left(), 3.9);
    EXPECT_LT(direction->get_time_left(), 7.0);
}

TEST_F(PatrolKitTest, StopAndLookGoesOnThroughAnAttackAndDiesWithItsEnemy) {
    eng::Timer* direction = timer("TimerChangeDirection");
    eng::Timer* idle = timer("TimerIdle");
    const kit::StopAndLook look;
    base->state = "attack";
    int thens = 0;
    look.run_out(base, direction, idle, false, [&] { ++thens; look.walk_on(base); });
    EXPECT_EQ(base->state, "attack");
    step_until([&] { return idle->is_stopped(); }, 200);
    EXPECT_EQ(thens, 1);
    EXPECT_EQ(base->state, "attack") << "walking on is for a standing enemy";
    // walk_on left the attack alone but started the direction timer all the same, so the patrol's
    // cycle does not stall.
    EXPECT_FALSE(direction->is_stopped());

    // Starts a second wait and frees the enemy before it ends. The count must stay at the 1 left
    // by the first wait; nothing of the probe is read after the free.
    look.run_out(base, direction, idle, false, [&] { ++thens; });
    probe->free();
    frames(200);
    EXPECT_EQ(thens, 1) << "a freed enemy's wait never ends";
}

TEST_F(PatrolKitTest, StartPatrolSetsOffFromStandingAndStandsFromAnythingElse) {
    eng::Timer* wait = timer("TimerPatrolWait");
    const kit::StartPatrol patrol{1.0, 3.0};
    std::set<int64_t> sides;
    // The state goes back to idle each round, as a start from walk would stand the enemy still.
    // Forty rounds make it all but certain that both random sides come up.
    for (int i = 0; i < 40; ++i) {
        base->state = "idle";
        patrol.start(base, wait);
        EXPECT_EQ(base->state, "walk");
        sides.insert(base->facing);
        EXPECT_GE(wait->get_wait_time(), 1.0);
        EXPECT_LT(wait->get_wait_time(), 3.0);
    }
    EXPECT_EQ(sides, (std::set<int64_t>{-1, 1}));
    for (const char* from : {"walk", "attack", "pre-atk"}) {
        base->state = from;
        patrol.start(base, wait);
        EXPECT_EQ(base->state, "idle") << from;
    }
}

struct ReturnCase {
    const char* state;
    bool sees;
    kit::ReturnToPatrol::Then then;
};

class ReturnToPatrolTest : public PatrolKitTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnToPatrolTest, AttacksWhatItSeesAndPatrolsWhenItLostHer) {
    const ReturnCase& c = GetParam();
    // The first set holds the states it may attack from when it sees her, the second those it
    // leaves for its patrol when it does not.
    const kit::ReturnToPatrol back{kit::PASSIVE, {"pre-atk", "attack"}};
    base->state = c.state;
    EXPECT_EQ(back.decide(base, c.sees), c.then);
}

using Then = kit::ReturnToPatrol::Then;
// "walk" with her in sight gives ATTACK and "attack" without her gives PATROL. "pre-atk" with her
// in sight gives NOTHING: the attack is already under way.
INSTANTIATE_TEST_SUITE_P(Cases, ReturnToPatrolTest,
                         ::testing::Values(ReturnCase{"walk", true, Then::ATTACK}, ReturnCase{"idle", false, Then::NOTHING},
                                           ReturnCase{"attack", false, Then::PATROL}, ReturnCase{"pre-atk", true, Then::NOTHING},
                                           ReturnCase{"dead", false, Then::NOTHING}),
                         [](const ::testing::TestParamInfo<ReturnCase>& tp) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "pre-atk" seeing her becomes "pre_atk_seeing".
                             std::string s = tp.param.state;
                             for (char& ch : s)
                                 if (ch == '-') ch = '_';
                             return s + (tp.param.sees ? "_seeing" : "_blind");
                         });

} // namespace
} // namespace qv::test
