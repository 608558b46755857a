/*
 * Starts the heroine's dashes, slide and air kick and checks what they cost, how fast and how long
 * they run, and what state they leave her in. Two tables drive the parameterized tests: one holds
 * the figures of each move, the other says which move the backdash button picks in a given
 * situation. The single tests cover early presses, repeated air moves, cooldowns and moves that
 * end under a roof or past a ledge. Abilities are obtained before she is spawned, and stamina is
 * set before the move that has to pay for it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/physics/area2d.hpp"
#include "engine/scene/sprite.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"
#include "tests/support/fake_game_interface.hpp"

namespace qv::test {
namespace {

using Ab = GVar::EC_ABILITY;

class HeroineDash : public HeroineTest {
protected:
    // The game reaches the interface through `vars->GameInterface`, so it has to be set before the
    // move whose payment the log should show.
    FakeGameInterface* add_interface() {
        auto* ui = new FakeGameInterface();
        ui->set_name("GameInterface");
        room->add_child(ui);
        vars->GameInterface = ui;
        return ui;
    }
    // A stopped timer counts as exactly 0, which lets a move without invulnerability be compared
    // with 0.0.
    static double invulnerable_left(Voduvez* v) {
        const eng::Timer* t = timer_of(v, "TimeInvencibility");
        return t->is_stopped() ? 0.0 : t->get_time_left();
    }
    // Dashes and hits share the "TimeInvencibility" timer, but only a hit fades the sprite; the
    // alpha tells the two apart.
    static double alpha(Voduvez* v) { return v->get_node_as<eng::Sprite>("BodyNode/Sprite")->get_modulate().a; }
    // Up in the air from a floor jump, the button still held so the rise is not cut.
    void jump_up(Voduvez* v) {
        hold("jump");
        step_until([&] { return !v->is_on_floor() && v->velocity.y < 0; }, 10);
        frames(3);
    }
};

// Each move as the player starts it, at the run speed of 125.
struct DashCase {
    // Also the last part of the test's name, so it keeps to letters, digits and underscores, as
    // gtest requires.
    const char* name;
    Ab ability;          // NONE: none needed
    bool in_air;
    const char* forward; // held while pressing, or null
    bool slide;          // down and jump instead of the backdash button
    // `needs` is the least stamina that starts the move and `cost` is what it takes. The cost may
    // be the larger one: the dodge needs 30 and costs 50, which leaves 0, not -20.
    int64_t needs, cost;
    double speed;        // px/s along her facing (right)
    double dash_time;    // s
    double invulnerable; // s
    const char* anim;
};

// gtest finds this overload by the argument's type and prints the case by name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const DashCase& c, std::ostream* os) { *os << c.name; }

class HeroineDashMoves : public HeroineDash, public ::testing::WithParamInterface<DashCase> {
protected:
    // Starts the move with `stamina`; the stamina left, or nothing when the move did not start.
    std::optional<int64_t> start_with(const DashCase& c, int64_t stamina, Voduvez*& v, FakeGameInterface*& ui) {
        if (c.ability != Ab::NONE) obtain(c.ability);
        // She owns the slide in every case, so the rows that press the backdash button also show
        // that owning it does not change those moves.
        obtain(Ab::SLIDE);
        set_stat("player_sp_max", 100);
        v = spawn_on_floor(0);
        ui = add_interface();
        // `v` is handed back as well, so the caller can tell a failed spawn from a move that did
        // not start.
        if (!v) return std::nullopt;
        if (c.in_air) jump_up(v);
        // Set after the spawn and the jump, so that nothing during those frames can shift the
        // exact amount the case is about.
        set_stat("player_sp_now", stamina);
        if (c.forward) hold(c.forward);
        if (c.slide) {
            hold("ui_down");
            // Two frames let her crouch first; jump pressed from the crouch is what makes a slide.
            frames(2);
            tap("jump");
        } else {
            press_event("backdash");
        }
        // Backdash, dodge and air dash all share the state "dash", so the caller tells them apart
        // by animation and speed.
        const bool started = v->get_state_name() == (c.slide ? "slide" : "dash");
        return started ? std::optional<int64_t>(stat("player_sp_now")) : std::nullopt;
    }
};

TEST_P(HeroineDashMoves, NeedsItsStaminaPaysItsCostAndRunsItsCourse) {
    const DashCase& c = GetParam();
    Voduvez* v = nullptr;
    FakeGameInterface* ui = nullptr;
    std::optional<int64_t> left = start_with(c, c.needs, v, ui);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(left.has_value()) << "state " << v->get_state_name();
    // Starting with exactly the stamina needed, the backdash leaves 15 - 10 = 5, while the dodge's
    // 30 - 50 is held at 0.
    EXPECT_EQ(*left, std::max<int64_t>(0, c.needs - c.cost));
    EXPECT_EQ(anim_name(v), c.anim);
    EXPECT_NEAR(v->velocity.x, c.speed, 1e-9);
    // The timers have run for the frame that started the move.
    EXPECT_NEAR(timer_of(v, "DashTime")->get_time_left() + FRAME, c.dash_time, 1e-9);
    if (c.invulnerable > 0) EXPECT_NEAR(invulnerable_left(v) + FRAME, c.invulnerable, 1e-9);
    else EXPECT_EQ(invulnerable_left(v), 0.0);
    EXPECT_DOUBLE_EQ(alpha(v), 1.0) << "no half-transparent sprite for a dash";
    EXPECT_TRUE(ui->log.called("update_stamina_stats"));
    if (!c.in_air) {
        // The product is cut to whole frames and two are added to pass the end: for the backdash
        // 0.48 * 60 = 28.8 gives 28 + 2 = 30 frames, or 0.5 s.
        frames(int(c.dash_time * 60) + 2);
        EXPECT_NE(v->get_state_name(), c.slide ? "slide" : "dash") << "DashTime ended it";
    }
}

// The lower edge of the same limit: a dodge with 29 stamina does not start, and all 29 must still
// be there.
TEST_P(HeroineDashMoves, OnePointShortOfStaminaStartsNothing) {
    const DashCase& c = GetParam();
    Voduvez* v = nullptr;
    FakeGameInterface* ui = nullptr;
    EXPECT_FALSE(start_with(c, c.needs - 1, v, ui).has_value());
    EXPECT_EQ(stat("player_sp_now"), c.needs - 1);
}

// The speeds are multiples of the run speed of 125: -1.4 for the backdash, 1.5 for the dodge, 2
// for the air dash and 1.8 for the slide. The backdash is negative because she moves against her
// facing.
INSTANTIATE_TEST_SUITE_P(
    Moves, HeroineDashMoves,
    ::testing::Values(DashCase{"backdash", Ab::NONE, false, nullptr, false, 15, 10, -175.0, 0.48, 0.2, "backdash"},
                      DashCase{"dodge", Ab::DODGE, false, "ui_right", false, 30, 50, 187.5, 0.57, 0.5, "dodge"},
                      DashCase{"air_dash", Ab::AERIAL_DASH, true, nullptr, false, 60, 60, 250.0, 0.5, 0.3, "dodge_air"},
                      DashCase{"slide", Ab::SLIDE, false, nullptr, true, 15, 15, 225.0, 0.4, 0.0, "slide"}),
    [](const auto& p) { return std::string(p.param.name); });

struct TriggerCase {
    const char* name;
    bool in_air;
    const char* held;
    bool dodge, air_dash; // abilities
    const char* anim;     // null: nothing starts
};

void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

// Needs no helpers of its own; a parameterized fixture takes one parameter type, so this table
// needs a class apart from `HeroineDashMoves`.
class HeroineDashTrigger : public HeroineDash, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(HeroineDashTrigger, TheButtonPicksTheMoveByFloorFacingAndAbility) {
    const TriggerCase& c = GetParam();
    if (c.dodge) obtain(Ab::DODGE);
    if (c.air_dash) obtain(Ab::AERIAL_DASH);
    // 100 stamina covers the dearest move, so a press that starts nothing is refused for the
    // missing ability and not for stamina.
    set_stat("player_sp_max", 100);
    set_stat("player_sp_now", 100);
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->facing, 1);
    if (c.in_air) jump_up(v);
    if (c.held) hold(c.held);
    frames(1);
    // A std::string must not be built from a null pointer, hence the empty string when no
    // direction is held.
    if (std::string(c.held ? c.held : "") == "ui_left") {
        // Turning takes its animation; the press comes once she faces left, so left is forward.
        step_until([&] { return v->get_state_name() == "run"; }, 30);
    }
    press_event("backdash");
    if (c.anim) {
        EXPECT_EQ(v->get_state_name(), "dash");
        EXPECT_EQ(anim_name(v), c.anim);
    } else {
        EXPECT_NE(v->get_state_name(), "dash");
        EXPECT_EQ(stat("player_sp_now"), 100);
    }
}

// On the floor a missing dodge falls back to the backdash. In the air there is no fallback: owning
// the floor dodge does not help, and the press does nothing.
INSTANTIATE_TEST_SUITE_P(
    Choices, HeroineDashTrigger,
    ::testing::Values(TriggerCase{"still", false, nullptr, true, true, "backdash"},
                      TriggerCase{"forward_with_dodge", false, "ui_right", true, false, "dodge"},
                      TriggerCase{"forward_facing_left", false, "ui_left", true, false, "dodge"},
                      TriggerCase{"forward_without_dodge", false, "ui_right", false, false, "backdash"},
                      TriggerCase{"air_with_dash", true, nullptr, false, true, "dodge_air"},
                      TriggerCase{"air_without_dash", true, nullptr, true, false, nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HeroineDash, APressUpTo150MsEarlyIsHonouredAndOneWhileCrouchingIsLost) {
    set_stat("player_sp_now", 50);
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    hold("ui_down");
    frames(2);
    press_event("backdash");
    EXPECT_EQ(v->get_state_name(), "crouch");
    release("ui_down");
    frames(1);
    EXPECT_NE(v->get_state_name(), "dash") << "the press was used up while crouching";
    // While a landing crouch holds her, a press in its last 150 ms still counts once it ends...
    v->auto_crouch(0.5);
    // 0.4 s of the 0.5 s crouch pass, so the press comes 0.1 s before its end, inside the 150 ms.
    tree.step_seconds(0.4);
    press_event("backdash");
    EXPECT_TRUE(step_until([&] { return v->get_state_name() == "dash"; }, 9));
    // Lets the 0.48 s backdash finish before the next crouch begins.
    tree.step_seconds(1.0);
    // ...and an earlier one does not.
    v->auto_crouch(0.5);
    // Now 0.3 s of the crouch remain, twice the 150 ms, so the press has lapsed when she is free
    // again. The 30 frames watched (0.5 s) reach past that moment.
    tree.step_seconds(0.2);
    press_event("backdash");
    EXPECT_FALSE(step_until([&] { return v->get_state_name() == "dash"; }, 30));
}

TEST_F(HeroineDash, ASecondAirDashNeedsTheSecondAbility) {
    // Nothing here takes an ability away again, so the round without the second ability has to
    // come first.
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "with AERIAL_DASH_II" : "without");
        obtain(Ab::AERIAL_DASH);
        if (second) obtain(Ab::AERIAL_DASH_II);
        set_stat("player_sp_max", 200);
        Voduvez* v = spawn_on_floor(0);
        ASSERT_NE(v, nullptr);
        jump_up(v);
        set_stat("player_sp_now", 200);
        v->dash();
        ASSERT_EQ(v->get_state_name(), "dash");
        EXPECT_EQ(stat("player_sp_now"), 140);
        // The sound count keeps growing over both rounds, so only the difference is compared.
        const size_t refusals = starts("ui_incorrect");
        v->dash();
        // One air dash costs 60: 200 - 60 = 140, and a second one brings it to 80. The stamina
        // would cover both, so without the ability it is the dash count that refuses.
        EXPECT_EQ(stat("player_sp_now"), second ? 80 : 140);
        EXPECT_EQ(starts("ui_incorrect") - refusals, second ? 0u : 1u);
        release("jump");
        ASSERT_TRUE(step_until([&] { return v->is_on_floor(); }, 240));
        frames(2);
        EXPECT_EQ(v->get_dash_count(), 0) << "landing gives the air dash back";
        v->free();
        frames(1);
    }
}

TEST_F(HeroineDash, AnAirKickInItsCooldownCostsNothingAndAHitLeavesOneJump) {
    obtain(Ab::AIR_KICK);
    obtain(Ab::DOUBLE_JUMP);
    set_stat("player_sp_max", 100);
    set_stat("player_sp_now", 100);
    Voduvez* v = spawn_on_floor(-0, 0);
    ASSERT_NE(v, nullptr);
    jump_up(v);
    // The second jump takes a fresh press, so the held button is let go first.
    release("jump");
    frames(2);
    tap("jump");
    ASSERT_EQ(v->get_num_jumps(), 2);
    hold("ui_down");
    hold("ui_right");
    press_event("jump");
    ASSERT_EQ(v->get_state_name(), "air-kick");
    EXPECT_EQ(anim_name(v), "air-kick-diag");
    EXPECT_EQ(stat("player_sp_now"), 80);
    EXPECT_DOUBLE_EQ(v->velocity.x, 375.0);
    EXPECT_GT(v->velocity.y, 400.0) << "down at one and a half jumps";
    // Hitting something bounces her up with one jump left.
    v->call("_on_HBAirKick_area_entered", eng::Value(static_cast<eng::Object*>(room)));
    EXPECT_EQ(v->get_state_name(), "jump");
    EXPECT_EQ(anim_name(v), "jump-up");
    EXPECT_EQ(v->get_num_jumps(), 1);
    EXPECT_LT(v->velocity.y, 0);
    EXPECT_DOUBLE_EQ(v->velocity.x, 0.0);
    // Straight again within the cooldown: nothing, and nothing paid.
    v->air_kick();
    EXPECT_EQ(v->get_state_name(), "jump");
    EXPECT_EQ(stat("player_sp_now"), 80);
}

TEST_F(HeroineDash, ASlideEndingUnderALowRoofLeavesHerCrouching) {
    obtain(Ab::SLIDE);
    set_stat("player_sp_now", 50);
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    crouch_under_low_roof();
    tap("jump");
    ASSERT_EQ(v->get_state_name(), "slide");
    // Down is let go during the slide, so it is the roof and not the button that keeps her
    // crouching. 0.5 s outlasts the 0.4 s slide.
    release("ui_down");
    tree.step_seconds(0.5);
    EXPECT_EQ(v->get_state_name(), "crouch");
    EXPECT_DOUBLE_EQ(v->velocity.x, 0.0);
}

TEST_F(HeroineDash, ABackdashOffALedgeKeepsDashingUntilItsTimeEnds) {
    floor_at(0, -40, 400);
    set_stat("player_sp_now", 50);
    Voduvez* v = spawn({0, -1});
    ASSERT_NE(v, nullptr);
    frames(10);
    press_event("backdash");
    ASSERT_EQ(v->get_state_name(), "dash");
    // At 175 px/s for 0.48 s a backdash covers 84 px, so the ledge has to come within that
    // distance.
    ASSERT_TRUE(step_until([&] { return !v->is_on_floor(); }, 40)) << "she ran off the ledge";
    frames(2);
    ASSERT_TRUE(running(v, "DashTime"));
    EXPECT_EQ(v->get_state_name(), "dash");
    EXPECT_DOUBLE_EQ(v->velocity.x, -175.0);
    ASSERT_TRUE(step_until([&] { return !running(v, "DashTime"); }, 40));
    // The state follows the timer, so one more frame runs before "fall" is expected.
    frames(1);
    EXPECT_EQ(v->get_state_name(), "fall");
}

TEST_F(HeroineDash, EveryPaymentTellsTheInterface) {
    set_stat("player_sp_now", 50);
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    FakeGameInterface* ui = add_interface();
    int changed = 0;
    count(v, "stats_changed", changed);
    // One payment has to reach both listeners once: the signal on her and the direct call on the
    // interface.
    v->backdash();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ui->log.count("update_stamina_stats"), 1u);
}

} // namespace
} // namespace qv::test
