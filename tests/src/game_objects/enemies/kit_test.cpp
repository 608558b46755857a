// The common enemy behaviours of the kit, each on a bare enemy whose physics step the test
// writes: gravity fall and its speeds by state, the turns, random patrol, sight attack, the
// attack timer's gate and retry, spawning into the room, screen wake, sound gating, death stop
// and hit push.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/patrol.hpp"
#include "src/game_objects/enemies/kit/reactions.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"
#include "src/game_objects/enemies_weapons/stand_in_attack.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {

// An enemy body whose physics step is whatever the test gives it.
class KitProbe : public EnemyBody {
    ENG_CLASS(KitProbe, EnemyBody)
public:
    // Holds the test's physics step. Left empty, it makes the step do nothing, so tests that call
    // a kit helper directly see only what that helper did. A lambda that captures by reference
    // must not be run after the captured object is gone.
    std::function<void(KitProbe&, double)> tick;
    KitProbe() : EnemyBody(300, 50) {}
    static void bind_members(eng::ClassBinder<KitProbe>&) {}
    void _physics_process(double delta) override {
        // Calling an empty std::function throws, so the check is what lets a probe live in the
        // room without a step.
        if (tick) tick(*this, delta);
    }
};
ENG_REGISTER_CLASS(KitProbe);

namespace {

// The numbers are factors on the body's own speed of 50: walk gives 50, run 100, idle 0 and hop 25
// px/s, signed by the facing. The fourth value on hop limits it to the floor. A state that is not
// listed, such as attack, leaves the horizontal velocity as it was.
constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"run", 2.0}, {"idle", 0.0}, {"hop", 0.5, true}};
// Stands at namespace scope together with its table, so the step lambdas can use it without
// capturing anything.
const kit::GroundMover MOVER{SPEEDS};

// Builds the bare enemy and keeps its component in base. A further call to probe() overwrites
// base, so after several calls base belongs to the latest body.
class KitTest : public EnemyRoomTest {
protected:
    // A 12 x 20 body with its component, at `at` (feet), facing right.
    KitProbe* probe(eng::Vector2 at = {0, 0}) {
        auto* p = new KitProbe();
        p->set_name("Probe");
        p->set_position(at);
        p->set_collision_layer(512);
        p->set_collision_mask(TERRAIN_LAYER);
        auto* cs = new eng::CollisionShape2D();
        auto shape = eng::Ref<eng::RectangleShape2D>::make();
        shape->set_extents({6, 10});
        cs->set_shape(shape);
        // Extents are half sizes, so the box is 12 wide and 20 high. Moving it up by its half
        // height of 10 puts its lower edge at the body's origin, which is why a body at y = 0
        // stands on a floor at 0.
        cs->set_position({0, -10});
        p->add_child(cs);
        base = instance_as<EnemyBase>(EnemyBase::SCENE);
        // Must be set before the body enters the tree, as ready runs then. Otherwise a heroine
        // placed earlier on the left could turn the enemy before the test starts, and the tests
        // that count on an initial facing of 1 would fail.
        base->auto_facing_on_ready = false;
        p->add_child(base);
        scenario->add_child(p);
        return p;
    }
    eng::Timer* timer(eng::Node* owner, const char* name) {
        auto* t = new eng::Timer();
        t->set_name(name);
        // The timer is left stopped and without a period; the kit helpers are expected to set
        // both. Being one-shot, it stays stopped after it fires until something starts it again.
        t->set_one_shot(true);
        owner->add_child(t);
        return t;
    }
    EnemyBase* base = nullptr;
};

// --- gravity fall

struct SpeedCase {
    const char* state;
    bool in_air;
    // The velocity put in before the call. It is 7 because no listed state yields that speed, so a
    // result of 7 can only mean that the mover kept its hands off.
    double before;
    double after;
};

class GroundMoverSpeedTest : public KitTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(GroundMoverSpeedTest, SetsTheHorizontalVelocityByState) {
    const SpeedCase& c = GetParam();
    if (!c.in_air) floor_at(0);
    KitProbe* p = probe({0, c.in_air ? -100.0 : 0.0});
    p->tick = [](KitProbe& k, double d) { MOVER.fall_and_slide(k, d); };
    // The floor contact is known only after the body has slid, so the steps must come before the
    // assertion and before set_horizontal, which depends on it for hop. In the air case two steps
    // of falling from 100 px up come nowhere near a landing.
    frames(2);
    ASSERT_EQ(p->is_on_floor(), !c.in_air);
    // Turning left makes the expected speeds negative, which proves that the facing enters the
    // result: run gives 50 * 2 * -1 = -100, even in the air, since it lacks hop's floor limit.
    base->change_direction("-1");
    base->state = c.state;
    p->velocity.x = c.before;
    MOVER.set_horizontal(*p);
    EXPECT_DOUBLE_EQ(p->velocity.x, c.after);
}

