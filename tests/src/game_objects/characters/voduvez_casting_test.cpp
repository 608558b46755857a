/*
 * Casts circuits through simulated presses and checks the heroine's state, timers, mana and the
 * number of live spells. `caster` sets the circuit and the mana before she is spawned; the tests
 * then press "circuit" and step frames. Charged, instant and held circuits are paid at different
 * moments, so the mana is often read both before and after the spell appears.
 */
#include <gtest/gtest.h>

#include "engine/scene/node2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "src/autoload/audio.hpp"
#include "src/game_objects/elemental_circuits/aetheris_gladio_spawner.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"

namespace qv::test {
namespace {

using A = GVar::EC_ACTION;

// The circuits by their activation time in the table: FRIGUS_PILAR is charged (1 s), PYRO_PROIECTUM
// instant, RAPIS_MOTUS and AETHERIS_GLADIO held.
class HeroineCasting : public HeroineTest {
protected:
    // The result can be null, so the tests assert on it before going on. The default 50 mana pays
    // for one cast of each circuit used here.
    Voduvez* caster(A circuit, int64_t mana = 50) {
        select(circuit);
        set_stat("player_mp_max", 100);
        set_stat("player_mp_now", mana);
        Voduvez* v = spawn_on_floor(0);
        if (v) vars->GameScenario = room;
        return v;
    }
    size_t live_spells() { return tree.get_nodes_in_group(ElementalCircuits::LIVE_GROUP).size(); }
    eng::Node2D* hitter() {
        auto* n = new eng::Node2D();
        n->set_position({30, 0});
        room->add_child(n);
        return n;
    }
};

// The cooldown starts with the charge, but the mana is taken only when the spell appears: 50 - 12
// = 38.
TEST_F(HeroineCasting, AChargedCircuitGrowsItsGlyphThenCastsAndPays) {
    Voduvez* v = caster(A::FRIGUS_PILAR);
    ASSERT_NE(v, nullptr);
    hold("circuit");
    frames(1);
    EXPECT_EQ(v->get_state_name(), "circuit-charge");
    EXPECT_TRUE(running(v, "TimerActionCircuit"));
    EXPECT_TRUE(running(v, "TimerECACtionCooldown"));
    EXPECT_EQ(stat("player_mp_now"), 50) << "paid when it is cast";
    // She holds still meanwhile.
    hold("ui_right");
    frames(10);
    EXPECT_DOUBLE_EQ(v->velocity.x, 0.0);
    release("ui_right");
    ASSERT_TRUE(step_until([&] { return live_spells() > 0; }, 90));
    EXPECT_EQ(live_spells(), 1u);
    EXPECT_EQ(stat("player_mp_now"), 38);
    EXPECT_EQ(v->get_state_name(), "idle");
}

TEST_F(HeroineCasting, AChargedCircuitIsRefusedInTheAirOrCrouchingWithoutACooldown) {
    Voduvez* v = caster(A::FRIGUS_PILAR);
    ASSERT_NE(v, nullptr);
    hold("jump");
    frames(5);
    ASSERT_FALSE(v->is_on_floor());
    tap("circuit");
    EXPECT_NE(v->get_state_name(), "circuit-charge");
    EXPECT_FALSE(running(v, "TimerECACtionCooldown"));
    release("jump");
    ASSERT_TRUE(step_until([&] { return v->is_on_floor(); }, 120));
    frames(2);
    hold("ui_down");
    frames(2);
    ASSERT_EQ(v->get_state_name(), "crouch");
    tap("circuit");
    EXPECT_EQ(v->get_state_name(), "crouch");
    EXPECT_FALSE(running(v, "TimerECACtionCooldown"));
    // Counted over the whole test, so it covers both the press in the air and the one while
    // crouching.
    EXPECT_EQ(starts("ui_not_enough_mana"), 0u) << "refused without a sound";
}

// 5 mana is under the 12 this circuit costs. Unlike a refusal for her posture this one is heard,
// but it starts no cooldown either.
TEST_F(HeroineCasting, ACircuitWithoutTheManaIsRefusedWithASound) {
    Voduvez* v = caster(A::FRIGUS_PILAR, 5);
    ASSERT_NE(v, nullptr);
    tap("circuit");
    EXPECT_EQ(v->get_state_name(), "idle");
    EXPECT_EQ(starts("ui_not_enough_mana"), 1u);
    EXPECT_FALSE(running(v, "TimerECACtionCooldown"));
}

TEST_F(HeroineCasting, AHitCancelsTheChargeWithoutCasting) {
    Voduvez* v = caster(A::FRIGUS_PILAR);
    ASSERT_NE(v, nullptr);
    hold("circuit");
    frames(20);
    ASSERT_EQ(v->get_state_name(), "circuit-charge");
    v->hurt(1, hitter());
    EXPECT_FALSE(running(v, "TimerActionCircuit"));
    // The button is still held, and 2 s outlasts the whole 1 s charge, so a charge that had merely
    // gone on would have cast by now.
    tree.step_seconds(2.0);
    EXPECT_EQ(live_spells(), 0u);
    EXPECT_EQ(stat("player_mp_now"), 50);
}

TEST_F(HeroineCasting, LettingGoOfTheButtonCancelsTheCharge) {
    Voduvez* v = caster(A::FRIGUS_PILAR);
    ASSERT_NE(v, nullptr);
    hold("circuit");
    frames(20);
    ASSERT_EQ(v->get_state_name(), "circuit-charge");
    release("circuit");
    frames(1);
    EXPECT_EQ(v->get_state_name(), "idle");
    tree.step_seconds(2.0);
    EXPECT_EQ(live_spells(), 0u);
}

TEST_F(HeroineCasting, AnInstantCircuitIsReleasedByTheThrowOnce) {
    Voduvez* v = caster(A::PYRO_PROIECTUM);
    ASSERT_NE(v, nullptr);
    tap("circuit");
    EXPECT_EQ(anim_name(v), "throw");
    EXPECT_EQ(v->get_state_name(), "attack");
    EXPECT_EQ(live_spells(), 0u) << "the throw's track releases it";
    // The throw's animation sets the moment of release, so the spell is awaited. It costs 6 (50 -
    // 6 = 44), and the 30 frames after it must not take another 6.
    ASSERT_TRUE(step_until([&] { return live_spells() > 0; }, 30));
    EXPECT_EQ(stat("player_mp_now"), 44);
    frames(30);
    EXPECT_EQ(stat("player_mp_now"), 44) << "cast once";
    EXPECT_EQ(v->get_state_name(), "idle");
}

TEST_F(HeroineCasting, TheSpeedCircuitTriplesHerRunUntilLetGo) {
    Voduvez* v = caster(A::RAPIS_MOTUS);
    ASSERT_NE(v, nullptr);
    hold("circuit");
    frames(1);
    EXPECT_TRUE(v->is_circuit_effect_on());
    EXPECT_DOUBLE_EQ(v->run_vel_multiplier, 3.0);
    EXPECT_EQ(stat("player_mp_now"), 48);
    hold("ui_right");
    frames(3);
    EXPECT_DOUBLE_EQ(v->velocity.x, 375.0);
    // Only the circuit is let go. "ui_right" stays down, so her speed falls from 3 x 125 = 375 to
    // the plain run of 125, not to zero.
    release("circuit");
    frames(1);
    EXPECT_FALSE(v->is_circuit_effect_on());
    EXPECT_DOUBLE_EQ(v->run_vel_multiplier, 1.0);
    frames(2);
    EXPECT_DOUBLE_EQ(v->velocity.x, 125.0);
}

// 1 mana is below the 2 paid in the test above (50 to 48). Nothing is taken, so it stays 1 and
// does not drop to 0.
TEST_F(HeroineCasting, AHeldCircuitWithoutItsManaStaysOff) {
    Voduvez* v = caster(A::RAPIS_MOTUS, 1);
    ASSERT_NE(v, nullptr);
    hold("circuit");
    frames(1);
    EXPECT_FALSE(v->is_circuit_effect_on());
    EXPECT_DOUBLE_EQ(v->run_vel_multiplier, 1.0);
    EXPECT_EQ(stat("player_mp_now"), 1);
}

TEST_F(HeroineCasting, ASwordVolleyStillFlyingRefusesTheNextBeforeItIsPaid) {
    Voduvez* v = caster(A::AETHERIS_GLADIO);
    ASSERT_NE(v, nullptr);
    auto* spawner = v->get_node_as<AetherisGladioSpawner>("BodyNode/AetherisGladioSpawner");
    ASSERT_NE(spawner, nullptr);
    // Started on the spawner itself, so the volley is in the air while her mana is still the full
    // 50.
    spawner->start(8, 1);
    ASSERT_FALSE(spawner->can_start());
    tap("circuit");
    EXPECT_EQ(stat("player_mp_now"), 50);
    EXPECT_EQ(starts("ui_incorrect"), 1u);
    // Waits out the volley and any cooldown, so that neither blocks the second tap, which pays 3:
    // 50 - 3 = 47.
    ASSERT_TRUE(step_until([&] { return spawner->can_start() && !running(v, "TimerECACtionCooldown"); }, 120));
    tap("circuit");
    EXPECT_EQ(stat("player_mp_now"), 47);
    EXPECT_FALSE(v->is_circuit_effect_on()) << "a sword switches the effect off at once";
}

} // namespace
} // namespace qv::test
