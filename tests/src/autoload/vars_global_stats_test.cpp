// Levels, derived statistics, difficulty and the build's version status.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "src/autoload/vars_global.hpp"
#include "tests/support/game_state.hpp"

namespace qv {
namespace {

using EQ = GVar::EQUIPMENT;
using LevelsTest = test::GameStateTest;

// The listed totals fit 2n + 5n² + 3n³ with n one above the level. Level 1 gives n = 2 and 4 + 20
// + 24 = 48; level 10 gives n = 11 and 22 + 605 + 3993 = 4620.
TEST_F(LevelsTest, ExperienceNeededForTheNextLevel) {
    struct Case {
        int64_t lvl;
        int64_t required;
    };
    const Case cases[] = {{1, 48},      {2, 132},      {3, 280},        {4, 510},
                          {5, 840},     {10, 4620},    {100, 3142110},  {254, 50069760}};
    for (const Case& c : cases) {
        data().set("lvl", c.lvl);
        EXPECT_EQ(vars->get_exp_required(), c.required) << "level " << c.lvl;
    }
}

// Thresholds are running totals, not amounts per level. With 47 points one is still missing; the
// next point lands exactly on 48, which already counts, and add_exp answers whether a level was
// gained.
TEST_F(LevelsTest, ALevelIsReachedAtItsThresholdAndGivesItsGains) {
    EXPECT_FALSE(vars->add_exp(47));
    EXPECT_EQ(data().get("lvl"), eng::Value(1));
    EXPECT_EQ(vars->get_exp_next(), 1);
    EXPECT_TRUE(vars->add_exp(1));
    EXPECT_EQ(data().get("lvl"), eng::Value(2));
    EXPECT_EQ(data().get("exp"), eng::Value(48)) << "the total is kept";
    EXPECT_EQ(vars->get_exp_next(), 132 - 48);
    EXPECT_EQ(data().get("player_hp_max"), eng::Value(60));
    EXPECT_EQ(data().get("player_mp_max"), eng::Value(55));
    EXPECT_EQ(data().get("player_bl_max"), eng::Value(110));
    EXPECT_EQ(data().get("player_sp_max"), eng::Value(52));
    EXPECT_EQ(data().get("player_atk"), eng::Value(2));
    EXPECT_EQ(data().get("player_def"), eng::Value(1));
    EXPECT_EQ(data().get("player_int"), eng::Value(2));
    EXPECT_EQ(data().get("player_hp_now"), eng::Value(50)) << "current values are not refilled";
}

// One call has to keep comparing the new total with each following threshold until one is out of
// reach. The total is not spent on the way, so 510 - 300 = 210 points remain to level 5.
TEST_F(LevelsTest, AGainPastSeveralThresholdsGivesEveryLevel) {
    EXPECT_TRUE(vars->add_exp(300)); // past 48, 132 and 280, short of 510
    EXPECT_EQ(data().get("lvl"), eng::Value(4));
    // Three levels at 10 hit points each, from a start of 50; defence rises from 0 by 1 a level.
    EXPECT_EQ(data().get("player_hp_max"), eng::Value(80));
    EXPECT_EQ(data().get("player_def"), eng::Value(3));
    EXPECT_EQ(vars->get_exp_next(), 510 - 300);
}

TEST_F(LevelsTest, NothingChangesForNoGainOrAtTheCap) {
    EXPECT_FALSE(vars->add_exp(0));
    EXPECT_FALSE(vars->add_exp(-20));
    EXPECT_EQ(data().get("exp"), eng::Value(0));

    // At the cap add_exp returns before it touches the total, so even a gain that would fit is
    // dropped.
    data().set("lvl", 255);
    data().set("exp", 60000000);
    EXPECT_FALSE(vars->add_exp(5000));
    EXPECT_EQ(data().get("exp"), eng::Value(60000000));
    EXPECT_EQ(data().get("lvl"), eng::Value(255));
}

// The gain exceeds the thresholds of both 253 and 254, so only the cap ends the climb. Attack
// shows how many levels were really granted: 1 at the start, plus 1 for each.
TEST_F(LevelsTest, TheLastLevelsStopAt255) {
    data().set("lvl", 253);
    data().set("exp", 0);
    EXPECT_TRUE(vars->add_exp(INT64_MAX));
    EXPECT_EQ(data().get("lvl"), eng::Value(255));
    EXPECT_EQ(data().get("player_atk"), eng::Value(3)) << "two levels, two gains";
    EXPECT_EQ(data().get("exp"), eng::Value(INT64_MAX)) << "saturates rather than wrapping";
    EXPECT_FALSE(vars->add_exp(1));
}

// The level is held to 0..255 before the formula uses it, since a cube of the raw value would not
// fit 64 bits. The huge level therefore counts as n = 256, and -40 as level 0 with n = 1, which
// gives 2 + 5 + 3 = 10.
TEST_F(LevelsTest, ALevelFromABadRecordDoesNotOverflow) {
    data().set("lvl", INT64_MAX);
    EXPECT_EQ(vars->get_exp_required(), 2 * 256 + 5 * 256 * 256 + 3 * 256 * 256 * 256);
    data().set("lvl", -40);
    EXPECT_EQ(vars->get_exp_required(), 2 + 5 + 3);
}

// get_stat against a small equipment table of known values.
class StatsTest : public test::GameStateTest {
protected:
    // The base SetUp has to run first, because it provides the tables and the record used here.
    // The type column agrees with the slot each piece is worn in below. The base values 10, 2 and
    // 6 are what the expected sums in these tests start from, so a change here shifts them all.
    void SetUp() override {
        GameStateTest::SetUp();
        ASSERT_EQ(tables->load_text("equipment_objects",
                                    "equipment,type,atk,def,int\n"
                                    "RISKRING,0,0,-3,0\n"
                                    "DRACO_RING,0,4,0,0\n"
                                    "WITCH_HAT,1,0,1,3\n"
                                    "SCOTTJACKET,2,0,4,0\n"
                                    "HIGHHEELS,3,2,-9,0\n",
                                    "test"),
                  eng::Error::OK);
        data().set("player_atk", 10);
        data().set("player_def", 2);
        data().set("player_int", 6);
    }
};

// The second argument picks the parts: 0 the base, 1 the equipment, 2 both. Defence with both is 2
// from the base, 0 from the ring, 1 from the hat and 4 from the jacket, so 7.
TEST_F(StatsTest, BaseEquipmentOrBoth) {
    wear(0, EQ::DRACO_RING);
    wear(1, EQ::WITCH_HAT);
    wear(2, EQ::SCOTTJACKET);
    struct Case {
        const char* stat;
        int64_t get_val;
        int64_t expected;
    };
    const Case cases[] = {
        {"atk", 0, 10}, {"atk", 1, 4}, {"atk", 2, 14}, {"def", 2, 7}, {"int", 1, 3}, {"int", 2, 9},
    };
    for (const Case& c : cases) EXPECT_EQ(vars->get_stat(c.stat, c.get_val), c.expected) << c.stat << c.get_val;
    EXPECT_EQ(vars->call("get_stat", "atk"), eng::Value(14)) << "defaults by name";
}

// wear fills the set that is current when it is called. The ring goes into set 0 and drops out
// once set 2 is chosen; the hat goes into set 2 and stops counting on the way back.
TEST_F(StatsTest, OnlyTheCurrentSetCounts) {
    wear(0, EQ::DRACO_RING);
    data().set("player_current_set", 2);
    EXPECT_EQ(vars->get_stat("atk"), 10);
    wear(1, EQ::WITCH_HAT);
    EXPECT_EQ(vars->get_stat("int"), 9);
    data().set("player_current_set", 0);
    EXPECT_EQ(vars->get_stat("int"), 6);
}

// The buff's number is not the factor: 4.5 here and 1.0 in the shield test both give 1.3, while
// 0.0 switches it off. The order matters too: 10 x 1.3 = 13 and then 4 from the ring make 17,
// whereas multiplying the sum of 14 would give 18.
TEST_F(StatsTest, BuffMultipliesTheBase) {
    vars->buffs.set("ATK", 4.5);
    EXPECT_EQ(vars->get_stat("atk", 0), 13);
    wear(0, EQ::DRACO_RING);
    EXPECT_EQ(vars->get_stat("atk"), 17) << "the equipment is not multiplied";
    data().set("player_atk", 7);
    EXPECT_EQ(vars->get_stat("atk", 0), 9) << "7 x 1.3 = 9.1, cut to 9";
    vars->buffs.set("ATK", 0.0);
    EXPECT_EQ(vars->get_stat("atk", 0), 7);
}

TEST_F(StatsTest, RiskRingAtOneHitPoint) {
    wear(0, EQ::RISKRING);
    data().set("player_hp_now", 2);
    // Defence is 2 - 3 = -1 here and reads as 0, both before and after the hit points drop. A
    // wrongly granted 15 would still show, as 14.
    const int64_t atk = vars->get_stat("atk"), intel = vars->get_stat("int"), def = vars->get_stat("def");
    data().set("player_hp_now", 1);
    EXPECT_EQ(vars->get_stat("atk"), atk + 15);
    EXPECT_EQ(vars->get_stat("int"), intel + 15);
    EXPECT_EQ(vars->get_stat("def"), def) << "defence gets nothing";
    // Hit points are still 1 at this point, so only the missing ring explains the plain 10 + 4.
    wear(0, EQ::DRACO_RING);
    EXPECT_EQ(vars->get_stat("atk"), 14) << "only with the ring worn";
}

// The spell is noticed through a node in this group, not through a buff. The 3 taken off matches a
// third of the unbuffed 10, cut to a whole number; a third of the buffed 13 would be 4.
TEST_F(StatsTest, ShieldSpellTakesAThirdOfTheAttack) {
    vars->buffs.set("ATK", 1.0);
    auto* shield = new eng::Node();
    shield->add_to_group("scutum_alligatios");
    tree.get_root()->add_child(shield);
    EXPECT_EQ(vars->get_stat("atk"), 10) << "13 less 3";
    EXPECT_EQ(vars->get_stat("atk", 0), 13) << "the base alone is not reduced";
    EXPECT_EQ(vars->get_stat("int"), 6) << "only the attack";
    // free() removes the node at once, so the full attack is back without waiting for a frame.
    shield->free();
    EXPECT_EQ(vars->get_stat("atk"), 13);
}

// The floor applies to the finished sum, 2 - 9 = -7. Passing false as the third argument lets the
// negative number through, for the equipment alone as well.
TEST_F(StatsTest, NegativeValuesAreZeroUnlessAskedFor) {
    wear(3, EQ::HIGHHEELS);
    EXPECT_EQ(vars->get_stat("def"), 0);
    EXPECT_EQ(vars->get_stat("def", 2, false), -7);
    EXPECT_EQ(vars->get_stat("def", 1, false), -9);
}

// The child form ignores the recorded base of 10 and keeps the ring's 4. Locked equipment works
// the other way and overrides the second argument: asking for the equipment alone still returns
// the base.
TEST_F(StatsTest, ChildFormAndLockedEquipment) {
    wear(0, EQ::DRACO_RING);
    vars->current_player_char = "smol_voduvez";
    EXPECT_EQ(vars->get_stat("atk"), 4) << "no base of her own";
    vars->current_player_char = "voduvez";
    vars->alchemy_equip_disabled = true;
    EXPECT_EQ(vars->get_stat("atk"), 10) << "the base alone";
    EXPECT_EQ(vars->get_stat("atk", 1), 10);
}

// Three kinds of bad entry, one per slot: an identifier with no row in the table, a number outside
// the known ones, and a text where a number belongs. Each adds 0, so the base of 10 is left.
TEST_F(StatsTest, BadEquipmentIdentifiersAddNothing) {
    eng::LogCapture log;
    wear(0, EQ::SACUANJOCHE); // not in this table
    // to_array() hands out the record's own list, so set() changes the record itself.
    data().get("player_equip_1").to_array().set(0, 999);
    data().get("player_equip_2").to_array().set(0, "WITCH_HAT");
    EXPECT_EQ(vars->get_stat("atk"), 10);
    EXPECT_TRUE(log.contains("Content error"));
    EXPECT_TRUE(log.contains("holds 999"));
    // A set number out of range falls back to set 0, and a slot list too short for the current set
    // reads as -1, nothing worn.
    data().set("player_current_set", 9);
    EXPECT_EQ(vars->get_current_set(), 0);
    data().set("player_equip_3", eng::Array{});
    EXPECT_EQ(vars->get_equipped(3), -1);
}

using DifficultyTest = test::GameStateTest;

TEST_F(DifficultyTest, MultipliersByLevel) {
    struct Case {
        int64_t diff;
        double damage, hp, price;
    };
    // Level 1 comes last on purpose: a new record already starts at 1, so the multipliers prove
    // something only when they have to come back from those of level 2.
    const Case cases[] = {{0, 0.5, 0.8, 1.0}, {2, 2.0, 2.0, 2.0}, {1, 1.0, 1.0, 1.0}};
    for (const Case& c : cases) {
        vars->set_diff_stats(c.diff);
        EXPECT_EQ(data().get("enemy_damage_multiplier"), eng::Value(c.damage)) << c.diff;
        EXPECT_EQ(data().get("enemy_hp_multiplier"), eng::Value(c.hp)) << c.diff;
        EXPECT_EQ(data().get("price_buy"), eng::Value(c.price)) << c.diff;
        // Whole multipliers such as 2.0 must stay REAL in the record, so the type is checked apart
        // from the value.
        EXPECT_EQ(data().get("enemy_hp_multiplier").type(), eng::ValueType::REAL);
        EXPECT_EQ(data().get("difficulty_base"), eng::Value(c.diff));
    }
}

// An unknown level is recorded as it is, but has no multipliers of its own, so those of level 2
// stay in force.
TEST_F(DifficultyTest, AnotherLevelKeepsTheMultipliers) {
    vars->set_diff_stats(2);
    vars->set_diff_stats(7);
    EXPECT_EQ(data().get("difficulty_base"), eng::Value(7));
    EXPECT_EQ(data().get("enemy_damage_multiplier"), eng::Value(2.0));
    vars->call("set_diff_stats");
    EXPECT_EQ(data().get("difficulty_base"), eng::Value(1)) << "1 by default";
}

// The first list names the features switched on, the second those switched off. "early" wins when
// both are on. The inner braces end one set of tags before the next begins, so that no two
// overlap.
TEST(VersionStatus, ByTheBuildsFeatures) {
    {
        test::FeatureTags tags({"early", "beta"}, {"editor"});
        EXPECT_EQ(VarsGlobal::get_version_status(), "early_access");
    }
    {
        test::FeatureTags tags({"beta"}, {"editor", "early"});
        EXPECT_EQ(VarsGlobal::get_version_status(), "beta");
    }
    test::FeatureTags tags({}, {"editor", "early", "beta"});
    EXPECT_EQ(VarsGlobal::get_version_status(), "stable");
}

using MedallionTest = test::GameStateTest;

// The order is the part of the flag's name after "medallion_order_". Flags without that prefix are
// passed over, and the first match wins, so the later H.H.H is ignored. With no such flag the
// answer is a fixed order, not the one dealt for the save name.
TEST_F(MedallionTest, OrderComesFromTheFirstSavedFlag) {
    EXPECT_EQ(vars->get_medallion_order(), "Si.H.S.O.N.Fe.Cl");
    vars->add_flag("medallion_order_O.N.H", 1);
    EXPECT_EQ(vars->get_medallion_order(), "Si.H.S.O.N.Fe.Cl") << "unsaved flags do not count";
    vars->add_flag("door_a");
    vars->add_flag("medallion_order_Fe.Cl.H.S.N.O.Si");
    vars->add_flag("medallion_order_H.H.H");
    EXPECT_EQ(vars->get_medallion_order(), "Fe.Cl.H.S.N.O.Si");
}

TEST_F(MedallionTest, ASaveNameAlwaysDealsTheSameOrder) {
    // Whatever the game's random source has done meanwhile (the fixture puts it back), and
    // without drawing from it.
    for (uint64_t seed : {1u, 99u}) {
        eng::global_random().seed(seed);
        // A draw moves the source off its freshly seeded state, so a function that reseeded it
        // would be noticed as well.
        eng::global_random().next_u32();
        const eng::RandomState before = eng::global_random().get_state();
        // Agrees with the seeded shuffle of seven numbers for the same name, 6 5 2 4 1 3 0, read
        // as places in H, Fe, S, N, Cl, Si, O.
        EXPECT_EQ(VarsGlobal::medallion_order_for("VODUVEZ"), "O.Si.S.Cl.Fe.N.H") << seed;
        EXPECT_EQ(eng::global_random().get_state(), before) << seed;
    }
    std::string other = VarsGlobal::medallion_order_for("Lucia");
    EXPECT_NE(other, VarsGlobal::medallion_order_for("VODUVEZ"));
    // Dots are put around both the order and the symbol, so that S is not found inside Si and the
    // first and last symbols match like the others.
    for (const char* symbol : {"H", "Fe", "S", "N", "Cl", "Si", "O"})
        EXPECT_NE(("." + other + ".").find(std::string(".") + symbol + "."), std::string::npos) << symbol;
}

} // namespace
} // namespace qv