INSTANTIATE_TEST_SUITE_P(States, GroundMoverSpeedTest,
                         ::testing::Values(SpeedCase{"walk", false, 7, -50}, SpeedCase{"run", true, 7, -100},
                                           SpeedCase{"idle", false, 7, 0}, SpeedCase{"attack", false, 7, 7},
                                           SpeedCase{"hop", false, 7, -25}, SpeedCase{"hop", true, 7, 7}),
                         [](const ::testing::TestParamInfo<SpeedCase>& tp) {
                             // The suffix is needed as well as the state, because hop appears
                             // twice and gtest demands unique names within a suite.
                             return std::string(tp.param.state) + (tp.param.in_air ? "_in_the_air" : "_on_the_floor");
                         });

TEST_F(KitTest, GravityPullsUntilTheFloorTakesTheFallAway) {
    floor_at(0);
    KitProbe* p = probe({0, -40});
    p->tick = [](KitProbe& k, double d) { MOVER.fall_and_slide(k, d); };
    frames(1);
    EXPECT_NEAR(p->velocity.y, 300.0 * FRAME, 1e-9);
    ASSERT_TRUE(step_until([&] { return p->is_on_floor(); }, 120));
    // Falling 40 px at 300 px/s² builds up about 155 px/s (the root of 2 * 300 * 40). A limit of
    // two steps' worth of gravity is far below that, so a landing that kept its fall speed would
    // fail here.
    EXPECT_LT(p->velocity.y, 300.0 * FRAME * 2) << "landing cancels the fall";
    EXPECT_NEAR(p->get_position().y, 0.0, 0.5);
}

TEST_F(KitTest, ASnapHugsASlopeGoingDownWhereAPlainSlideLeavesIt) {
    for (double snap : {0.0, 8.0}) {
        SCOPED_TRACE(snap);
        box(eng::Rect2(-200, 0, 200, 32));
        add_polygon(scenario, {{0, 0}, {60, 30}, {0, 30}});
        box(eng::Rect2(0, 30, 400, 32));
        KitProbe* p = probe({-20, 0});
        // The snap length is the one thing that differs between the passes. Running at 100 px/s
        // down a slope of 30 in 60 needs 50 px/s downward, which one step of gravity from rest
        // does not supply, so without a snap the body leaves the ground for a while.
        const kit::GroundMover mover{SPEEDS, snap};
        p->tick = [&mover](KitProbe& k, double d) { mover.step(k, d); };
        frames(5);
        base->state = "run"; // 100 px/s down a 26-degree slope
        int airborne = 0;
        for (int i = 0; i < 40; ++i) {
            frames(1);
            airborne += !p->is_on_floor();
        }
        if (snap > 0) EXPECT_EQ(airborne, 0);
        else EXPECT_GT(airborne, 0);
        for (eng::Node* c : scenario->get_children())
            if (c != camera) c->queue_free();
        // Lets the queued deletions happen before the next pass builds the same ground again. The
        // step lambda refers to this pass's mover, so the probe also has to be gone before the
        // loop body ends and destroys it.
        frames(1);
    }
}

// --- turns

struct WallCase {
    const char* name;
    kit::TurnRule rule;
    const char* state;
    bool on_floor;
    bool turns;
};

