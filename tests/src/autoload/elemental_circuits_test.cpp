/*
 * Checks what ElementalCircuits reports about circuits: ownership from the game record, names from
 * the GVar enumerations, and costs, times and elements from data tables. SetUp() loads small
 * tables, so the expected figures can be read off the rows there.
 */
#include <gtest/gtest.h>

#include "engine/text/translation_server.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/classes/gvar.hpp"
#include "tests/support/game_state.hpp"

namespace qv::test {
namespace {

// Modes are passed as plain integers, so the enumerators are converted once here.
constexpr int64_t ACTION = int64_t(GVar::EC_MODE::ACTION);
constexpr int64_t ABILITY = int64_t(GVar::EC_MODE::ABILITY);
constexpr int64_t SUBWEAPON = int64_t(GVar::EC_MODE::SUBWEAPON);
constexpr int64_t CUSTOM = int64_t(GVar::EC_MODE::CUSTOM);

class ElementalCircuitsTest : public GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        circuits = ElementalCircuits::singleton();
        ASSERT_NE(circuits, nullptr);
        // The quotes keep "lux,tenebris" together as one field despite its comma.
        ASSERT_EQ(tables->load_text("elemental_circuits",
                                    "circuit,time,mp_cost,attrb_elemental\n"
                                    "FERRUM_ASCIA,0,8,*\n"
                                    "PERMETRI_CALORIS,1,12,pyro\n"
                                    "LUX_TENEBRIS,-1,20,\"lux,tenebris\"\n",
                                    "test"),
                  eng::Error::OK);
        ASSERT_EQ(tables->load_text("subweapon_mana_cost", "subweapon,mp_cost\nAXE,6\n", "test"), eng::Error::OK);
    }
    ElementalCircuits* circuits = nullptr;
};

// Each mode has its own list, so one number can be owned as an ability and not as an action.
TEST_F(ElementalCircuitsTest, OwnershipLivesInTheRecordByMode) {
    const int64_t jump = int64_t(GVar::EC_ABILITY::DOUBLE_JUMP);
    EXPECT_FALSE(circuits->was_obtained(ABILITY, jump));
    circuits->obtain(ABILITY, jump);
    EXPECT_TRUE(circuits->was_obtained(ABILITY, jump));
    EXPECT_FALSE(circuits->was_obtained(ACTION, jump)) << "the same ordinal in another mode";
    EXPECT_EQ(data().get("player_ec_ability").to_array(), eng::Array({jump}));
    // Granted twice: listed twice unless duplicates are refused.
    circuits->obtain(ABILITY, jump);
    circuits->obtain(ABILITY, jump, false);
    // Three grants, two entries: the second was added again, the third was refused by its false
    // argument.
    EXPECT_EQ(data().get("player_ec_ability").to_array().size(), 2u);
    // Nothing can be owned in CUSTOM mode, so this grant has no effect that was_obtained() can
    // see.
    circuits->obtain(CUSTOM, jump);
    EXPECT_FALSE(circuits->was_obtained(CUSTOM, jump));
    // A loaded record is all there is: replacing it forgets the old grants.
    vars->reset_data();
    EXPECT_FALSE(circuits->was_obtained(ABILITY, jump));
}

TEST_F(ElementalCircuitsTest, NamesCostsAndTimesComeFromTheEnumerationsAndTables) {
    const int64_t calor = int64_t(GVar::EC_ACTION::PERMETRI_CALORIS);
    EXPECT_EQ(ElementalCircuits::get_mode_string(CUSTOM), "CUSTOM");
    EXPECT_EQ(ElementalCircuits::get_mode_string(SUBWEAPON), "SUBWEAPON");
    EXPECT_EQ(ElementalCircuits::get_circuit_string(ACTION, calor), "PERMETRI_CALORIS");
    EXPECT_EQ(ElementalCircuits::get_circuit_string(ABILITY, int64_t(GVar::EC_ABILITY::WALL_SLIDE)), "WALL_SLIDE");
    EXPECT_EQ(ElementalCircuits::get_circuit_string(SUBWEAPON, 0), "AXE");
    EXPECT_EQ(ElementalCircuits::get_circuit_string(CUSTOM, 0), "");
    EXPECT_EQ(ElementalCircuits::get_circuit_string(ACTION, 999), "") << "a value from a bad save names nothing";
    // Untranslated, the shown name of a spell is its key recased.
    EXPECT_EQ(ElementalCircuits::get_circuit_string(ACTION, calor, true), "Permetri Caloris");
    EXPECT_EQ(ElementalCircuits::get_circuit_mp_cost(ACTION, calor), 12);
    EXPECT_EQ(ElementalCircuits::get_circuit_mp_cost(SUBWEAPON, 0), 6);
    // Abilities cost no mana.
    EXPECT_EQ(ElementalCircuits::get_circuit_mp_cost(ABILITY, 0), 0);
    // The negative time comes back as the table has it.
    EXPECT_EQ(ElementalCircuits::get_circuit_action_time(int64_t(GVar::EC_ACTION::LUX_TENEBRIS)), -1);
    // The table's lower-case list is split at the comma and returned in capitals.
    EXPECT_EQ(ElementalCircuits::get_attrbs_elemental(int64_t(GVar::EC_ACTION::LUX_TENEBRIS)),
              eng::Array({"LUX", "TENEBRIS"}));
    EXPECT_TRUE(ElementalCircuits::get_attrbs_elemental(int64_t(GVar::EC_ACTION::FERRUM_ASCIA)).empty())
        << "\"*\" lists no element";
}

TEST_F(ElementalCircuitsTest, ASpellIsAffordableWithItsFullCostInMana) {
    const int64_t calor = int64_t(GVar::EC_ACTION::PERMETRI_CALORIS);
    // The cost is 12, so 12 mana is just enough and 11 is not. NONE and the unknown 999 are
    // refused even with 99 mana, so a circuit without a cost does not count as free.
    struct Case {
        int64_t mana;
        int64_t action;
        bool ok;
    } cases[] = {{12, calor, true}, {11, calor, false}, {99, int64_t(GVar::EC_ACTION::NONE), false}, {99, 999, false}};
    for (const Case& c : cases) {
        data().set("player_mp_now", c.mana);
        EXPECT_EQ(ElementalCircuits::action_circuit_requeriment_is_ok(c.action), c.ok) << c.mana << " mana, " << c.action;
    }
}

} // namespace
} // namespace qv::test
