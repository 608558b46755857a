// The enemy component on a hand-built enemy: start-up before the root's own ready logic, state
// changes (refused, forced, replays, the "dead" lock and direct writes), animation players and
// trees, turns by their table with the cool-down and the mirror, the player queries, the death
// hook and its order, content faults in its paths, late calls and freed enemies; and that it
// offers what the test fake stands in for.

#include "src/game_objects/enemies/enemy_base.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/task.hpp"
#include "engine/scene/animation.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/animation_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"
#include "tests/support/fake_enemies.hpp"

namespace qv::test {

// An enemy root that records what it saw: at its ready step, at its own defeat reaction, and
// from listeners of the component.
class ProbeEnemy : public eng::Node2D {
    ENG_CLASS(ProbeEnemy, eng::Node2D)
public:
    eng::Vector2 direction{1, 0};
    bool own_final_state = false;
    std::vector<std::string> events;

    // make_enemy connects the hurt box's signal to the reaction by its string name, so the method
    // has to be bound here under exactly that name.
    static void bind_members(eng::ClassBinder<ProbeEnemy>& b) {
        b.property("direction", &ProbeEnemy::direction);
        b.method("_on_HurtboxEnemy_defeated", &ProbeEnemy::_on_HurtboxEnemy_defeated);
    }
    EnemyBase* base() const { return get_node_as<EnemyBase>("EnemyBase"); }
    // Records what the component has already done by the time the root's ready step runs, then
    // sets its first state. The force matters: the component's state is "idle" already, so an
    // unforced call would be refused, with no animation and no state_changed.
    void _ready() override {
        EnemyBase* b = base();
        events.push_back(std::string("ready in group: ") + (is_in_group("enemies") ? "yes" : "no"));
        events.push_back(std::string("ready facing node: ") + (b && b->get_node_facing() ? "yes" : "no"));
        if (b) b->change_state("idle", true);
    }
    void _on_HurtboxEnemy_defeated() {
        events.push_back("own defeat reaction");
        // Without the flag the reaction only leaves its event, and the state is left for the
        // component's hook to set.
        if (!own_final_state) return;
        // An explosion of its own, then locked.
        base()->change_state("explode");
        // Written directly so that the "dead" animation does not replace "explode". The order
        // matters: with "dead" written first, the lock would refuse the change to "explode". The
        // component's hook runs after this and finds the state locked.
        base()->state = "dead";
    }
};
ENG_REGISTER_CLASS(ProbeEnemy);

namespace {

// The length is in seconds. Without the loop flag the animation ends by itself, which the replay
// test needs for "walk".
eng::Ref<eng::Animation> animation(double length, bool loop = false) {
    auto a = eng::Ref<eng::Animation>::make();
    a->set_length(length);
    a->set_loop(loop);
    return a;
}

// How the hand-built enemy is set up.
struct Options {
    // When false, the enemy keeps facing right (1) after its start-up, so a test about turns
    // begins from a known facing wherever the heroine stands.
    bool auto_facing = true;
    bool auto_dead = true;
    // The paths start from the component, which is a child of the enemy root, so "../" leads to
    // its siblings.
    const char* node_facing = "../Sprite";
    const char* anim_player = "../AnimationPlayer";
    const char* hurtbox = "../HurtboxEnemy";
    bool tree = false; // an animation tree over the player instead
};

// The node pointers belong to the enemy made last: a second make_enemy in the same test overwrites
// them. The list of changes, however, collects the signals of each enemy made.
class EnemyBaseTest : public EnemyRoomTest {
protected:
    // The enemy at `at`: its component from the component's scene, a mirrored sprite (scale 2),
    // an animation player with "idle", "walk" (0.5 s, once), "explode" and "dead", and a hurt box.
    ProbeEnemy* make_enemy(eng::Vector2 at = {60, 0}, const Options& o = {}) {
        // The enemy is put together outside the tree and enters the room in one step at the end,
        // so the component's start-up finds its fields set and its siblings in place.
        auto* e = new ProbeEnemy();
        e->set_name("Probe");
        e->set_position(at);
        auto* b = instance_as<EnemyBase>(EnemyBase::SCENE);
        b->auto_facing_on_ready = o.auto_facing;
        b->auto_dead_state = o.auto_dead;
        b->node_facing = o.node_facing;
        // With a tree, the component is pointed at the tree and the anim_player option is ignored.
        // The player still exists, because the tree plays through it.
        b->anim_player = o.tree ? "../AnimationTree" : o.anim_player;
        b->hurtbox = o.hurtbox;
        e->add_child(b);
        sprite = new eng::Node2D();
        sprite->set_name("Sprite");
        // A scale other than 1 shows that turning changes only the sign: facing left has to give
        // -2, not -1.
        sprite->set_scale({2, 1});
        e->add_child(sprite);
        anim = new eng::AnimationPlayer();
        anim->set_name("AnimationPlayer");
        anim->add_animation("idle", animation(1.0, true));
        anim->add_animation("walk", animation(0.5));
        anim->add_animation("explode", animation(0.4));
        anim->add_animation("dead", animation(0.6));
        e->add_child(anim);
        if (o.tree) {
            auto* t = new eng::AnimationTree();
            t->set_name("AnimationTree");
            t->set("anim_player", "../AnimationPlayer");
            t->set("states", eng::Array{"idle", "walk", "explode", "dead"});
            eng::Array tr;
            // The only transition of the tree. From "idle" the state "walk" can be travelled to,
            // while "explode" has no route and can only be started directly.
            tr.push_back(eng::Array{"idle", "walk", "at_end", false});
            t->set("transitions", tr);
            t->set_active(true);
            e->add_child(t);
            anim_tree = t;
        }
        hurt = instance_as<HurtboxEnemy>("src/game_objects/hit_hurt_boxes/hurtbox_enemy");
        hurt->identifier = "zombie";
        add_box_shape(hurt);
        e->add_child(hurt);
        // As a scene file wires it: before the component's own hook.
        hurt->connect("defeated", e, "_on_HurtboxEnemy_defeated");
        // Connected before the enemy enters the room, so the "idle" forced in the root's ready
        // step is already the first entry. Tests that count later changes clear the list first or
        // expect that entry.
        b->connect("state_changed", eng::Callable::from_function(b, [this](std::span<const eng::Value> args) {
                       changes.push_back(args[0].to_string());
                       return eng::Value();
                   }));
        scenario->add_child(e);
        return e;
    }
    // One hit point is left, so a single whip hit defeats the enemy. It lowers the hit points of
    // the hurt box made last, so the enemy passed in has to be the one made last.
    void kill(ProbeEnemy* e) {
        hurt->hp_now = 1;
        strike("whip_a", e);
    }
    eng::Timer* cooldown(EnemyBase* b) { return b->get_node_as<eng::Timer>("TimerChangeDirCoolDown"); }

