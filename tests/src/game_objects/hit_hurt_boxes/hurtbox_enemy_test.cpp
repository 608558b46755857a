/*
 * Strikes enemy hurt boxes with player weapons and compares the damage, numbers, sounds, blood and
 * defeat signals with tables of worked cases. The player's stats and equipment live in shared
 * data, so a test writes them before the strike that reads them, and loops write them again for
 * each row. strike() returns the damage dealt, or -1 when the hit did not land; tests about timing
 * place a weapon() and step the tree themselves. The defeat tests add a log of signals, which
 * shows the order in which rewards are booked and listeners are told.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/particles.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/drop_items/crystal_soul.hpp"
#include "src/game_objects/drop_items/money_coin.hpp"
#include "src/game_objects/vfx/blood_drop.hpp"
#include "src/game_objects/vfx/blood_spurt.hpp"
#include "src/game_objects/vfx/hit_lines_impact.hpp"
#include "src/scripts/item_drop.hpp"
#include "tests/src/game_objects/hit_hurt_boxes/combat_fixture.hpp"

namespace qv::test {
namespace {

// Expected colours of the numbers: white for ordinary damage, aqua once a strong element has cut
// the hit, green for healing.
const eng::Color WHITE = eng::Color::html("ffffff");
const eng::Color AQUA(0.0, 1.0, 1.0);
const eng::Color GREEN(0.0, 1.0, 0.0);

class HurtboxEnemyTest : public CombatTest {
protected:
    // Attack and intelligence are fixed at 10 so that the expected damage can be read as plain
    // arithmetic. The base setup runs first, and tests that need other stats overwrite these
    // afterwards.
    void SetUp() override {
        CombatTest::SetUp();
        data().set("player_atk", 10);
        data().set("player_int", 10);
    }
    // A target that takes everything: no defence, no attributes, hit points to spare.
    HurtboxEnemy* target(const std::string& id = "missingno") {
        // A failed creation is passed on as null, so callers assert on the result before using it.
        // The large hit points keep the target alive through a whole table of strikes, so no row
        // ends in a defeat.
        HurtboxEnemy* hb = add_enemy(id);
        if (hb) hb->hp_now = hb->hp_max = 100000;
        return hb;
    }
    // A spell's hit carrying the given elements (its base damage is her intelligence).
    static std::function<void(HitboxPlayer&)> elements(const std::string& list) {
        // The list is captured by value because the returned function is used after this call has
        // ended.
        return [list](HitboxPlayer& w) { w.custom_attrb_elemental = list; };
    }
};

TEST_F(HurtboxEnemyTest, EachKindOfHitDealsItsBaseDamage) {
    struct Case {
        const char* identifier;
        int64_t atk;
        int64_t int_;
        int64_t bl_max;
        bool spike_boots;
        int64_t damage;
    };
    // The rows keep the two stats apart: alloy and axe both have attack 10, yet expect 6 and 7,
    // which is the intelligence. The trap expects 100 with both stats at 1, and a kick with no
    // attack expects 0 and not a minimum of 1.
    const Case cases[] = {
        {"whip_a", 10, 1, 100, false, 10},
        {"whip_b", 10, 1, 100, false, 12},
        {"whip_c", 10, 1, 100, false, 13},
        {"whip_d", 10, 1, 100, false, 16},
        {"whip_m", 11, 1, 100, false, 49},  // 33 + 16
        {"whip_h", 10, 1, 110, false, 30},  // blood 110: x3
        {"whip_h", 10, 1, 120, false, 40},  // blood 120: x4
        {"kick", 7, 1, 100, false, 1},
        {"kick", 7, 1, 100, true, 4},
        {"slidekick", 9, 1, 100, false, 2},
        {"kick", 0, 1, 100, false, 0},
        {"alloy", 10, 6, 100, false, 6},
        {"trap_spikes_block", 1, 1, 100, false, 100},
        {"axe", 10, 7, 100, false, 7},
    };
    HurtboxEnemy* hb = target();
    ASSERT_NE(hb, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.identifier << " atk " << c.atk << " blood " << c.bl_max);
        // Equipment goes on before the attack is set, because the next step subtracts the bonus
        // that is worn at that moment. NONE also takes off the boots left from an earlier row.
        wear(3, c.spike_boots ? GVar::EQUIPMENT::SPIKEBOOTS : GVar::EQUIPMENT::NONE);
        // The boots add to her attack: the base makes up the rest.
        data().set("player_atk", c.atk - vars->get_stat("atk", 1));
        data().set("player_int", c.int_);
        data().set("player_bl_max", c.bl_max);
        // Confirms that base and bonus add up to the row's attack, so a wrong damage below cannot
        // come from a wrong stat.
        ASSERT_EQ(vars->get_stat("atk"), c.atk);
        EXPECT_EQ(strike(c.identifier, hb), c.damage);
    }
}

TEST_F(HurtboxEnemyTest, SpellsOverrideTheirBaseDamage) {
    // The dragon's row works out as 10 x 1.75 = 17.5, which drops to 17, and 50 - 35 leaves 15
    // blood. The other rows expect the blood to stay at 50, so only that spell may spend it.
    struct Case {
        const char* circuit;
        int64_t damage;
        int64_t blood_after;
    };
    // Intelligence 10; blood 50 of 100, which makes the dragon 10 x (75 / 100 + 1) and costs 35.
    const Case cases[] = {{"SCUTUM_ALLIGATIOS", 1, 50}, {"PLUVIA_SANGRI", 8, 50}, {"FRIGUS_PILAR", 8, 50},
                          {"RUBRUS_DRACO", 17, 15}, {"LUX_PILAR", 10, 50}};
    HurtboxEnemy* hb = target();
    ASSERT_NE(hb, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.circuit);
        // Refilled for each row, since the dragon would otherwise leave the next spell with only
        // 15.
        data().set("player_bl_now", 50);
        data().set("player_bl_max", 100);
        // The spell's own elements stay out of it: the target has no attributes.
        EXPECT_EQ(strike("spell", hb, [&](HitboxPlayer& w) { w.from_circuit_action = c.circuit; }), c.damage);
        EXPECT_EQ(data().get("player_bl_now").to_int(), c.blood_after);
    }
}

// One row of the attribute table. A "*" in an attribute column matches none of the hit's elements.
// critical_roll is the roll handed to strike(), while critical_mark is what the number should
// show; they differ when a weakness cancels the critical hit.
struct ElementCase {
    const char* name;
    const char* hit_elements;
    const char* weak;
    const char* strong;
    const char* invulnerable;
    const char* absorb;
    // Subtracted after the halving for an injured player: 10 / 2 - 2 = 3, where the other order
    // would give 4.
    int64_t def;
    int64_t lvl;
    bool injured;
    // Added to the result and may be negative; 10 - 20 ends at 0, so a hit never turns into
    // healing this way.
    int64_t extra;
    bool critical_roll;
    int64_t damage;       // what the hit takes from it
    const char* number;   // the number shown; empty for none of its own
    eng::Color colour;
    bool critical_mark;
    // One play for each strong element that matched, so a hit with two of them expects 2.
    size_t incorrect;     // "ui_incorrect" plays
};

// Fractions are dropped at each step and elements compound. Two strong ones take 10 to 5 and then
// 2.5 to 2; a weak one followed by a strong one takes 10 to 13 and then 6.5 to 6. Defence greater
// than the hit gives 0, but an invulnerable enemy loses 1 once the level is 11.
TEST_F(HurtboxEnemyTest, AttributesDefenceAndRollsShapeTheDamage) {
    // Her intelligence is 10, so a spell hit starts at 10.
    const ElementCase cases[] = {
        {"plain", "pyro", "*", "*", "*", "*", 0, 1, false, 0, false, 10, "10", WHITE, false, 0},
        {"weak x1.3", "pyro", "pyro", "*", "*", "*", 0, 1, false, 0, false, 13, "13", WHITE, false, 0},
        {"a weak hit is never critical", "pyro", "pyro", "*", "*", "*", 0, 1, false, 0, true, 13, "13", WHITE, false, 0},
        {"a critical hit adds 30 %", "pyro", "*", "*", "*", "*", 0, 1, false, 0, true, 13, "13", WHITE, true, 0},
        {"strong halves, in blue", "pyro", "*", "pyro", "*", "*", 0, 1, false, 0, false, 5, "5", AQUA, false, 1},
        {"two strong elements halve twice", "pyro,aqua", "*", "aqua,pyro", "*", "*", 0, 1, false, 0, false, 2, "2",
         AQUA, false, 2},
        {"weak then strong compound", "aqua,pyro", "aqua", "pyro", "*", "*", 0, 1, false, 0, false, 6, "6", AQUA, false, 1},
        {"upper-case names match", "PYRO", "pyro", "*", "*", "*", 0, 1, false, 0, false, 13, "13", WHITE, false, 0},
        {"invulnerable at level 10", "lux", "*", "*", "lux", "*", 0, 10, false, 0, false, 0, "0", WHITE, false, 0},
        {"invulnerable at level 11 still loses 1", "lux", "*", "*", "lux", "*", 0, 11, false, 0, false, 1, "1", WHITE,
         false, 0},
        {"defence", "pyro", "*", "*", "*", "*", 4, 1, false, 0, false, 6, "6", WHITE, false, 0},
        {"defence above the hit", "pyro", "*", "*", "*", "*", 12, 1, false, 0, false, 0, "0", WHITE, false, 0},
        {"injured halves before the defence", "pyro", "*", "*", "*", "*", 2, 1, true, 0, false, 3, "3", WHITE, false, 0},
        {"extra damage after the roll", "pyro", "*", "*", "*", "*", 0, 1, false, 3, false, 13, "13", WHITE, false, 0},
        {"negative extra damage", "pyro", "*", "*", "*", "*", 0, 1, false, -20, false, 0, "0", WHITE, false, 0},
        {"no element, no attribute", "", "pyro", "pyro", "pyro", "pyro", 0, 1, false, 0, false, 10, "10", WHITE, false, 0},
    };
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new target, so its attributes start fresh and the hit points can be
        // compared with the full 100000.
        HurtboxEnemy* hb = target();
        ASSERT_NE(hb, nullptr);
        // A Dictionary is a handle to shared contents, so writing to it would reach every other
        // holder of the same row. The copy keeps these attributes with this one enemy.
        hb->data_enemy = hb->data_enemy.duplicate();
        hb->data_enemy.set("weak", c.weak);
        hb->data_enemy.set("strong", c.strong);
        hb->data_enemy.set("invulnerable", c.invulnerable);
        hb->data_enemy.set("absorb", c.absorb);
        hb->data_enemy.set("def", c.def);
        data().set("lvl", c.lvl);
        data().set("player_injured", c.injured);
        const size_t incorrect = played("ui_incorrect");
        const int64_t damage = strike("spell", hb, [&](HitboxPlayer& w) {
            w.custom_attrb_elemental = c.hit_elements;
            w.extra_damage = c.extra;
        }, c.critical_roll);
        EXPECT_EQ(damage, c.damage);
        EXPECT_EQ(hb->hp_now, 100000 - c.damage);
        const std::vector<Shown> shown = numbers();
        // This has to stop the test on a mismatch, because the checks below index the first entry.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.number);
        EXPECT_EQ(shown[0].colour, c.colour);
        EXPECT_EQ(shown[0].critical, c.critical_mark);
        EXPECT_EQ(played("ui_incorrect") - incorrect, c.incorrect);
        hb->free();
    }
}

TEST_F(HurtboxEnemyTest, AnAbsorbingEnemyHealsASixthUpToItsMaximum) {
    // The heal is cut to the room left: 98 + 5 stops at 100 and shows "+2", and a full enemy shows
    // "+0". In the level 11 row the enemy also loses 1, so 60 + 5 - 1 gives 64 while the number
    // still reads "+5".
    struct Case {
        int64_t hp_now;
        int64_t lvl;
        int64_t hp_after;
        const char* heal_shown;
    };
    // A hit of 30: a sixth is 5.
    const Case cases[] = {{60, 1, 65, "+5"}, {98, 1, 100, "+2"}, {100, 1, 100, "+0"}, {60, 11, 64, "+5"}};
    data().set("player_int", 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp_now << " hp at level " << c.lvl);
        // The plain enemy is used here instead of target(), because the cap only shows with a
        // small maximum.
        HurtboxEnemy* hb = add_enemy("missingno");
        ASSERT_NE(hb, nullptr);
        hb->hp_max = 100;
        hb->hp_now = c.hp_now;
        hb->data_enemy = hb->data_enemy.duplicate();
        hb->data_enemy.set("absorb", "pyro");
        data().set("lvl", c.lvl);
        const size_t absorbed = played("damage_absorb");
        strike("spell", hb, elements("pyro"));
        EXPECT_EQ(hb->hp_now, c.hp_after);
        const std::vector<Shown> shown = numbers();
        ASSERT_EQ(shown.size(), 1u) << "the heal, and no damage number";
        EXPECT_EQ(shown[0].text, c.heal_shown);
        EXPECT_EQ(shown[0].colour, GREEN);
        EXPECT_EQ(played("damage_absorb") - absorbed, 1u);
        hb->free();
    }
}

TEST_F(HurtboxEnemyTest, WhipHitsTakeTheSelectedAlloyOnlyWhilePaidFor) {
    // A damage of 13 means that fire reached the weakness (10 x 1.3), and 10 means that it did
    // not. So a paid alloy replaces the whip's own list, the value -1 leaves the whip with no
    // element at all, and an unpaid alloy lets the list through.
    struct Case {
        const char* name;
        const char* identifier;
        int64_t alloy;
        bool apply_alloy;
        const char* custom;
        int64_t damage;
    };
    // The target is weak to fire; P is the fire alloy, N the cold one.
    const Case cases[] = {
        {"whip with the fire alloy", "whip_a", int64_t(GVar::ALLOYS::P), true, "", 13},
        {"whip with another alloy", "whip_a", int64_t(GVar::ALLOYS::N), true, "pyro", 10},
        {"whip without an alloy ignores its own list", "whip_a", -1, true, "pyro", 10},
        {"an unpaid alloy leaves the whip's own list", "whip_a", int64_t(GVar::ALLOYS::N), false, "pyro", 13},
        {"an alloy effect takes the alloy", "alloy", int64_t(GVar::ALLOYS::P), true, "", 13},
        {"a kick never takes the alloy", "kick", int64_t(GVar::ALLOYS::P), true, "", 2},
    };
    HurtboxEnemy* hb = target();
    ASSERT_NE(hb, nullptr);
    hb->data_enemy = hb->data_enemy.duplicate();
    hb->data_enemy.set("weak", "pyro");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // to_array() hands back the stored array itself, so this write changes the player's
        // selected alloy. The game reads the choice from slot 0.
        data().get("player_ec_alloy_selected").to_array().set(0, c.alloy);
        EXPECT_EQ(strike(c.identifier, hb, [&](HitboxPlayer& w) {
                      w.set_alloy_apply(c.apply_alloy);
                      w.custom_attrb_elemental = c.custom;
                  }),
                  c.damage);
    }
}

TEST_F(HurtboxEnemyTest, AfterAWhipHitOtherOneOffHitsAreIgnoredFor50Milliseconds) {
    HurtboxEnemy* hb = target();
    ASSERT_NE(hb, nullptr);
    // The weapons in this test stay in place until they are freed together, so the ones that are
    // ignored still overlap the box throughout.
    HitboxPlayer* first = weapon("whip_a", hb);
    tree.step_frame();
    // The wait starts with a hit that landed, so the rest means nothing without this one.
    ASSERT_EQ(damages.size(), 1u);
    // Within the next 0.05 s: a second whip and a spell both come to nothing...
    HitboxPlayer* second = weapon("whip_b", hb);
    HitboxPlayer* spell = weapon("axe", hb);
    tree.step_frame();
    EXPECT_EQ(damages.size(), 1u);
    // ...but a continuous weapon does not wait.
    HitboxPlayer* beam = weapon("beam", hb, [](HitboxPlayer& w) { w.continuous_damage = 1.0; });
    tree.step_frame();
    EXPECT_EQ(damages.size(), 2u);
    for (HitboxPlayer* w : {first, second, spell, beam}) w->free();
    // Once the 0.05 s are over the next whip counts.
    tree.step_frames(2);
    // Counted after the wait, so anything that landed in the meantime is not mistaken for the next
    // whip's hit.
    const size_t before = damages.size();
    HitboxPlayer* later = weapon("whip_c", hb);
    tree.step_frame();
    EXPECT_EQ(damages.size(), before + 1);
    later->free();
}

TEST_F(HurtboxEnemyTest, AContinuousWeaponHitsOnEntryAndAtEveryTickOfItsWindowOnly) {
    HurtboxEnemy* hb = target();
    ASSERT_NE(hb, nullptr);
    HitboxPlayer* beam = weapon("beam", hb, [](HitboxPlayer& w) { w.continuous_damage = 1.0; });
    // Ticks fall at 0.3, 0.6 and 0.9 s, which with the entry makes 4. The extra two seconds show
    // that the beam adds nothing once the window has closed, although it still overlaps the box.
    tree.step_seconds(3.0);
    // One on entry, then one every 0.3 s of the one-second window.
    EXPECT_EQ(damages.size(), 4u);
    EXPECT_EQ(hb->get_continuous_hitbox(), nullptr) << "forgotten when the window closed";
    // Out and in again: a new window.
    beam->set_position({1000, 1000});
    // The exit has to be noticed before the beam comes back, or there would be no new entry to
    // open a window.
    tree.step_frames(2);
    beam->set_position(hb->get_global_position());
    // Half a second holds the entry and the tick at 0.3 s, which brings the total from 4 to 6.
    tree.step_seconds(0.5);
    EXPECT_EQ(damages.size(), 6u);
    // Leaving early ends it at once.
    beam->set_position({1000, 1000});
    tree.step_frames(2);
    EXPECT_EQ(hb->get_continuous_hitbox(), nullptr);
    // Long enough for the ticks at 0.6 and 0.9 s, had the window stayed open.
    tree.step_seconds(1.0);
    EXPECT_EQ(damages.size(), 6u);
}

TEST_F(HurtboxEnemyTest, AHurtBoxWithoutHitPointsTakesNoHit) {
    HurtboxEnemy* hb = target();
    ASSERT_NE(hb, nullptr);
    // An enemy script may keep the box on while its death plays.
    hb->hp_now = 0;
    // The box is still switched on here, so the refusal comes from the hit points alone.
    EXPECT_EQ(strike("axe", hb), -1);
    EXPECT_TRUE(numbers().empty());
    hb->hp_now = 5;
    // The full 10 is reported although only 5 hit points were left; the cut to 0 applies to the
    // stored value and not to the damage.
    EXPECT_EQ(strike("axe", hb), 10);
    EXPECT_EQ(hb->hp_now, 0) << "never below 0";
}

TEST_F(HurtboxEnemyTest, TheReadyStepScalesHitPointsAndExperience) {
    // The hardest level gives 40 x 2 = 80 and the easiest 40 x 0.8 = 32, while the night
    // multiplies by four to 160. The cap does the same to experience, 14 x 4 = 56. The weapon row
    // turns on all three and still expects 1 hit point and no experience.
    struct Case {
        const char* name;
        const char* identifier;
        double hp_multiplier;
        bool night;
        bool cap;
        bool is_weapon;
        int64_t hp, def, exp;
    };
    // ahuizote_knife: 40 hit points, defence 2, 14 experience.
    const Case cases[] = {
        {"as the row says", "ahuizote_knife", 1.0, false, false, false, 40, 2, 14},
        {"the hardest level", "ahuizote_knife", 2.0, false, false, false, 80, 2, 14},
        {"the easiest level", "ahuizote_knife", 0.8, false, false, false, 32, 2, 14},
        {"the cursed night", "ahuizote_knife", 1.0, true, false, false, 160, 2, 14},
        {"a boss ignores the night", "boss_test", 1.0, true, false, false, 10, 0, 0},
        {"the academic cap", "ahuizote_knife", 1.0, false, true, false, 40, 2, 56},
        {"a destructible weapon", "so2_gas", 2.0, true, true, true, 1, 0, 0},
    };
    // The tests make up this boss from a copy of another row, so changes to one name do not show
    // under the other.
    eng::Dictionary boss = tables->get_row("enemies", "missingno").duplicate();
    tables->get_db("enemies").set("boss_test", boss);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Multiplier, flag and cap are in place before the enemy is created, because the scaled
        // values are read straight after that without stepping a frame.
        data().set("enemy_hp_multiplier", c.hp_multiplier);
        if (c.night) vars->add_flag("quenvar_night");
        else vars->erase_flag("quenvar_night");
        wear(1, c.cap ? GVar::EQUIPMENT::ACADEMICCAP : GVar::EQUIPMENT::NONE);
        HurtboxEnemy* hb = add_enemy(c.identifier, [&](HurtboxEnemy& h) { h.is_weapon = c.is_weapon; });
        ASSERT_NE(hb, nullptr);
        EXPECT_EQ(hb->hp_now, c.hp);
        EXPECT_EQ(hb->hp_max, c.hp);
        EXPECT_EQ(hb->def, c.def);
        EXPECT_EQ(hb->exp_val, c.exp);
        // Only the boss name escapes the glow. The weapon row glows as well, although the night
        // leaves its hit points alone. The hurt box itself is expected to be visible only while it
        // glows.
        const bool night_glow = c.night && std::string(c.identifier) != "boss_test";
        EXPECT_EQ(hb->get_node_as<eng::CPUParticles2D>("ParticlesQuenvar")->is_emitting(), night_glow);
        EXPECT_EQ(hb->is_visible(), night_glow);
        hb->free();
    }
}

TEST_F(HurtboxEnemyTest, LightWhipHitsDrawBloodFromABleedingEnemy) {
    // The ring multiplies the drop by 8 (2 x 8 = 16) and the coat by 15 (2 x 15 = 30). The coat's
    // row wears both, so 30 shows that the two do not combine. At 95 of 100 the ring's 16 is cut
    // to the 5 that fit.
    struct Case {
        const char* name;
        const char* identifier;
        GVar::EQUIPMENT accessory;
        GVar::EQUIPMENT body;
        bool ability;
        int64_t bl_now;
        int64_t gained;
    };
    // blood_drop 2; the gauge holds 100.
    const Case cases[] = {
        {"a light whip hit", "whip_b", GVar::EQUIPMENT::NONE, GVar::EQUIPMENT::NONE, true, 0, 2},
        {"the dragon ring", "whip_a", GVar::EQUIPMENT::DRACO_RING, GVar::EQUIPMENT::NONE, true, 0, 16},
        {"the vampire coat beats the ring", "whip_c", GVar::EQUIPMENT::DRACO_RING, GVar::EQUIPMENT::VAMPIRECOAT, true,
         0, 30},
        {"up to a full gauge", "whip_a", GVar::EQUIPMENT::DRACO_RING, GVar::EQUIPMENT::NONE, true, 95, 5},
        {"the blood cape keeps it", "whip_a", GVar::EQUIPMENT::NONE, GVar::EQUIPMENT::CAPEBLOOD, true, 0, 0},
        {"not without the ability", "whip_a", GVar::EQUIPMENT::NONE, GVar::EQUIPMENT::NONE, false, 0, 0},
        {"not from a heavy whip", "whip_d", GVar::EQUIPMENT::NONE, GVar::EQUIPMENT::NONE, true, 0, 0},
    };
    HurtboxEnemy* hb = add_enemy("missingno", [](HurtboxEnemy& h) { h.blood_drop = 2; });
    ASSERT_NE(hb, nullptr);
    hb->hp_now = 100000;
    // A reference into the player's data, so each assignment below changes the abilities the game
    // sees.
    auto& owned = data()["player_ec_ability"];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owned = c.ability ? eng::Array{int64_t(GVar::EC_ABILITY::BLOOD_CONTROL)} : eng::Array();
        wear(0, c.accessory);
        wear(2, c.body);
        data().set("player_bl_now", c.bl_now);
        data().set("player_bl_max", 100);
        // Drops from earlier rows may still be in the room, so the check looks for an increase and
        // not for a total.
        const size_t drops = spawned<BloodDrop>();
        strike(c.identifier, hb);
        EXPECT_EQ(data().get("player_bl_now").to_int(), c.bl_now + c.gained);
        EXPECT_EQ(spawned<BloodDrop>() > drops, c.gained > 0);
        EXPECT_GE(spawned<BloodSpurt>(), 1u) << "a bleeding enemy spurts at every hit";
    }
}

class HurtboxEnemyDefeatTest : public HurtboxEnemyTest {
protected:
    // Everything the defeat does, in the order it was seen.
    std::vector<std::string> seen;
    // Call this before the killing hit. Each of the box's own signals adds three entries: its
    // name, the kill count and the number of notices at that moment. A count of -1 would mean that
    // the enemy has no entry yet.
    void listen(HurtboxEnemy* hb) {
        for (const char* s : {"defeated_by_weakness", "defeated"})
            hb->connect(s, eng::Callable::from_function(hb, [this, hb, s](std::span<const eng::Value>) {
                seen.push_back(s);
                // What had already happened when the owner heard it.
                const eng::Dictionary deaths = data().get("enemies_deaths").to_dictionary();
                seen.push_back(eng::cat("count ", deaths.get(hb->identifier, -1).to_int()));
                seen.push_back(eng::cat("notices ", ui->log.count("show_notif_item_obtained")));
                return eng::Value();
            }));
        // The room emits this one, but the callback is bound to the hurt box. The table tests
        // depend on it going away with the box, since they free the box after each row and expect
        // exactly one entry from the next.
        scenario->connect("enemy_defeated", eng::Callable::from_function(hb, [this](std::span<const eng::Value> args) {
            seen.push_back("enemy_defeated " + args[0].to_string());
            return eng::Value();
        }));
    }
};

TEST_F(HurtboxEnemyDefeatTest, TheDefeatPaysOutThenTellsTheOwnerThenTheRoom) {
    // Enough experience for a level, a row that drops coins, and a killing hit it is weak to.
    HurtboxEnemy* hb = add_enemy("ahuizote_knife", [](HurtboxEnemy& h) {
        // The drop node is found by its name under the hurt box, which owns it from here on and
        // takes it along when freed.
        auto* drop = new Drop();
        drop->set_name("Drop");
        h.add_child(drop);
    });
    ASSERT_NE(hb, nullptr);
    hb->exp_val = 200;
    hb->hp_now = 5;
    hb->data_enemy = hb->data_enemy.duplicate();
    hb->data_enemy.set("drop", "coin_50:1000000");
    listen(hb);
    strike("fire", hb, elements("pyro"));

    // Both of the owner's signals already see one kill and one notice, so the booking is finished
    // before anyone is told. The weakness is announced ahead of the plain defeat, and the room
    // hears last, by identifier.
    const std::vector<std::string> expected = {"defeated_by_weakness", "count 1", "notices 1", "defeated", "count 1",
                                               "notices 1", "enemy_defeated ahuizote_knife"};
    EXPECT_EQ(seen, expected);
    EXPECT_GT(data().get("lvl").to_int(), 1);
    EXPECT_TRUE(ui->log.called("show_levelup_reached"));
    const eng::Array notice = ui->log.last_args("show_notif_item_obtained");
    EXPECT_EQ(notice.get(0).to_string(), "Ahuizote Cutthroat");
    EXPECT_EQ(notice.get(1).to_int(), 1) << "the enemy-death notice";
    EXPECT_EQ(spawned<MoneyCoin>(), 1u);
    EXPECT_FALSE(hb->is_monitoring());
    EXPECT_FALSE(hb->is_in_group("enemy_hurtboxes"));
    // Down for good: no further hit lands.
    EXPECT_EQ(strike("axe", hb), -1);
}

TEST_F(HurtboxEnemyDefeatTest, WhatEachKindOfTargetLeavesOut) {
    struct Case {
        const char* name;
        const char* identifier;
        bool is_weapon, is_boss, dummy, emit, count_exp, show_names;
        // What is seen: experience, a drop, the kill count, the name notice, `defeated`, the room's
        // signal, a crystal soul.
        bool exp, dropped;
        int64_t count;
        bool notice, defeated, room, soul;
    };
    const Case cases[] = {
        {"a common enemy", "dzolok", false, false, false, true, true, true, true, true, 1, true, true, true, false},
        {"a dummy", "dzolok", false, false, true, true, true, true, false, false, 0, true, true, true, false},
        {"a weapon", "so2_gas", true, false, false, true, true, true, false, true, 1, true, true, false, false},
        {"no signals", "dzolok", false, false, false, false, true, true, true, true, 1, true, false, false, false},
        {"no experience", "dzolok", false, false, false, true, false, true, false, true, 1, true, true, true, false},
        {"names switched off", "dzolok", false, false, false, true, true, false, true, true, 1, false, true, true, false},
        {"a boss", "boss_test", false, true, false, true, true, true, true, false, 1, false, true, true, true},
        {"a boss name alone never drops", "boss_test", false, false, false, true, true, true, true, false, 1, true, true,
         true, false},
    };
    eng::Dictionary boss = tables->get_row("enemies", "missingno").duplicate();
    boss.set("exp", 500);
    boss.set("drop", "coin_50:1000000");
    tables->get_db("enemies").set("boss_test", boss);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        ui->log.clear();
        // Clears the experience and kills booked by the previous row. It resets the stats too, so
        // intelligence has to be set after it.
        vars->reset_data();
        data().set("player_int", 10);
        Config::singleton()->set_value("gameplay", "show_enemy_name", c.show_names);
        HurtboxEnemy* hb = add_enemy(c.identifier, [&](HurtboxEnemy& h) {
            h.is_weapon = c.is_weapon;
            h.is_boss = c.is_boss;
            h.dummy_enemy = c.dummy;
            h.emit_defeated_signal = c.emit;
            // In this table the flag decides about experience and not about the kill count: the
            // row that turns it off expects no experience but still one kill.
            h.add_to_death_count_on_defeat = c.count_exp;
            auto* drop = new Drop();
            drop->set_name("Drop");
            h.add_child(drop);
        });
        ASSERT_NE(hb, nullptr);
        // A weapon keeps the experience from its own row, which is why its case expects none.
        if (!c.is_weapon) hb->exp_val = 500;
        hb->data_enemy = hb->data_enemy.duplicate();
        hb->data_enemy.set("drop", "coin_50:1000000");
        hb->hp_now = 1;
        listen(hb);
        const size_t coins = spawned<MoneyCoin>();
        strike("axe", hb);
        tree.step_frame();
        EXPECT_EQ(data().get("exp").to_int() > 0, c.exp);
        EXPECT_EQ(spawned<MoneyCoin>() > coins, c.dropped);
        // The ban on drops follows the identifier and not is_boss, so the row with only the boss
        // name is refused a drop as well.
        EXPECT_EQ(hb->get_node_as<Drop>("Drop")->no_drop, std::string(c.identifier) == "boss_test");
        // The dummy's row expects 0 and not -1, so the enemy must have an entry that was simply
        // not raised.
        EXPECT_EQ(data().get("enemies_deaths").to_dictionary().get(c.identifier, -1).to_int(), c.count);
        EXPECT_EQ(ui->log.called("show_notif_item_obtained"), c.notice);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "defeated") == 1, c.defeated);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), std::string("enemy_defeated ") + c.identifier) == 1, c.room);
        EXPECT_EQ(spawned<CrystalSoul>() == 1, c.soul);
        // The soul check above wants exactly one in the room, so leftovers would spoil the next
        // row.
        free_spawned<CrystalSoul>();
        free_spawned<MoneyCoin>();
        hb->free();
    }
}

// An owner that turns defeats into downs hears `downed` for any hit but a weakness, and nothing
// is booked; a weakness kill is the full defeat.
TEST_F(HurtboxEnemyDefeatTest, ADownBooksNothingAndOnlyAWeaknessKillIsADefeat) {
    struct Case {
        const char* name;
        const char* elements;
        bool downed, booked;
    };
    const Case cases[] = {{"a plain hit", "", true, false}, {"a weakness", "pyro", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        ui->log.clear();
        vars->reset_data();
        data().set("player_int", 10);
        HurtboxEnemy* hb = add_enemy("ahuizote_knife", [](HurtboxEnemy& h) {
            h.down_on_defeat = true;
            auto* drop = new Drop();
            drop->set_name("Drop");
            h.add_child(drop);
        });
        ASSERT_NE(hb, nullptr);
        hb->exp_val = 500;
        // Only intelligence was set again after the reset, so the whip strikes with whatever
        // attack the reset left. With 1 hit point and no defence, a single point of damage is
        // enough.
        hb->hp_now = 1;
        hb->def = 0;
        hb->defense_reset = false;
        // No weakness is written into this copy, so the second case depends on the enemy's own
        // table row being weak to pyro.
        hb->data_enemy = hb->data_enemy.duplicate();
        hb->data_enemy.set("drop", "coin_50:1000000");
        listen(hb);
        int downs = 0;
        // The callback holds a reference to a local of this pass, which works because the box is
        // freed before the pass ends.
        hb->connect("downed", eng::Callable::from_function(hb, [&downs](std::span<const eng::Value>) {
                        ++downs;
                        return eng::Value();
                    }));
        const size_t coins = spawned<MoneyCoin>();
        if (*c.elements) strike("fire", hb, elements(c.elements));
        else strike("whip_a", hb);
        tree.step_frame();
        EXPECT_EQ(downs, c.downed ? 1 : 0);
        EXPECT_FALSE(hb->is_monitoring()) << "down or defeated, it takes no more hits";
        EXPECT_EQ(data().get("exp").to_int() > 0, c.booked);
        EXPECT_EQ(spawned<MoneyCoin>() > coins, c.booked);
        EXPECT_EQ(data().get("enemies_deaths").to_dictionary().get("ahuizote_knife", 0).to_int(), c.booked ? 1 : 0);
        EXPECT_EQ(ui->log.called("show_notif_item_obtained"), c.booked);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "defeated"), c.booked ? 1 : 0);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "enemy_defeated ahuizote_knife"), c.booked ? 1 : 0);
        free_spawned<MoneyCoin>();
        hb->free();
    }
}

TEST_F(HurtboxEnemyDefeatTest, ABossLeavesItsSoulAtTheCentreOfTheCameraLimits) {
    // The centre is (100 + 401) / 2 = 250.5 across and (-50 + 150) / 2 = 50 down. The odd right
    // limit checks that the half is dropped, giving 250.
    camera->set_limit_left(100);
    camera->set_limit_right(401);
    camera->set_limit_top(-50);
    camera->set_limit_bottom(150);
    eng::Dictionary boss = tables->get_row("enemies", "missingno").duplicate();
    tables->get_db("enemies").set("boss_test", boss);
    HurtboxEnemy* hb = add_enemy("boss_test", [](HurtboxEnemy& h) { h.is_boss = true; });
    ASSERT_NE(hb, nullptr);
    hb->hp_now = 1;
    strike("whip_h", hb);
    CrystalSoul* soul = nullptr;
    size_t lines = 0;
    for (eng::Node* n : scenario->get_children()) {
        if (auto* s = dynamic_cast<CrystalSoul*>(n)) soul = s;
        if (dynamic_cast<HitLinesImpact*>(n)) ++lines;
    }
    ASSERT_NE(soul, nullptr);
    EXPECT_EQ(soul->get_position(), eng::Vector2(250, 50));
    EXPECT_EQ(lines, 4u) << "the hit's own and the finale's three";
    EXPECT_FALSE(ui->log.called("show_notif_item_obtained")) << "no name for a boss";
}

TEST_F(HurtboxEnemyDefeatTest, ADefeatedEnemysOwnHitBoxStopsHurting) {
    HurtboxEnemy* hb = add_enemy("missingno");
    ASSERT_NE(hb, nullptr);
    hb->hp_now = 1;
    auto* aside = new eng::Node2D();
    aside->set_position({500, 0});
    room->add_child(aside);
    // The path climbs one level from the claws, so it resolves only if they share a parent with
    // the hurt box.
    HitboxEnemy* claws =
        enemy_weapon("missingno", aside, [](HitboxEnemy& w) { w.hurtbox_node = eng::NodePath("../HurtboxEnemy"); });
    ASSERT_NE(claws, nullptr);
    tree.step_frame();
    // Shows that the claws were active beforehand, so the change below comes from the defeat.
    EXPECT_TRUE(claws->is_monitorable());
    strike("axe", hb);
    EXPECT_FALSE(claws->is_monitorable()) << "its owner's death plays out harmlessly";
}

TEST_F(HurtboxEnemyTest, AKnownEnemyShowsItsHitPointsWhileTheSettingIsOn) {
    Config::singleton()->set_value("difficulty", "enemyinforealtime", true);
    HurtboxEnemy* hb = add_enemy("dzolok");
    ASSERT_NE(hb, nullptr);
    strike("axe", hb);
    EXPECT_FALSE(ui->log.called("show_quick_enemy_info")) << "never defeated yet";
    // The kill count is what makes an enemy known. to_dictionary() returns the stored dictionary
    // itself, so this write is seen by the next strike.
    data().get("enemies_deaths").to_dictionary().set("dzolok", 1);
    strike("axe", hb);
    const eng::Array args = ui->log.last_args("show_quick_enemy_info");
    ASSERT_EQ(args.size(), 3u);
    // The reported value matches the hit points after the strike, not before it.
    EXPECT_EQ(args.get(1).to_int(), hb->hp_now);
    EXPECT_EQ(args.get(2).to_int(), 60);
    // The configuration is a singleton and outlives this test, so the setting is switched off
    // again for the others.
    Config::singleton()->set_value("difficulty", "enemyinforealtime", false);
}

TEST_F(HurtboxEnemyTest, LightWhipHitsAreAnnouncedToTheRoom) {
    int heard = 0;
    scenario->connect("enemy_damaged_by_whip_abc", eng::Callable::from_function(scenario, [&](std::span<const eng::Value>) {
                          ++heard;
                          return eng::Value();
                      }));
    HurtboxEnemy* hb = target();
    ASSERT_NE(hb, nullptr);
    // Six strikes are made, but only whip_a, whip_b and whip_c count as light, hence 3.
    for (const char* id : {"whip_a", "whip_b", "whip_c", "whip_d", "whip_m", "kick"}) strike(id, hb);
    EXPECT_EQ(heard, 3);
}

} // namespace
} // namespace qv::test