class WallTurnTest : public KitTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTurnTest, TurnsBackAtAWallWhenTheRuleAllows) {
    const WallCase& c = GetParam();
    if (c.on_floor) floor_at(0);
    wall_at(20, 400);
    // The right edge starts at 10 + 6 = 16, a few pixels short of the wall, so ten frames at 60
    // px/s are enough to reach it. The airborne cases start 100 px up and have no floor beneath
    // them.
    KitProbe* p = probe({10, c.on_floor ? 0.0 : -100.0});
    const kit::TurnRule rule = c.rule;
    p->tick = [rule](KitProbe& k, double d) {
        // Written afresh in each step, because sliding into the wall takes the speed away. It
        // stays at +60 after the turn too, so the body goes on pressing the wall, and the final
        // check also demands that the repeated calls do not flip the facing back.
        k.velocity.x = 60;
        kit::GroundMover{}.fall_and_slide(k, d);
        // Comes after the slide, which is what finds this step's wall and floor contacts.
        kit::wall_turn(k, rule);
    };
    base->state = c.state;
    frames(10);
    EXPECT_EQ(base->facing, c.turns ? -1 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WallTurnTest,
    ::testing::Values(WallCase{"walking_on_floor", kit::WALKING_ON_FLOOR, "walk", true, true},
                      WallCase{"walking_in_the_air", kit::WALKING_ON_FLOOR, "walk", false, false},
                      WallCase{"attacking_on_floor", kit::WALKING_ON_FLOOR, "attack", true, false},
                      WallCase{"any_state_in_the_air", kit::ALWAYS, "attack", false, true}),
    [](const ::testing::TestParamInfo<WallCase>& tp) { return std::string(tp.param.name); });

TEST_F(KitTest, ALedgeTurnComesOnlyOnceTheSensorHoldsNoFloorAtAll) {
    floor_at(0, -400, 10);
    floor_at(0, 10, 400); // a second body right after the first: no ledge
    KitProbe* p = probe({0, 0});
    auto* sensor = add_area<Area2DCast>(p, {8, 2}, "DetectNoFloor", {2, 2});
    sensor->detect = Area2DCast::BODY;
    sensor->set_collision_mask(TERRAIN_LAYER);
    frames(2);
    base->state = "walk";
    for (double x : {0.0, 8.0, 16.0}) {
        p->set_position({x, 0});
        frames(1);
        EXPECT_FALSE(kit::ledge_turn(*p, sensor, kit::WALKING_ON_FLOOR)) << x;
    }
    EXPECT_FALSE(kit::ledge_turn(*p, nullptr, kit::WALKING_ON_FLOOR)) << "a missing sensor turns nobody";
    p->set_position({500, -300});
    frames(1);
    EXPECT_FALSE(kit::ledge_turn(*p, sensor, kit::WALKING_ON_FLOOR)) << "not on the floor";
    // Same place and same sensor as in the check before, with only the rule changed. The earlier
    // calls returned false, so the facing of -1 below is the work of this call.
    EXPECT_TRUE(kit::ledge_turn(*p, sensor, kit::ALWAYS));
    EXPECT_EQ(base->facing, -1);
}

TEST_F(KitTest, FacesThePlayerOnlyInTheGivenStates) {
    heroine_at({-100, 0});
    probe();
    base->state = "attack";
    EXPECT_FALSE(kit::face_player(base, kit::PASSIVE));
    EXPECT_EQ(base->facing, 1);
    base->state = "walk";
    EXPECT_TRUE(kit::face_player(base, kit::PASSIVE));
    EXPECT_EQ(base->facing, -1);
    EXPECT_FALSE(kit::face_player(nullptr, kit::PASSIVE));
}

// --- random patrol

TEST_F(KitTest, RandomPatrolAlternatesWithRandomFacingsAndPeriods) {
    KitProbe* p = probe();
    eng::Timer* t = timer(p, "TimerPatrol");
    const kit::RandomPatrol patrol{1.0, 2.5};
    base->state = "walk";
    std::set<int64_t> facings_seen;
    // Starting from walk, 40 calls enter idle 20 times, and the facing is sampled at those
    // moments. If both sides are equally likely, the chance of seeing just one of them is about
    // two in a million. No time passes between calls, so a turn bound by the cool-down would show
    // up as a facing that is stuck.
    for (int i = 0; i < 40; ++i) {
        const std::string before = base->state;
        patrol.change(base, t, false);
        EXPECT_EQ(base->state, before == "walk" ? "idle" : "walk");
        EXPECT_GE(t->get_wait_time(), 1.0);
        EXPECT_LT(t->get_wait_time(), 2.5);
        // The timer is one-shot, so a change that did not start it again would end the patrol
        // after a single period.
        EXPECT_FALSE(t->is_stopped());
        if (base->state == "idle") facings_seen.insert(base->facing);
    }
    EXPECT_EQ(facings_seen, (std::set<int64_t>{-1, 1})) << "both sides, free of the cool-down";
}

TEST_F(KitTest, RandomPatrolFacesAPlayerItSeesAndLeavesOtherStatesAlone) {
    heroine_at({-100, 0});
    KitProbe* p = probe();
    eng::Timer* t = timer(p, "TimerPatrol");
    const kit::RandomPatrol patrol{3.0, 4.0};
    base->state = "walk";
    patrol.change(base, t, true);
    EXPECT_EQ(base->facing, -1);
    EXPECT_EQ(base->state, "idle");
    base->state = "attack";
    patrol.change(base, t, false);
    EXPECT_EQ(base->state, "attack");
    EXPECT_GE(t->get_time_left(), 3.0) << "the timer goes on";
}

// --- attacks

TEST_F(KitTest, SightAttackStopsFacesAndAttacksOnlyWhilePassive) {
    heroine_at({-100, 0});
    KitProbe* p = probe();
    const kit::SightAttack sight{kit::PASSIVE, "slash"};
    base->state = "jump";
    p->velocity.x = 40;
    EXPECT_FALSE(sight.trigger(*p));
    EXPECT_EQ(p->velocity.x, 40);
    base->state = "walk";
    EXPECT_TRUE(sight.trigger(*p));
    // The stop has to come from the trigger itself: a mover leaves the velocity alone in states
    // missing from its table, so the enemy would otherwise glide on through its attack.
    EXPECT_EQ(p->velocity.x, 0);
    EXPECT_EQ(base->facing, -1);
    EXPECT_EQ(base->state, "slash");
}

TEST_F(KitTest, TheAttackTimerWaitsForThePassiveOnScreenEnemyAndRetriesMeanwhile) {
    KitProbe* p = probe();
    eng::Timer* t = timer(p, "TimerMakeAtk");
    // After the allowed states come the retry delay of 0.5 s and the range for the next attack,
    // from 2.0 up to but not including 3.0 s. A refused check starts the short delay; rearm draws
    // from the range.
    const kit::AttackTimer attack{kit::PASSIVE, 0.5, 2.0, 3.0};
    base->state = "idle";
    EXPECT_FALSE(attack.ready(base, t, false));
    EXPECT_DOUBLE_EQ(t->get_time_left(), 0.5) << "off screen: again soon";
    base->state = "attack";
    EXPECT_FALSE(attack.ready(base, t, true));
    EXPECT_DOUBLE_EQ(t->get_time_left(), 0.5);
    base->state = "walk";
    // Stopped by hand, since the refused check above left it running. Only then does the stopped
    // timer after a successful check show that ready() did not start it.
    t->stop();
    EXPECT_TRUE(attack.ready(base, t, true));
    EXPECT_TRUE(t->is_stopped()) << "the attack's end starts it again";
    attack.rearm(t);
    EXPECT_GE(t->get_time_left(), 2.0);
    EXPECT_LT(t->get_time_left(), 3.0);
}

TEST_F(KitTest, SpawnIntoTheRoomPlacesAtTheMarkerWithTheFacingAtTheFramesEndOrAtOnce) {
    KitProbe* p = probe({30, 0});
    auto* marker = new eng::Node2D();
    marker->set_name("Position2DWeapon");
    marker->set_position({12, -8});
    p->add_child(marker);
    base->change_direction("-1");
    eng::Ref<eng::PackedScene> slot;
    const kit::Spawn deferred{"src/game_objects/enemies_weapons/bone", "direction"};
    // The deferred spawn hands back the new node at once, though it joins the room only at the
    // frame's end. The callback's field is therefore already set when the node enters the tree.
    auto* later = dynamic_cast<StandInAttack*>(kit::spawn_into_room(base, slot, deferred, marker, true, [](eng::Node& n) {
        n.set("target_position", eng::Vector2(100, 0));
    }));
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->is_inside_tree()) << "until the frame's end";
    kit::Spawn at_once = deferred;
    at_once.deferred = false;
    auto* now = dynamic_cast<StandInAttack*>(kit::spawn_into_room(base, slot, at_once, marker));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->get_parent(), scenario);
    // The body's position plus the marker's local offset: (30, 0) + (12, -8) = (42, -8).
    EXPECT_EQ(now->get_global_position(), eng::Vector2(42, -8));
    frames(1);
    EXPECT_EQ(later->get_parent(), scenario);
    EXPECT_TRUE(later->was_added_deferred());
    EXPECT_FALSE(now->was_added_deferred());
    eng::Dictionary expected;
    expected.set("direction", -1);
    expected.set("target_position", eng::Vector2(100, 0));
    // Compares the whole dictionary, so a field set beyond the facing and the callback's own would
    // fail as well. The facing arrives as the number -1, not as the text given to
    // change_direction.
    EXPECT_EQ(later->get_fields_set(), expected);
}