    eng::Node2D* sprite = nullptr;
    eng::AnimationPlayer* anim = nullptr;
    eng::AnimationTree* anim_tree = nullptr;
    HurtboxEnemy* hurt = nullptr;
    std::vector<std::string> changes;
};

// --- start-up

TEST_F(EnemyBaseTest, StartUpIsDoneBeforeTheRootsOwnReadyLogic) {
    ProbeEnemy* e = make_enemy();
    EXPECT_EQ(e->events, (std::vector<std::string>{"ready in group: yes", "ready facing node: yes"}));
    EXPECT_EQ(e->base()->get_node_parent(), e);
    // The forced start state played its animation even though it equals the initial "idle".
    EXPECT_EQ(anim->get_current_animation(), eng::StringName("idle"));
    EXPECT_EQ(changes, (std::vector<std::string>{"idle"}));
}

TEST_F(EnemyBaseTest, FirstRunOutOfTheFacingTimerTurnsToThePlayerOnlyWhenAsked) {
    // The heroine is left of both enemies (-100 against 60 and 100), so an automatic turn would
    // show as -1 on either one.
    heroine_at({-100, 0});
    ProbeEnemy* turned = make_enemy({60, 0});
    ProbeEnemy* kept = make_enemy({100, 0}, Options{.auto_facing = false});
    EXPECT_EQ(turned->base()->facing, 1) << "the enemy runs as its scene left it meanwhile";
    // The start-up waits for the facing timer, so right after entering the tree it is still
    // pending, although the ready step has already run.
    EXPECT_FALSE(turned->base()->is_started());
    seconds(0.2);
    EXPECT_TRUE(turned->base()->is_started());
    EXPECT_EQ(turned->base()->facing, -1);
    EXPECT_EQ(kept->base()->facing, 1);
    seconds(2);
    EXPECT_EQ(kept->base()->facing, 1) << "until its logic turns it";
}

// --- change_state

TEST_F(EnemyBaseTest, TheSameStateChangesNothingUnlessForcedAndAForcedOneReplaysAFinishedAnimation) {
    EnemyBase* b = make_enemy()->base();
    b->change_state("walk");
    // Six frames of 1/60 s are 0.1 s, well inside the 0.5 s of "walk", so the animation is still
    // running for the two calls that follow.
    frames(6);
    const double running = anim->get_current_animation_position();
    changes.clear();
    b->change_state("walk");
    EXPECT_TRUE(changes.empty());
    // A refused change leaves the previous state alone as well. A forced one does store the
    // current state, so after the next call both the state and the previous state are "walk".
    EXPECT_EQ(b->prev_state, "idle");

    b->change_state("walk", true);
    EXPECT_EQ(changes, (std::vector<std::string>{"walk"}));
    EXPECT_EQ(b->prev_state, "walk");
    EXPECT_GE(anim->get_current_animation_position(), running) << "a running animation runs on";

    // One second is twice the length of "walk", which does not loop, so it has surely ended.
    seconds(1);
    ASSERT_FALSE(anim->is_playing());
    b->change_state("walk", true);
    EXPECT_TRUE(anim->is_playing());
    EXPECT_LT(anim->get_current_animation_position(), 0.1) << "one that ended starts again";
}

TEST_F(EnemyBaseTest, DeadLocksEveryChangeUntilAnotherStateIsWrittenDirectly) {
    EnemyBase* b = make_enemy()->base();
    b->change_state("walk");
    changes.clear();
    // The previous state stays "idle", as the change to "walk" left it: only change_state moves
    // the current state into prev_state, a direct write does not.
    b->state = "dead"; // a boss locking itself: no animation, no signal
    EXPECT_EQ(b->prev_state, "idle");
    b->change_state("idle", true);
    EXPECT_EQ(b->state, "dead");
    EXPECT_TRUE(changes.empty());
    b->change_direction("1");
    // The enemy already faces right, so this call is the one that shows the refusal: without the
    // lock the facing would now be -1.
    b->change_direction("-1");
    EXPECT_EQ(b->facing, 1) << "no turn while dead";
    // The third argument forces the turn past the "dead" lock; the second is the use of the
    // cool-down.
    b->change_direction("-1", true, true);
    EXPECT_EQ(b->facing, -1) << "unless forced";

    // The lock is nothing more than the state's value, so writing another one lifts it. The next
    // change then stores this "idle" as the previous state.
    b->state = "idle";
    b->change_state("walk");
    EXPECT_EQ(b->state, "walk");
    EXPECT_EQ(b->prev_state, "idle");
    EXPECT_EQ(changes, (std::vector<std::string>{"walk"}));
}

TEST_F(EnemyBaseTest, WithoutAnAnimationOfThatNameTheStateChangesQuietly) {
    EnemyBase* b = make_enemy()->base();
    changes.clear();
    // Captured from here on, so what the enemy's start-up may log does not count against the
    // missing animation.
    eng::LogCapture log;
    b->change_state("hop");
    EXPECT_EQ(b->state, "hop");
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(anim->get_current_animation(), eng::StringName("idle"));
    EXPECT_TRUE(log.records().empty());
}

TEST_F(EnemyBaseTest, WithoutAnAnimatorStatesChangeWithoutSignals) {
    EnemyBase* b = make_enemy({60, 0}, Options{.anim_player = ""})->base();
    EXPECT_TRUE(changes.empty());
    b->change_state("walk");
    EXPECT_EQ(b->state, "walk");
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(anim->is_playing());
}

TEST_F(EnemyBaseTest, AnAnimationTreeTravelsOrStartsAndBothReport) {
    EnemyBase* b = make_enemy({60, 0}, Options{.tree = true})->base();
    ASSERT_TRUE(b->is_animation_tree());
    eng::AnimationNodeStateMachinePlayback* playback = anim_tree->get_playback();
    // The third argument asks for travelling along the transitions instead of starting the state
    // at once. The path lists only what is still ahead, so the current "idle" is not in it.
    b->change_state("walk", false, true);
    EXPECT_EQ(playback->get_travel_path(), (eng::Array{"walk"})) << "along the transitions, idle first";
    frames(1);
    b->change_state("explode");
    frames(1);
    EXPECT_EQ(playback->get_current_node(), eng::StringName("explode")) << "at once";
    EXPECT_EQ(changes, (std::vector<std::string>{"idle", "walk", "explode"}));
}

// --- change_direction

struct TurnCase {
    const char* name;
    const char* opt;
    bool use_cooldown;
    bool cooldown_running;
    double player_x; // the enemy stands at x = 60
    // 1 faces right and -1 left, the same values the sprite's scale and the root's direction are
    // built from.
    int64_t facing_before;
    int64_t facing_after;
    bool cooldown_restarted;
};

class EnemyTurnTest : public EnemyBaseTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(EnemyTurnTest, TurnsByItsTable) {
    const TurnCase& c = GetParam();
    heroine_at({c.player_x, 0});
    EnemyBase* b = make_enemy({60, 0}, Options{.auto_facing = false})->base();
    // An explicit side sets the starting facing without touching the cool-down, so the timer is
    // still as the scene left it when the case begins.
    b->change_direction(c.facing_before == 1 ? "1" : "-1");
    eng::Timer* t = cooldown(b);
    if (c.cooldown_running) {
        t->start(0.25);
        frames(6); // 0.15 s left
    }
    // Read just before the turn, so a timer that was left alone shows exactly the same value. In
    // "inverse_held" 0.25 s minus six frames leaves 0.15 s; the turn is refused and 0.15 s must
    // still be left.
    const double left = t->get_time_left();
    b->change_direction(c.opt, c.use_cooldown);
    EXPECT_EQ(b->facing, c.facing_after);
    if (c.cooldown_restarted) EXPECT_DOUBLE_EQ(t->get_time_left(), t->get_wait_time());
    else EXPECT_DOUBLE_EQ(t->get_time_left(), left);
    // Turned or not, the facing node shows the facing.
    EXPECT_DOUBLE_EQ(sprite->get_scale().x, 2.0 * double(c.facing_after));
}

// How the rows read: in "to_player_inverse" the player at -200 is left of 60, so facing him would
// be -1 and the inverse is 1. In "to_player_equal_x_faces_left" 60 is not greater than 60, so the
// result is -1. The explicit sides turn even while the cool-down runs and do not restart it, and
// an unknown option changes nothing. For "inverse" and the explicit sides the player's place has
// no effect.
INSTANTIATE_TEST_SUITE_P(
    Options, EnemyTurnTest,
    ::testing::Values(TurnCase{"inverse", "inverse", true, false, 0, 1, -1, true},
                      TurnCase{"inverse_held", "inverse", true, true, 0, 1, 1, false},
                      TurnCase{"inverse_without_cooldown", "inverse", false, true, 0, 1, -1, true},
                      TurnCase{"to_player_right", "to_player", true, false, 200, -1, 1, true},
                      TurnCase{"to_player_left", "to_player", true, false, -200, 1, -1, true},
                      TurnCase{"to_player_equal_x_faces_left", "to_player", true, false, 60, 1, -1, true},
                      TurnCase{"to_player_held", "to_player", true, true, -200, 1, 1, false},
                      TurnCase{"to_player_inverse", "to_player_inverse", true, false, -200, -1, 1, true},
                      TurnCase{"set_right", "1", true, true, 0, -1, 1, false},
                      TurnCase{"set_left", "-1", true, false, 0, 1, -1, false},
                      TurnCase{"unknown", "around", true, false, -200, 1, 1, false}),
    [](const ::testing::TestParamInfo<TurnCase>& tp) { return std::string(tp.param.name); });

TEST_F(EnemyBaseTest, OfTwoInverseTurnsInConsecutiveFramesOnlyTheFirstHappens) {
    EnemyBase* b = make_enemy({60, 0}, Options{.auto_facing = false})->base();
    b->change_direction("inverse");
    frames(1);
    // Were this one to count, the facing would be back at 1. The cool-down the first turn started
    // refuses it, and the refusal does not prolong the wait.
    b->change_direction("inverse");
    EXPECT_EQ(b->facing, -1);
    seconds(cooldown(b)->get_wait_time());
    b->change_direction("inverse");
    EXPECT_EQ(b->facing, 1) << "once the cool-down is over";
}

TEST_F(EnemyBaseTest, ARefusedTurnPutsTheMirrorBackAndTheRootsDirectionFollows) {
    ProbeEnemy* e = make_enemy({60, 0}, Options{.auto_facing = false});
    EnemyBase* b = e->base();
    b->change_direction("-1");
    EXPECT_EQ(e->direction, eng::Vector2(-1, 0));
    // Started by hand, because the explicit "-1" above does not start it and the next turn has to
    // be refused.
    cooldown(b)->start();
    sprite->set_scale({5, 1}); // something else flipped it
    b->change_direction("inverse");
    EXPECT_EQ(b->facing, -1);
    // The size comes from the sprite's present scale, 5, and the sign from the facing, -1. Even a
    // refused turn writes the mirror again.
    EXPECT_DOUBLE_EQ(sprite->get_scale().x, -5.0);
}

TEST_F(EnemyBaseTest, ATurnWithoutAPlayerToFaceIsDropped) {
    EnemyBase* b = make_enemy({60, 0}, Options{.auto_facing = false})->base();
    b->change_direction("to_player");
    EXPECT_EQ(b->facing, 1);
    // A dropped turn does not start the cool-down, so it does not hold back a turn that follows.
    EXPECT_TRUE(cooldown(b)->is_stopped());
}

TEST_F(EnemyBaseTest, CallsAfterLeavingTheTreeAreIgnored) {
    ProbeEnemy* e = make_enemy({60, 0}, Options{.auto_facing = false});
    EnemyBase* b = e->base();
    scenario->remove_child(e);
    b->change_direction("-1");
    EXPECT_EQ(b->facing, 1);
    EXPECT_DOUBLE_EQ(sprite->get_scale().x, 2.0);
    // Once removed, the enemy no longer belongs to the room's tree, so the test has to free it
    // itself.
    e->free();
}

TEST_F(EnemyBaseTest, AFreedEnemysStartUpNeverResumes) {
    // Counted before the enemy exists, so tasks that are already waiting do not matter; the
    // start-up adds exactly one.
    const size_t before = eng::TaskRegistry::count();
    ProbeEnemy* e = make_enemy();
    EXPECT_EQ(eng::TaskRegistry::count(), before + 1) << "waiting for the facing timer";
    e->free();
    EXPECT_EQ(eng::TaskRegistry::count(), before);
    // Lets the time pass in which the facing timer would have run out, so a start-up that still
    // resumed would touch the freed enemy here.
    seconds(1);
}

// --- the player

TEST_F(EnemyBaseTest, PlayerQueriesReadTheLivePlayer) {
    EnemyBase* b = make_enemy({60, 0})->base();
    EXPECT_EQ(b->get_player_distance(), std::numeric_limits<double>::infinity()) << "nobody there is far away";
    EXPECT_FALSE(b->is_player_up());
    FakeHeroine* h = heroine_at({30, -40});
    // The argument is an offset added to the player's place: (30, -40) plus (0, -25) is (30, -65).
    EXPECT_EQ(b->get_player_position({0, -25}), eng::Vector2(30, -65));
    // From (60, 0) to (30, -40) it is 30 across and 40 up, so 50 in a straight line. Up is
    // negative y, which is why the player counts as above here.
    EXPECT_DOUBLE_EQ(b->get_player_distance(), 50.0);
    EXPECT_TRUE(b->is_player_up());
    h->set_position({30, 0});
    EXPECT_FALSE(b->is_player_up()) << "level is not above";
}

// --- the death hook

TEST_F(EnemyBaseTest, DefeatRunsTheEnemysReactionThenTheHookWhoseListenersSeeItAlive) {
    ProbeEnemy* e = make_enemy();
    EnemyBase* b = e->base();
    b->change_state("walk");
    std::vector<std::string> seen;
    // The listener notes the state and the group at the moment of the signal: both are still those
    // of a living enemy, so the hook has to send it before it changes either.
    b->connect("enemy_defeated", eng::Callable::from_function(b, [&](std::span<const eng::Value> args) {
                   seen.push_back(args[0].to_object() == e ? "root" : "other");
                   seen.push_back(b->state);
                   seen.push_back(e->is_in_group("enemies") ? "in group" : "out");
                   e->events.push_back("enemy_defeated");
                   return eng::Value();
               }));
    int room_defeats = 0;
    // The room has a signal of the same name, but it carries the hurt box's identifier, here
    // "zombie", where the component's carries the enemy root.
    scenario->connect("enemy_defeated", eng::Callable::from_function(scenario, [&](std::span<const eng::Value> args) {
                          EXPECT_EQ(args[0].to_string(), "zombie");
                          ++room_defeats;
                          return eng::Value();
                      }));
    kill(e);
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "walk", "in group"}));
    EXPECT_EQ(e->events.back(), "enemy_defeated");
    EXPECT_EQ(e->events[e->events.size() - 2], "own defeat reaction");
    EXPECT_FALSE(e->is_in_group("enemies"));
    EXPECT_EQ(b->state, "dead");
    EXPECT_EQ(b->prev_state, "walk");
    EXPECT_EQ(anim->get_current_animation(), eng::StringName("dead"));
    EXPECT_EQ(room_defeats, 1);
}

