/*
 * Checks the swinging motion in isolation first, then the whole chain with the heroine on it. The
 * pendulum tests build a bare node in code, set its state and compare angle, speed and arm length
 * with values worked out by hand. The chain tests load the real scene, strike its ring with a
 * whip's hit box while attack is held, and read the outcome from the chain, its pendulum and her
 * own state. Angles are in radians from straight down, positive to the right, and the angular
 * speed is in radians per step, not per second. Order matters throughout: placing or activating a
 * pendulum clears its speed, so a test sets a speed only afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/scene/line2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/platforms/swing_chain.hpp"
#include "src/scripts/pendulum.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"
#include "tests/src/game_objects/platforms/player_hit.hpp"
#include "tests/support/tree_fixture.hpp"

namespace qv::test {
namespace {

// A pivot at (100, 50) and, when asked, a bob to move.
class PendulumTest : public eng::TreeFixture {
protected:
    // Children and node paths are set up before the pendulum enters the tree, so both are there
    // when it starts. The root owns the pendulum and the pendulum owns its bob and timer. Each
    // call with a bob overwrites the bob field, which then points at the newest one only; without
    // a bob the field is left as it was.
    Pendulum* make(bool with_bob = true, bool with_cooldown = false) {
        auto* p = new Pendulum();
        p->set_position({100, 50});
        if (with_cooldown) {
            auto* t = new eng::Timer();
            t->set_name("Cooldown");
            t->set_wait_time(0.25);
            t->set_one_shot(true);
            p->add_child(t);
            p->cooldown_node = eng::NodePath("Cooldown");
        }
        if (with_bob) {
            bob = new eng::Node2D();
            bob->set_name("Bob");
            bob->set_position({0, 20});
            p->add_child(bob);
            p->pendulum = eng::NodePath("Bob");
        }
        tree->get_root()->add_child(p);
        return p;
    }
    eng::Node2D* bob = nullptr;
};

// The angle grows from straight down toward the right: (20, 0) gives PI/2 and (-10, 10) gives
// -PI/4. A start slightly above level is kept, as with PI/2 + 0.3, about 1.87. The offset (10,
// -10) would be about 2.36, which is too high, so it becomes -1.41, almost level on the left.
TEST_F(PendulumTest, AngleComesFromWhereTheEndIsAndHighStartsDropToTheLowerLeft) {
    struct Case {
        const char* name;
        eng::Vector2 offset; // end - pivot
        double angle;
        bool fixed;
    } cases[] = {
        {"straight_below", {0, 20}, 0.0, false},
        {"level_right", {20, 0}, eng::PI / 2, false},
        {"down_left", {-10, 10}, -eng::PI / 4, false},
        {"a_little_above_right", {20 * std::cos(0.3), -20 * std::sin(0.3)}, eng::PI / 2 + 0.3, false},
        {"well_above_right", {10, -10}, -1.41, true},
        {"straight_above", {0, -20}, -1.41, true},
        {"upper_left", {-10, -10}, -1.41, true},
    };
    Pendulum* p = make(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps a message logged by an earlier high start from
        // counting for a later one.
        eng::LogCapture logs;
        // A speed left over from before must not survive a new start, so each case begins with one
        // that the call has to clear.
        p->angular_velocity = 0.3;
        p->set_start_position(eng::Vector2(100, 50) + c.offset);
        EXPECT_NEAR(p->angle, c.angle, 1e-9);
        EXPECT_EQ(p->angular_velocity, 0.0);
        EXPECT_EQ(logs.contains("fixeado angle"), c.fixed);
    }
}

// The arm stays between 12.5 and 24 px. A custom length of 0 means that the distance to the end is
// used, so 60 becomes 24 and 5 becomes 12.5. A custom length other than 0 replaces the distance
// but is clamped too: 20 wins over 60, while 40 is cut to 24.
TEST_F(PendulumTest, ArmLengthIsClampedAndWindingKeepsTheSwing) {
    Pendulum* p = make(false);
    struct Case {
        double distance, custom, length;
    } cases[] = {{60, 0, 24.0}, {5, 0, 12.5}, {18, 0, 18.0}, {60, 20, 20.0}, {18, 40, 24.0}};
    for (const Case& c : cases) {
        p->set_start_position({100, 50 + c.distance}, c.custom);
        EXPECT_DOUBLE_EQ(p->arm_length, c.length) << c.distance << " " << c.custom;
    }
    // This start gives a 20 px arm at PI/2 and clears the speed, so the speed is set after it.
    // Thirty steps of winding are more than enough to reach either limit, and the further calls
    // must leave the arm there.
    p->set_start_position({120, 50});
    p->angular_velocity = 0.05;
    for (int i = 0; i < 30; ++i) p->modify_length(-1);
    EXPECT_DOUBLE_EQ(p->arm_length, 12.5);
    for (int i = 0; i < 30; ++i) p->modify_length(1);
    EXPECT_DOUBLE_EQ(p->arm_length, 24.0);
    EXPECT_DOUBLE_EQ(p->angle, eng::PI / 2) << "winding leaves the angle";
    EXPECT_DOUBLE_EQ(p->angular_velocity, 0.05) << "and the speed";
}

TEST_F(PendulumTest, AStepSwingsPerFrameAndMovesTheBob) {
    Pendulum* p = make();
    tree->step_frame();
    p->set_start_position({120, 50});
    const double delta = 1.0 / 60.0;
    // With gravity 6, a 20 px arm and sin(PI/2) = 1, the acceleration is -6 / 60 / 20 = -0.005.
    // Damping makes the speed -0.005 * 0.995 = -0.004975, and that is added to the angle as it is,
    // with no further factor of delta.
    const double acc = -6.0 * delta / 20.0 * std::sin(eng::PI / 2);
    p->process_velocity(delta);
    EXPECT_NEAR(p->angular_acceleration, acc, 1e-12);
    EXPECT_NEAR(p->angular_velocity, acc * 0.995, 1e-12);
    const double a = eng::PI / 2 + acc * 0.995;
    EXPECT_NEAR(p->angle, a, 1e-12);
    // The angle is measured from the vertical, so sine gives the sideways part and cosine the
    // downward part, both from the pivot at (100, 50).
    EXPECT_NEAR(bob->get_global_position().x, 100 + 20 * std::sin(a), 1e-9);
    EXPECT_NEAR(bob->get_global_position().y, 50 + 20 * std::cos(a), 1e-9);
}

TEST_F(PendulumTest, DampingTakesAHalfPercentEveryStepAndOnlyWhileActive) {
    Pendulum* p = make();
    // Without gravity, damping is the only thing that can change the speed. Ten active steps turn
    // 0.1 into 0.1 * 0.995^10, about 0.0951.
    p->gravity = 0.0;
    tree->step_frame();
    p->angular_velocity = 0.1;
    tree->step_frames(10);
    EXPECT_DOUBLE_EQ(p->angular_velocity, 0.1) << "still while inactive";
    p->set_active_pendulum(true);
    EXPECT_EQ(p->angular_velocity, 0.0) << "activating restarts from the bob";
    // Activation has just cleared the speed, so it has to be given again before the damped steps
    // are counted.
    p->angular_velocity = 0.1;
    tree->step_frames(10);
    EXPECT_NEAR(p->angular_velocity, 0.1 * std::pow(0.995, 10), 1e-12);
}

// Each kick adds 0.02 in its direction, so a right and a left kick cancel out. The timer runs for
// 0.25 s, and the 0.3 s wait outlasts it. This pendulum is never activated, so neither gravity nor
// damping touches the speed during the wait.
TEST_F(PendulumTest, KicksWaitForTheirCooldown) {
    Pendulum* p = make(true, true);
    p->kick(1);
    EXPECT_DOUBLE_EQ(p->angular_velocity, 0.02);
    p->kick(-1);
    EXPECT_DOUBLE_EQ(p->angular_velocity, 0.02) << "inside the cooldown";
    tree->step_seconds(0.3);
    p->kick(-1);
    EXPECT_NEAR(p->angular_velocity, 0.0, 1e-15);
    Pendulum* free_kicks = make(true, false);
    free_kicks->kick(1);
    free_kicks->kick(1);
    EXPECT_DOUBLE_EQ(free_kicks->angular_velocity, 0.04) << "no timer, no limit";
}

// The chain's ring 40 px over her head, the heroine on a floor at y = 0, and a whip's hit box
// that a test pushes onto the ring.
class SwingChainTest : public HeroineTest {
protected:
    // The base set-up comes first because the chain is added to the room it provides. The chain
    // sits at (0, -90), the same point where strike places its hit box.
    void SetUp() override {
        HeroineTest::SetUp();
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/game_objects/platforms/swing_chain");
        ASSERT_TRUE(scene);
        chain = dynamic_cast<SwingChain*>(scene->instance());
        ASSERT_NE(chain, nullptr);
        chain->set_position({0, -90});
        room->add_child(chain);
        count(chain, "hooked", hooks);
        // As in a room: the chain is ready before she is.
        v = spawn_on_floor(0, 0);
        frames(40); // past TimerConnectSignals
    }
    Pendulum* pendulum() const { return chain->get_node_as<Pendulum>("StartPendulum"); }
    eng::Node2D* bob() const { return chain->get_node_as<eng::Node2D>("EndPendulum"); }
    // Strikes the ring with a hit box of that identifier, attack held as a stroke holds it.
    void strike(const char* identifier) {
        // Attack stays held when this returns. Letting go of it is what ends a swing, so each test
        // decides when to call release.
        hold("attack");
        HitboxPlayer* hit = add_player_hit(room, identifier, {0, -90});
        frames(2);
        // The hit box is gone after two frames, so it cannot strike the ring again later in the
        // test.
        hit->free();
    }
    // Grabs with the ability and waits until she hangs under the bob.
    void grab() {
        obtain(GVar::EC_ABILITY::SWING);
        strike("whip_a");
        frames(15);
    }
    Voduvez* v = nullptr;
    SwingChain* chain = nullptr;
    int hooks = 0;
};

// The cases share one chain and depend on their order. The ability, once obtained, stays, so the
// case without it must come first; the case that grabs comes last because nothing lets go
// afterwards.
TEST_F(SwingChainTest, OnlyAWhipWithTheAbilityGrabs) {
    struct Case {
        const char* name;
        const char* identifier;
        bool ability;
        bool grabs;
    } cases[] = {{"whip_without_ability", "whip_a", false, false},
                 {"spell", "pyro_ball", true, false},
                 {"kick", "kick", true, false},
                 {"whip", "whip_c", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ability) obtain(GVar::EC_ABILITY::SWING);
        // The sound count runs on across cases, so each one compares with the count before its own
        // strike: a refusal adds one, a grab adds none.
        const size_t refused = starts("ui_incorrect");
        strike(c.identifier);
        frames(3);
        EXPECT_EQ(chain->is_active(), c.grabs);
        EXPECT_EQ(starts("ui_incorrect"), refused + (c.grabs ? 0 : 1));
        EXPECT_EQ(hooks, c.grabs ? 1 : 0);
        EXPECT_EQ(v->is_chain_swing, c.grabs);
    }
}

TEST_F(SwingChainTest, HookedSheHangsUnderTheBobWithoutGravityOrInput) {
    grab();
    ASSERT_TRUE(chain->is_active());
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(v->state, Voduvez::State::SWING);
    EXPECT_FALSE(v->enabled_input);
    EXPECT_FALSE(v->gravity_enabled);
    EXPECT_DOUBLE_EQ(pendulum()->arm_length, 24.0) << "grabbed from far below: the longest arm";
    EXPECT_NEAR(v->get_global_position().y - bob()->get_global_position().y, SwingChain::HANG_BELOW, 1e-6);
    EXPECT_NEAR(v->get_global_position().x, bob()->get_global_position().x, 1e-6);
    EXPECT_TRUE(chain->get_node_as<eng::Line2D>("Line2D")->is_visible());
    // Winding up stops at the shortest arm.
    hold("ui_up");
    frames(30);
    release("ui_up");
    EXPECT_DOUBLE_EQ(pendulum()->arm_length, 12.5);
}

TEST_F(SwingChainTest, ReleasesThrowHerUpAndASecondOneSoonAfterOnlyHops) {
    grab();
    ASSERT_TRUE(chain->is_active());
    tap("ui_right");
    frames(5);
    // The swing can still change slightly in the frame between this reading and the throw, hence
    // the tolerance in the later comparison of x.
    const double w = pendulum()->angular_velocity;
    ASSERT_NE(w, 0.0);
    release("attack");
    frames(1);
    EXPECT_FALSE(chain->is_active());
    EXPECT_FALSE(v->is_chain_swing);
    EXPECT_TRUE(v->gravity_enabled);
    EXPECT_TRUE(v->enabled_input);
    EXPECT_EQ(v->state, Voduvez::State::JUMP);
    EXPECT_NEAR(v->velocity.x, w, 0.02) << "the swing's speed, unscaled: all but straight up";
    EXPECT_LT(v->velocity.y, -200);

    // Again within 0.8 s of that release.
    strike("whip_a");
    frames(15);
    ASSERT_TRUE(chain->is_active());
    release("attack");
    frames(1);
    EXPECT_GT(v->velocity.y, -60) << "only the weak hop";
    EXPECT_GT(v->velocity.y, -275);
}

TEST_F(SwingChainTest, ABlowDropsHerAtOnceAndTheGroupCallStopsEveryChain) {
    grab();
    ASSERT_TRUE(chain->is_active());
    // No frame is stepped before the checks, so the drop has to happen within the signal itself.
    // The group call below is checked in the same way.
    v->emit_signal("damaged");
    EXPECT_FALSE(chain->is_active());
    EXPECT_FALSE(v->is_chain_swing);
    strike("whip_a");
    frames(15);
    ASSERT_TRUE(chain->is_active());
    tree.call_group("swing_chain", "stop_swing");
    EXPECT_FALSE(chain->is_active());
}

TEST_F(SwingChainTest, InsideTheLimitZoneKicksAndWindingDoNothingAndTheSwingIsHalved) {
    grab();
    ASSERT_TRUE(chain->is_active());
    Pendulum* p = pendulum();
    p->angular_velocity = 0.08;
    auto* bob_area = chain->get_node_as<eng::Node>("EndPendulum/AreaPendulum");
    auto* stranger = new eng::Area2D();
    room->add_child(stranger);
    // The area handlers are called by name, so no real overlap is needed. The handler has to tell
    // the chain's own bob from any other area, and only its own bob sets the limit and halves the
    // speed, here from 0.08 to 0.04.
    chain->call("_on_AreaPendulumDisable_area_entered", stranger);
    EXPECT_FALSE(chain->reached_limit()) << "another chain's bob";
    chain->call("_on_AreaPendulumDisable_area_entered", bob_area);
    EXPECT_TRUE(chain->reached_limit());
    EXPECT_DOUBLE_EQ(p->angular_velocity, 0.04);
    // With the pendulum's own physics off, gravity and damping cannot alter the speed during the
    // next frames, so the exact comparison shows only what the input did.
    p->set_physics_process(false);
    const double length = p->arm_length;
    hold("ui_down");
    tap("ui_left");
    frames(3);
    release("ui_down");
    EXPECT_DOUBLE_EQ(p->arm_length, length);
    EXPECT_DOUBLE_EQ(p->angular_velocity, 0.04);
    chain->call("_on_AreaPendulumDisable_area_exited", bob_area);
    EXPECT_FALSE(chain->reached_limit());
    stranger->free();
}

} // namespace
} // namespace qv::test