TEST_F(KitTest, AGatedSpawnWaitsForAnOnScreenEnemyAndAStandingPlayer) {
    probe();
    eng::Ref<eng::PackedScene> slot;
    const kit::Spawn throw_bone{"src/game_objects/enemies_weapons/bone", "direction", true, true};
    // The three calls change one condition at a time: healthy but off screen, on screen with 0 hit
    // points, then on screen with 1, the least that counts as standing. They also pass no marker,
    // which a spawn accepts.
    data().set("player_hp_now", 10);
    EXPECT_EQ(kit::spawn_into_room(base, slot, throw_bone, nullptr, false), nullptr) << "off screen";
    data().set("player_hp_now", 0);
    EXPECT_EQ(kit::spawn_into_room(base, slot, throw_bone, nullptr, true), nullptr) << "she is down";
    data().set("player_hp_now", 1);
    EXPECT_NE(kit::spawn_into_room(base, slot, throw_bone, nullptr, true), nullptr);
    // Gives the spawn that waits for the frame's end its chance to join the room, so the tree owns
    // it when the test is torn down.
    frames(1);
}

// --- screen

TEST_F(KitTest, ScreenWakeFacesThePlayerWakesTheIdleAndSendsTheMovingBack) {
    heroine_at({-100, 0});
    probe();
    // The first state is the one an idle enemy wakes into. The list names the states that fall
    // back to idle on leaving the screen; attack is not in it, so an attack under way survives the
    // exit.
    const kit::ScreenWake wake{"run", {"run"}};
    base->state = "idle";
    wake.entered(base);
    EXPECT_EQ(base->facing, -1);
    EXPECT_EQ(base->state, "run");
    wake.exited(base);
    EXPECT_EQ(base->state, "idle");
    base->state = "attack";
    wake.exited(base);
    EXPECT_EQ(base->state, "attack");
}