TEST_F(EnemyBaseTest, AnOwnFinalAnimationStaysAndTheDefeatIsReportedOnce) {
    ProbeEnemy* e = make_enemy();
    // The root's reaction locks the state before the component's hook runs. The hook still reports
    // the defeat, but its own change to "dead" is refused, so "explode" stays on.
    e->own_final_state = true;
    int defeats = 0;
    e->base()->connect("enemy_defeated", eng::Callable::from_function(e, [&](std::span<const eng::Value>) {
                           ++defeats;
                           return eng::Value();
                       }));
    kill(e);
    EXPECT_EQ(defeats, 1);
    EXPECT_EQ(e->base()->state, "dead");
    EXPECT_EQ(anim->get_current_animation(), eng::StringName("explode"));
}

TEST_F(EnemyBaseTest, WithoutTheAutomaticDeathTheEnemyHandlesItsDefeatItself) {
    ProbeEnemy* e = make_enemy({60, 0}, Options{.auto_dead = false});
    kill(e);
    EXPECT_EQ(e->base()->state, "idle");
    EXPECT_TRUE(e->is_in_group("enemies"));
}

// --- content faults

struct PathFault {
    // Serves twice: as the field name looked for in the log and as the name of the test case.
    const char* field;
    Options options;
};

class EnemyPathFaultTest : public EnemyBaseTest, public ::testing::WithParamInterface<PathFault> {};

