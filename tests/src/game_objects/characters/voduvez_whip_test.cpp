/*
 * Checks the whip by starting strokes, moving them to a chosen point and reading her animation,
 * her state and the blood and mana left. Strokes come either from the buttons, which takes the
 * whole path through her input, or from a forced change_state, which picks one directly. Blood
 * pays for charges and the crush, mana for the alloy of a stroke, so stats are set just before the
 * action that may spend them. Most limits are tested from both sides, one step short and exactly
 * enough.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/node2d.hpp"
#include "engine/scene/sprite.hpp"
#include "src/autoload/audio.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/weapons/alloy_p.hpp"
#include "src/autoload/config.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"
#include "tests/support/fake_game_interface.hpp"

namespace qv::test {
namespace {

using E = GVar::EQUIPMENT;

class HeroineWhip : public HeroineTest {
protected:
    // Makes the room the GameScenario, where strokes leave their effects and count_in_room looks
    // for them. A failed spawn is passed on as null for the test to assert on.
    Voduvez* ready_to_fight() {
        Voduvez* v = spawn_on_floor(0);
        if (v) vars->GameScenario = room;
        return v;
    }
    static std::string whip_texture(Voduvez* v) {
        return v->get_node_as<eng::Sprite>("BodyNode/Whip")->get_texture_path();
    }
    static bool sfx(const char* name) { return Audio::singleton()->sfx_is_playing(name); }
    // Steps until the stroke ends; the animation she is in by then.
    std::string after_stroke(Voduvez* v) {
        const std::string first = anim_name(v);
        step_until([&] { return anim_name(v) != first; }, 120);
        return anim_name(v);
    }
    // Counts the room's direct children that are a T or derived from it.
    template <class T>
    int count_in_room() {
        int n = 0;
        for (int64_t i = 0; i < int64_t(room->get_child_count()); ++i) n += dynamic_cast<T*>(room->get_child(i)) != nullptr;
        return n;
    }
};

// One press at a point of a stroke, and whether it should be kept for the next one.
struct BufferCase {
    const char* stroke;
    double share; // % of the stroke played at the press
    bool buffered;
};

// Each stroke has its own point from which a press is kept: between 34.5% and 36% for atk-a,
// between 19% and 21% for atk-b, and as early as 1% for atk-d.
TEST_F(HeroineWhip, APressChainsTheNextStrokeOnlyLateEnoughInTheCurrentOne) {
    obtain(GVar::EC_ABILITY::CHAINED_ATTACK);
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    const BufferCase cases[] = {{"atk-a", 34.5, false}, {"atk-a", 36, true}, {"atk-b", 19, false},
                                {"atk-b", 21, true},    {"atk-c", 21, true}, {"atk-d", 1, true}};
    for (const BufferCase& c : cases) {
        SCOPED_TRACE(eng::cat(c.stroke, " at ", c.share, "%"));
        v->change_state(c.stroke, true, false);
        frames(1);
        // Makes sure the stroke is really playing before it is moved to the chosen share.
        ASSERT_EQ(anim_name(v), c.stroke);
        seek_share(v, c.share);
        v->whip_attack();
        EXPECT_EQ(v->is_stroke_buffered(), c.buffered);
        // A kept press outlives the stroke: down clears it for the next case.
        hold("ui_down");
        v->whip_attack();
        release("ui_down");
        // Ends the stroke by hand, so the next case need not wait for the rest of the animation.
        v->_on_attack_anim_finished("");
    }
}

// A full run through the buttons: a press at the very start of atk-a is dropped, one at 50% is
// kept and leads to atk-b without leaving the "attack" state.
TEST_F(HeroineWhip, ABufferedPressRunsTheComboAndDownClearsIt) {
    obtain(GVar::EC_ABILITY::CHAINED_ATTACK);
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    tap("attack");
    ASSERT_EQ(anim_name(v), "atk-a");
    EXPECT_EQ(v->get_state_name(), "attack");
    // Too early: lost, and the stroke ends on its own.
    tap("attack");
    EXPECT_FALSE(v->is_stroke_buffered());
    seek_share(v, 50);
    tap("attack");
    EXPECT_TRUE(v->is_stroke_buffered());
    EXPECT_EQ(after_stroke(v), "atk-b");
    EXPECT_EQ(v->get_state_name(), "attack");
    // A press with down held cancels the one in hand.
    seek_share(v, 50);
    tap("attack");
    ASSERT_TRUE(v->is_stroke_buffered());
    hold("ui_down");
    v->whip_attack();
    EXPECT_FALSE(v->is_stroke_buffered());
    release("ui_down");
    // The cancelled press must not come back: atk-b ends in the guard pose and no third stroke
    // follows.
    EXPECT_EQ(after_stroke(v), "idle-guard");
    EXPECT_EQ(v->get_state_name(), "idle");
}

TEST_F(HeroineWhip, WithoutTheChainEveryPressDuringAStrokeIsLost) {
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    tap("attack");
    // At 60% the press would be kept if she had the chain ability, so only its absence explains
    // the loss.
    seek_share(v, 60);
    tap("attack");
    EXPECT_FALSE(v->is_stroke_buffered());
    EXPECT_EQ(after_stroke(v), "idle-guard");
}

TEST_F(HeroineWhip, AttackWithDownOrUnderARoofIsTheCrouchedStroke) {
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    crouch_under_low_roof();
    // Down is let go before the attack, so the crouched stroke follows from the roof and not from
    // the button.
    release("ui_down");
    frames(2);
    ASSERT_FALSE(v->can_stand());
    tap("attack");
    EXPECT_EQ(anim_name(v), "atk-crouch");
    EXPECT_EQ(v->get_state_name(), "attack-crouch");
    after_stroke(v);
    EXPECT_EQ(v->get_state_name(), "crouch") << "no room to stand up after it";
}

// One charge: the blood she starts with, how long the button is held, and what the release should
// give.
struct ChargeCase {
    const char* name;
    int64_t blood;
    double wait;          // s the button is held
    double timer;         // s of the charge check
    const char* stroke;   // released as
    int64_t blood_after;
};

class HeroineCharge : public HeroineWhip, public ::testing::WithParamInterface<ChargeCase> {};

// Two amounts of blood matter. From 20 the charge takes 0.3 s instead of 0.5 s, and from 50 a
// completed charge becomes atk-m and costs 50. Holding for 0.4 s with 80 blood gives atk-m and
// leaves 80 - 50 = 30.
TEST_P(HeroineCharge, TheChargeGivesTheStrokeItsBloodAllows) {
    const ChargeCase& c = GetParam();
    obtain(GVar::EC_ABILITY::BLADE_WHIP);
    set_stat("player_bl_now", c.blood);
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    hold("ui_up");
    hold("attack");
    frames(1);
    ASSERT_EQ(anim_name(v), "atk-charge");
    // One frame of the charge has already passed, so the time left may be short by that much.
    EXPECT_NEAR(timer_of(v, "TimerCheckAtkCharge")->get_time_left(), c.timer, FRAME + 1e-9);
    tree.step_seconds(c.wait);
    release("attack");
    frames(1);
    EXPECT_EQ(anim_name(v), c.stroke);
    EXPECT_EQ(stat("player_bl_now"), c.blood_after);
}

// The pairs 19 and 20, 49 and 50 stand on each side of the two limits. The first case lets go at
// 0.2 s, before its 0.3 s are over, and gets the ordinary first stroke for no blood.
INSTANTIATE_TEST_SUITE_P(
    Blood, HeroineCharge,
    ::testing::Values(ChargeCase{"let_go_early", 100, 0.2, 0.3, "atk-a", 100},
                      ChargeCase{"slow_charge", 19, 0.6, 0.5, "atk-d", 19},
                      ChargeCase{"quick_charge", 20, 0.4, 0.3, "atk-d", 20},
                      ChargeCase{"one_short_of_blood", 49, 0.4, 0.3, "atk-d", 49},
                      ChargeCase{"blood_stroke", 50, 0.4, 0.3, "atk-m", 0},
                      ChargeCase{"blood_left_over", 80, 0.4, 0.3, "atk-m", 30}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HeroineWhip, TheBloodOfACompletedChargeStaysPaidWhenAHitCancelsTheStroke) {
    obtain(GVar::EC_ABILITY::BLADE_WHIP);
    set_stat("player_bl_now", 60);
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    hold("ui_up");
    hold("attack");
    tree.step_seconds(0.4);
    // The 50 blood are taken when the charge completes, while the button is still held: 60 - 50 =
    // 10. That is why a hit before the release can cost her the stroke but not give the blood
    // back.
    ASSERT_EQ(stat("player_bl_now"), 10);
    auto* hitter = new eng::Node2D();
    room->add_child(hitter);
    v->hurt(1, hitter);
    EXPECT_EQ(v->get_state_name(), "hurt");
    // Releasing the button after the hit must not let the charged stroke loose.
    release("attack");
    frames(2);
    EXPECT_NE(anim_name(v), "atk-m");
    EXPECT_EQ(stat("player_bl_now"), 10);
    // The pink of the blood charge goes with the change of state.
    const eng::Color c = v->get_node_as<eng::Sprite>("BodyNode/Sprite")->get_modulate();
    // Only red, green and blue are compared; the alpha is left out.
    EXPECT_EQ(eng::Color(c.r, c.g, c.b), eng::Color(1, 1, 1));
}

// The gauge is emptied only once the crush has really begun. A call with too little blood, or
// during another stroke, must leave it as it was.
TEST_F(HeroineWhip, TheCrushNeedsAFullGaugeAndEmptiesItOnlyWhenItStarts) {
    obtain(GVar::EC_ABILITY::WHIP_CRUSH);
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    set_stat("player_bl_now", 99);
    v->whipCrush();
    EXPECT_TRUE(sfx("ui_not_enough_mana"));
    EXPECT_EQ(v->get_state_name(), "idle");
    EXPECT_EQ(stat("player_bl_now"), 99) << "one short spends nothing";
    // Mid-stroke the crush cannot start: the gauge stays full.
    set_stat("player_bl_now", 100);
    tap("attack");
    ASSERT_EQ(anim_name(v), "atk-a");
    v->whipCrush();
    EXPECT_EQ(anim_name(v), "atk-a");
    EXPECT_EQ(stat("player_bl_now"), 100);
    // The running stroke has to end first; the same call with the same full gauge then succeeds.
    after_stroke(v);
    v->whipCrush();
    EXPECT_EQ(anim_name(v), "atk-h");
    EXPECT_EQ(stat("player_bl_now"), 0);
}

TEST_F(HeroineWhip, NoCrushWithoutTheAbility) {
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    // The gauge is full, so the missing ability is the only thing that can stop the crush.
    set_stat("player_bl_now", 100);
    v->whipCrush();
    EXPECT_EQ(v->get_state_name(), "idle");
    EXPECT_EQ(stat("player_bl_now"), 100);
}

// Mana before and after one stroke, with or without the ring, and whether the alloy counts as
// paid.
struct AlloyCase {
    const char* name;
    int64_t mana;
    bool ring;
    bool paid;
    int64_t mana_after;
};

class HeroineAlloy : public HeroineWhip, public ::testing::WithParamInterface<AlloyCase> {};

// The alloy costs 20 mana, taken as the stroke begins. Payment then decides three things together:
// the alloy damage of the hit box, the whip's texture and whether the tip leaves an effect. An
// unpaid stroke still plays, as the plain whip.
TEST_P(HeroineAlloy, EveryStrokePaysTheAlloyOrRunsWithThePlainWhip) {
    const AlloyCase& c = GetParam();
    if (c.ring) wear(0, E::SORCERER_RING);
    select(GVar::ALLOYS::P);
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    for (const char* stroke : {"atk-crouch", "atk-a", "atk-b", "atk-c", "atk-d", "atk-m", "atk-spin", "atk-h"}) {
        SCOPED_TRACE(stroke);
        // Mana is set again for each stroke, since the one before may have spent it.
        set_stat("player_mp_now", c.mana);
        v->change_state(stroke, true, false);
        frames(1);
        EXPECT_EQ(v->alloy_paid(), c.paid);
        EXPECT_EQ(stat("player_mp_now"), c.mana_after);
        EXPECT_EQ(v->get_node_as<HitboxPlayer>("BodyNode/HBWhipA")->apply_alloy_damage, c.paid);
        EXPECT_EQ(whip_texture(v), c.paid ? "res://assets/sprites/whips/p.png" : "res://assets/sprites/whips/default.png");
        // The tip's fire comes only with a paid stroke.
        const int before = count_in_room<AlloyP>();
        v->_spawn_alloy_effect(1);
        EXPECT_EQ(count_in_room<AlloyP>() - before, c.paid ? 1 : 0);
        v->_on_attack_anim_finished("");
    }
}

// 19 is one short and stays untouched, 100 becomes 80, and with the ring a stroke is paid even at
// 0 mana.
INSTANTIATE_TEST_SUITE_P(Mana, HeroineAlloy,
                         ::testing::Values(AlloyCase{"enough", 20, false, true, 0},
                                           AlloyCase{"one_short", 19, false, false, 19},
                                           AlloyCase{"ring", 0, true, true, 0},
                                           AlloyCase{"plenty", 100, false, true, 80}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HeroineWhip, WithNoAlloyAStrokeCostsNothing) {
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    set_stat("player_mp_now", 30);
    tap("attack");
    EXPECT_EQ(stat("player_mp_now"), 30);
    EXPECT_FALSE(v->alloy_paid());
}

TEST_F(HeroineWhip, TheTipEffectTakesTheStrokesLevelOnlyWithTheImprovement) {
    select(GVar::ALLOYS::P);
    set_stat("player_mp_now", 100);
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    v->change_state("atk-d", true, false);
    frames(1);
    // The last AlloyP among the children is the newest, because new children are added at the end;
    // 0 means there was none.
    auto last_level = [&] {
        int64_t lvl = 0;
        for (int64_t i = 0; i < int64_t(room->get_child_count()); ++i)
            if (auto* p = dynamic_cast<AlloyP*>(room->get_child(i))) lvl = p->lvl;
        return lvl;
    };
    // Level 3 is asked for both times. Without the improvement it is brought down to 1, with it
    // the 3 is kept.
    v->_spawn_alloy_effect(3);
    EXPECT_EQ(last_level(), 1);
    obtain(GVar::EC_ABILITY::WHIP_ALLOY_IMPROV);
    v->_spawn_alloy_effect(3);
    EXPECT_EQ(last_level(), 3);
}

TEST_F(HeroineWhip, AWhipHitWithTheSwiftBootsHopsHerUp) {
    wear(3, E::HERMES_BOOTS);
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    // The handler is called directly and no frame follows, so gravity has not yet changed the
    // exact -150.
    v->call("_on_enemy_damaged_by_whip_abc");
    EXPECT_DOUBLE_EQ(v->velocity.y, -150.0);
}

TEST_F(HeroineWhip, AStrokeInTheAirIsTheAirStrokeAndLandsAsTheStandingOne) {
    floor_at(0);
    // 24 px up is high enough to start the air stroke and low enough to land before it ends.
    Voduvez* v = spawn({0, -24});
    ASSERT_NE(v, nullptr);
    ASSERT_FALSE(v->is_on_floor());
    tap("attack");
    EXPECT_EQ(anim_name(v), "atk-air");
    EXPECT_EQ(v->get_state_name(), "attack");
    ASSERT_TRUE(step_until([&] { return v->is_on_floor(); }, 20)) << "lands within the stroke";
    // The switch to the standing stroke comes with the frame after the landing; the attack goes on
    // instead of being cut off.
    frames(1);
    EXPECT_EQ(anim_name(v), "atk-a");
}

TEST_F(HeroineWhip, WithTheTouchAssistAStrokeHoldsHerInTheAirAMoment) {
    FeatureTags mobile({"mobile"});
    // The hold in the air is set up with the mobile tag, the visible touch buttons and the floaty
    // jump setting, all in place before she spawns.
    Config::singleton()->set_value("touch_screen_btn", "visible", true);
    Config::singleton()->set_value("gameplay", "player_jump_floaty", true);
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    hold("jump");
    frames(10);
    tap("attack");
    ASSERT_EQ(v->get_state_name(), "attack");
    EXPECT_TRUE(running(v, "TimerGravityFallCooldown"));
    EXPECT_DOUBLE_EQ(v->velocity.y, 0.0);
    const double y = v->get_position().y;
    // Three frames are 0.05 s, well inside the 0.1 s of the hold, so her height must not change at
    // all.
    frames(3);
    EXPECT_DOUBLE_EQ(v->get_position().y, y) << "held for 0.1 s";
}

TEST_F(HeroineWhip, AChangeOfAlloyOrSetEndsAHeldCircuitAndRedrawsTheWhip) {
    auto* ui = new FakeGameInterface();
    ui->set_name("GameInterface");
    room->add_child(ui);
    // The fake interface is in the tree and in vars before she is spawned, because the test
    // reaches her only through its signals.
    vars->GameInterface = ui;
    select(GVar::EC_ACTION::RAPIS_MOTUS);
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    hold("circuit");
    frames(1);
    ASSERT_TRUE(v->is_circuit_effect_on());
    select(GVar::ALLOYS::N);
    // Selecting an alloy alone is not what she reacts to; the signal tells her, and the held
    // circuit ends at once although the button is still down.
    ui->emit_signal("alloy_changed");
    EXPECT_FALSE(v->is_circuit_effect_on());
    // The texture is checked a frame later than the circuit, which gives the whip time to be
    // redrawn.
    frames(1);
    EXPECT_EQ(whip_texture(v), "res://assets/sprites/whips/n.png");
    select(GVar::ALLOYS::NONE);
    ui->emit_signal("set_changed");
    frames(1);
    EXPECT_EQ(whip_texture(v), "res://assets/sprites/whips/default.png");
}

// Having exactly the cost is enough: 10 - 10 leaves 0. With 9 the call returns false and takes
// nothing.
TEST_F(HeroineWhip, TheBloodCostIsTakenOnlyWhenThereIsEnough) {
    Voduvez* v = ready_to_fight();
    ASSERT_NE(v, nullptr);
    int changed = 0;
    count(v, "stats_changed", changed);
    set_stat("player_bl_now", 9);
    EXPECT_FALSE(v->_blood_cost_apply(10));
    EXPECT_EQ(stat("player_bl_now"), 9);
    set_stat("player_bl_now", 10);
    EXPECT_TRUE(v->_blood_cost_apply(10));
    EXPECT_EQ(stat("player_bl_now"), 0);
    // One signal for two calls: the refused one must not report a change.
    EXPECT_EQ(changed, 1);
}

} // namespace
} // namespace qv::test
