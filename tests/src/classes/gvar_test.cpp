// The enumerations' ordinals are part of the save format; these pin them.

#include <gtest/gtest.h>

#include <set>

#include "src/classes/gvar.hpp"

namespace qv {
namespace {

using E = GVar::Enum;

// Expected values are literals, so inserting or moving an enumerator ahead of a listed one fails
// here even while lookups by name still work. A new item between PAN (5) and STINKING_FLESH (10)
// would push the latter to 11.
TEST(GVar, OrdinalsThatSavesDependOn) {
    struct Case {
        int value;
        int expected;
    };
    // Where an enumeration has a NONE it sits at -1 and the first real entry at 0; EC_MODE puts
    // CUSTOM at -1 in the same way.
    const Case cases[] = {
        {int(GVar::INVENTORY_ITEM::POTION_HEALTH), 0},
        {int(GVar::INVENTORY_ITEM::PAN), 5},
        {int(GVar::INVENTORY_ITEM::STINKING_FLESH), 10},
        {int(GVar::INVENTORY_ITEM::CARPATITIA), 11},
        {int(GVar::INVENTORY_ITEM::PB_ELEMT), 12},
        {int(GVar::INVENTORY_ITEM::MINERAL_FE), 20},
        {int(GVar::INVENTORY_ITEM::CANDYDIFF), 27},
        {int(GVar::INVENTORY_ITEM::SUPERCARPATITIA), 34},
        {int(GVar::INVENTORY_ITEM::COFEE), 40},
        {int(GVar::INVENTORY_ITEM::JADEKEY), 44},
        {int(GVar::INVENTORY_ITEM::FOTOGRAPHY), 50},
        {int(GVar::INVENTORY_ITEM::FOTOGRAPHY_E), 55},
        {int(GVar::INVENTORY_ITEM::CANDYDIFFB), 58},
        {int(GVar::KEYS_OBJECTS::FIREPROOF_CONTAINER), 5},
        {int(GVar::KEYS_OBJECTS::MEDALLION_H), 10},
        {int(GVar::KEYS_OBJECTS::MEDALLION_CL), 15},
        {int(GVar::KEYS_OBJECTS::BOOKMUSIC), 18},
        {int(GVar::TREASURES::GIANTBATWING), 5},
        {int(GVar::TREASURES::HATHAIRDECO), 15},
        {int(GVar::TREASURES::RINGWIFE), 16},
        {int(GVar::TREASURES::MEDALLIONQUENVAR), 17},
        {int(GVar::NOTES::ABOUTIXQUICCIRCUIT), 25},
        {int(GVar::NOTES::ABOUTQUENVARNIGHT), 32},
        {int(GVar::EQUIPMENT::NONE), -1},
        {int(GVar::EQUIPMENT::SACUANJOCHE), 0},
        {int(GVar::EQUIPMENT::SWIMSUIT), 15},
        {int(GVar::EQUIPMENT::VAMPIRECOAT), 25},
        {int(GVar::EQUIPMENT::RISKRING), 31},
        {int(GVar::EQUIPMENT::MASKSACRIFICE), 32},
        {int(GVar::EC_ACTION::NONE), -1},
        {int(GVar::EC_ACTION::VOLTUSA), 15},
        {int(GVar::EC_ACTION::PLUVIA_SANGRI), 17},
        {int(GVar::EC_ACTION::AETHERIS_GLADIO_MERIO), 18},
        {int(GVar::EC_ACTION::LUX_PILAR_MERIO), 23},
        {int(GVar::EC_ABILITY::MULTIPLE_EQUIPMENT), 10},
        {int(GVar::EC_ABILITY::WHIP_ALLOY_IMPROV), 15},
        {int(GVar::EC_MODE::CUSTOM), -1},
        {int(GVar::EC_MODE::SUBWEAPON), 2},
        {int(GVar::EC_SUBWEAPON::AXE), 0},
        {int(GVar::ALLOYS::NONE), -1},
        {int(GVar::ALLOYS::C), 0},
        {int(GVar::ALLOYS::H), 7},
        {int(GVar::ATTRB_ELEMENTAL::TENEBRIS), 6},
        {int(GVar::ATTRB_PHYSICAL::INTACTILIS), 3},
    };
    // EXPECT rather than ASSERT, so one run reports all shifted entries. The failure prints the
    // two numbers, and the expected one leads back to the row.
    for (const Case& c : cases) EXPECT_EQ(c.value, c.expected);
}

// The last value is first + count - 1: EQUIPMENT starts at -1 and has 34 names, so it ends at 32,
// which is MASKSACRIFICE above.
TEST(GVar, CountsIncludeNone) {
    struct Case {
        E e;
        size_t count;
        int first;
    };
    const Case cases[] = {
        {E::ATTRB_PHYSICAL, 4, 0}, {E::ATTRB_ELEMENTAL, 7, 0}, {E::EC_MODE, 4, -1},   {E::EC_SUBWEAPON, 2, -1},
        {E::ALLOYS, 9, -1},        {E::INVENTORY_ITEM, 59, 0}, {E::KEYS_OBJECTS, 19, 0}, {E::TREASURES, 18, 0},
        {E::NOTES, 33, 0},         {E::EQUIPMENT, 34, -1},     {E::EC_ACTION, 25, -1},   {E::EC_ABILITY, 17, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GVar::enum_name(c.e));
        EXPECT_EQ(GVar::count(c.e), c.count);
        EXPECT_EQ(GVar::first_value(c.e), c.first);
    }
}

// name_at takes a position in the list, name_of takes a value. For EQUIPMENT position 0 is value
// -1, so the two differ by one there and agree where the first value is 0.
TEST(GVar, NameOfAValueStandsAtValueMinusFirst) {
    EXPECT_EQ(GVar::name_at(E::EQUIPMENT, 0), "NONE");
    EXPECT_EQ(GVar::name_at(E::EQUIPMENT, 1), "SACUANJOCHE");
    EXPECT_EQ(GVar::name_of(GVar::EQUIPMENT::NONE), "NONE");
    EXPECT_EQ(GVar::name_of(GVar::EQUIPMENT::SACUANJOCHE), "SACUANJOCHE");
    // Value 3 minus first value -1 is position 4 of ALLOYS.
    EXPECT_EQ(GVar::name_of(E::ALLOYS, 3), "AG");
    EXPECT_EQ(GVar::name_of(E::EC_MODE, 1), "ABILITY");
    EXPECT_EQ(GVar::name_of(E::INVENTORY_ITEM, 58), "CANDYDIFFB");
    EXPECT_EQ(GVar::name_of(E::TREASURES, 17), "MEDALLIONQUENVAR");
    // The way back adds the first value again: position 6 gives 5.
    EXPECT_EQ(GVar::value_of(E::EC_ACTION, "PYRO_PROIECTUM"), 5);
    EXPECT_EQ(GVar::value_of(E::EQUIPMENT, "NONE"), -1);
}

TEST(GVar, ValuesOutsideAnEnumerationHaveNoName) {
    // Identifiers come from saves and content: a stray one must not read past the list.
    EXPECT_EQ(GVar::name_of(E::EQUIPMENT, -2), "");
    // One past the top, since EQUIPMENT ends at 32.
    EXPECT_EQ(GVar::name_of(E::EQUIPMENT, 33), "");
    // -1 names an entry in EQUIPMENT but not here, because INVENTORY_ITEM starts at 0.
    EXPECT_EQ(GVar::name_of(E::INVENTORY_ITEM, -1), "");
    // Narrowed to 32 bits this would become 0, a real note, so the range must be checked on the
    // full 64-bit value.
    EXPECT_EQ(GVar::name_of(E::NOTES, INT64_MIN), "");
    EXPECT_EQ(GVar::name_of(E::NOTES, INT64_MAX), "");
    // ALLOYS has 9 names at positions 0 to 8, so 9 is the first position outside.
    EXPECT_EQ(GVar::name_at(E::ALLOYS, 9), "");
    EXPECT_FALSE(GVar::value_of(E::ALLOYS, "ag").has_value()) << "names match exactly";
    EXPECT_FALSE(GVar::is_valid(E::TREASURES, 18));
}

TEST(GVar, NamesAreUniqueWithinEachEnumeration) {
    // The bound relies on EC_ABILITY being the last ordinal of Enum; an enumeration added after it
    // is covered only once the bound moves.
    for (size_t i = 0; i <= size_t(E::EC_ABILITY); ++i) {
        auto e = E(i);
        // The set folds duplicates, so a repeated name makes it smaller than the count. Both
        // iterators must belong to one container, so keys has to return a reference to a lasting
        // list, not a fresh copy.
        std::set<std::string> seen(GVar::keys(e).begin(), GVar::keys(e).end());
        EXPECT_EQ(seen.size(), GVar::count(e)) << GVar::enum_name(e);
    }
}

} // namespace
} // namespace qv