TEST_P(EnemyPathFaultTest, APathToNothingIsAContentErrorAndTheEnemyGoesOn) {
    const PathFault& c = GetParam();
    // Has to exist before the enemy is made, because the paths are looked up, and the fault
    // logged, while it enters the room.
    eng::LogCapture log;
    ProbeEnemy* e = make_enemy({60, 0}, c.options);
    bool named = false;
    for (const eng::LogRecord& r : log.records())
        named |= r.level == eng::LogLevel::Error && r.text.find(std::string("EnemyBase.") + c.field) != std::string::npos &&
                 r.text.find("Probe") != std::string::npos;
    EXPECT_TRUE(named) << "names the enemy and the field";
    EnemyBase* b = e->base();
    b->change_direction("-1");
    b->change_state("walk");
    EXPECT_EQ(b->facing, -1);
    EXPECT_EQ(b->state, "walk");
}

// Each case breaks one path and leaves the others valid, so the error has to name that field.
INSTANTIATE_TEST_SUITE_P(Paths, EnemyPathFaultTest,
                         ::testing::Values(PathFault{"node_facing", Options{.node_facing = "../Sprit"}},
                                           PathFault{"anim_player", Options{.anim_player = "../Animations"}},
                                           PathFault{"hurtbox", Options{.hurtbox = "../Hurtbox"}}),
                         [](const ::testing::TestParamInfo<PathFault>& tp) { return std::string(tp.param.field); });