TEST_F(KitTest, ASoundOfItsOwnIsHeardOnlyOnScreen) {
    KitProbe* p = probe();
    auto* notifier = new eng::VisibilityNotifier2D();
    notifier->set_name("VisibilityNotifier2D");
    p->add_child(notifier);
    frames(1);
    kit::play_on_screen(notifier, "roar_hound");
    EXPECT_EQ(played("roar_hound"), 1u);
    p->set_position({1000, 0});
    // The notifier learns of the move with the next frame, so asking right after set_position
    // could still find it on screen.
    frames(1);
    kit::play_on_screen(notifier, "roar_hound");
    kit::play_on_screen(nullptr, "roar_hound");
    EXPECT_EQ(played("roar_hound"), 1u);
}

// --- reactions

TEST_F(KitTest, DeathStopHaltsTheBodyItsTimersAndItsTrailButNotItsComponent) {
    KitProbe* p = probe();
    eng::Timer* patrol = timer(p, "TimerPatrol");
    auto* trail = instance_as<GhostTrail>("src/game_objects/vfx/ghost_trail");
    p->add_child(trail);
    patrol->start(3);
    trail->start_trail();
    // This timer belongs to the component, unlike TimerPatrol, which hangs directly on the body.
    // Both are running when the stop is applied, so the checks below show that it tells them
    // apart.
    base->get_node_as<eng::Timer>("TimerChangeDirCoolDown")->start();
    p->velocity = {80, 30};
    kit::DeathStop{}.apply(*p);
    EXPECT_EQ(p->velocity, eng::Vector2(0, 30)) << "gravity still applies";
    EXPECT_TRUE(patrol->is_stopped());
    EXPECT_FALSE(trail->is_running());
    EXPECT_FALSE(base->get_node_as<eng::Timer>("TimerChangeDirCoolDown")->is_stopped());
    kit::DeathStop{true, kit::DeathStop::Trail::START}.apply(*p);
    EXPECT_TRUE(trail->is_running());
}

TEST_F(KitTest, AHitPushesAFlyerAwayFromTheAttackForItsTime) {
    KitProbe* p = probe({50, -50});
    eng::Timer* push_timer = timer(p, "TimerPush");
    auto* from = new eng::Node2D();
    from->set_name("Whip");
    from->set_position({20, -10});
    scenario->add_child(from);
    const kit::HitPush push;
    for (int i = 0; i < 20; ++i) {
        push.push(*p, from, push_timer);
        // From the whip at (20, -10) to the body at (50, -50) is (30, -40), 50 long, so the push
        // is (0.6, -0.8) * 100 = (60, -80). The vertical part may stray by 30 either way, from
        // -110 to -50, hence the repeated pushes. No frame passes between them, so the direction
        // stays the same.
        const eng::Vector2 away = eng::Vector2(30, -40).normalized() * 100.0;
        EXPECT_DOUBLE_EQ(p->velocity.x, away.x);
        EXPECT_LE(std::abs(p->velocity.y - away.y), 30.0);
    }
    EXPECT_DOUBLE_EQ(push_timer->get_time_left(), 0.5);
    push.end(*p);
    EXPECT_EQ(p->velocity, eng::Vector2());
}

} // namespace
} // namespace qv::test