TEST_F(EnemyBaseTest, AWrongHurtboxPathLeavesTheDefeatUnhooked) {
    eng::LogCapture log;
    // This path does lead to a node, but to the sprite, so it gets a message of its own. The real
    // hurt box still takes the killing hit; nothing of the component listens to it, so the state
    // stays "idle".
    ProbeEnemy* e = make_enemy({60, 0}, Options{.hurtbox = "../Sprite"});
    kill(e);
    EXPECT_EQ(e->base()->state, "idle");
    EXPECT_TRUE(log.contains("is no hurt box"));
}

// --- what the fake stands in for

TEST_F(EnemyBaseTest, OffersEverythingTheFakeStandsInFor) {
    const eng::ClassInfo& fake = FakeEnemyBase::class_info_static();
    const eng::ClassInfo& real = EnemyBase::class_info_static();
    // Walks the fake's own property list, so a property added to the fake is checked without a
    // change here. The signals below are listed by hand and have to be extended with the fake.
    for (const eng::PropertyInfo& p : fake.own_properties()) EXPECT_NE(real.find_property(p.name), nullptr) << p.name;
    for (const char* s : {"enemy_defeated"}) EXPECT_NE(real.find_signal(s), nullptr) << s;

    // And does on a defeat what the fake's defeat() plays: the signal with the root, the root
    // out of "enemies", the state "dead".
    ProbeEnemy* e = make_enemy();
    eng::Object* reported = nullptr;
    e->base()->connect("enemy_defeated", eng::Callable::from_function(e, [&](std::span<const eng::Value> args) {
                           reported = args[0].to_object();
                           return eng::Value();
                       }));
    EXPECT_EQ(e->base()->get_hurtbox(), hurt);
    kill(e);
    EXPECT_EQ(reported, e);
    EXPECT_FALSE(e->is_in_group("enemies"));
    EXPECT_EQ(e->base()->get("state").to_string(), "dead");
}

} // namespace
} // namespace qv::test
