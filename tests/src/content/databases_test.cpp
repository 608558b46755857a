// The game's tables: every identifier the code can look up has its row, and every cell the code
// reads has the type and the vocabulary the code expects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/resource_fs.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/pause_menu/bestiary_page.hpp"
#include "tests/support/game_state.hpp"

namespace qv {
namespace {

using E = GVar::Enum;

// An empty string gives no parts and a trailing comma adds none: "a,b," gives a and b. An inner
// gap, "a,,b", gives an empty part, and spaces are kept, so "a, b" ends in " b" and matches no
// name.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, ',');) out.push_back(part);
    return out;
}

std::set<std::string> lower_names(E e) {
    std::set<std::string> out;
    // Copied by value because the loop below rewrites it; the list in GVar must stay as it is.
    for (std::string n : GVar::keys(e)) {
        // tolower is undefined for negative values, which a plain char may hold, hence the cast.
        for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
        out.insert(n);
    }
    return out;
}

// Works on the repository's real tables, loaded afresh for each test through the same autoloads
// the game uses, so a failure here is a fault of the content or of the names in the code.
class DatabasesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment variable wins over the path compiled in, so a built binary can be
        // pointed at another source tree.
        const char* source = std::getenv("QV_SOURCE_DIR");
        ASSERT_EQ(eng::ResourceFS::init(source ? source : QV_SOURCE_DIR), eng::Error::OK);
        // The file system must be up before this, and the singleton is fetched after it, because
        // the loader comes with the autoloads.
        add_autoloads(tree);
        tables = CSVDBLoader::singleton();
        // A fatal failure in SetUp keeps the test body from running with a null pointer.
        ASSERT_NE(tables, nullptr);
    }
    void TearDown() override { eng::ResourceFS::shutdown(); }

    // A missing table is recorded as a failure, but the caller goes on with whatever get_db
    // returns.
    eng::Dictionary table(const char* name) {
        EXPECT_TRUE(tables->has_db(name)) << name;
        return tables->get_db(name);
    }
    void expect_columns(const char* name, const std::vector<std::string>& needed) {
        const std::vector<std::string>& cols = tables->get_columns(name);
        for (const std::string& c : needed)
            EXPECT_NE(std::find(cols.begin(), cols.end(), c), cols.end()) << name << " lacks column " << c;
    }
    // "*" or a comma list of lower-case element names.
    void expect_elements(const eng::Value& cell, const std::string& where) {
        // ASSERT leaves this helper only; the calling test continues with its next cell.
        ASSERT_TRUE(cell.is_string()) << where;
        // The star counts only when it is the whole cell. In "pyro,*" it would be looked up as an
        // element and fail.
        if (cell.to_string() == "*") return;
        static const std::set<std::string> elements = lower_names(E::ATTRB_ELEMENTAL);
        for (const std::string& e : split(cell.to_string())) EXPECT_TRUE(elements.count(e)) << where << ": " << e;
    }
    // Checks the stored type instead of converting, so text or a fraction in the cell fails rather
    // than being turned into some number.
    void expect_whole(const eng::Value& cell, const std::string& where) {
        EXPECT_EQ(cell.type(), eng::ValueType::INT) << where << " = " << cell;
    }

    eng::SceneTree tree;
    CSVDBLoader* tables = nullptr;
};

TEST_F(DatabasesTest, EveryTableLoadsAtStart) {
    for (const char* name : {"alloys_elements", "elemental_circuits", "subweapon_mana_cost", "equipment_objects",
                             "enemies", "enemies_weapons"})
        EXPECT_FALSE(table(name).empty()) << name;
}

TEST_F(DatabasesTest, EveryEquipmentHasItsSlotAndBonuses) {
    eng::Dictionary t = table("equipment_objects");
    const auto& names = GVar::keys(E::EQUIPMENT);
    // Equal sizes together with the lookup of each name below mean there are no stray rows: 34
    // names less NONE leave 33 pieces.
    EXPECT_EQ(t.size(), names.size() - 1) << "one row per piece, none for NONE";
    // Position 0 is NONE, which has no row.
    for (size_t i = 1; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(t.has(names[i]));
        eng::Dictionary row = t.get(names[i]).to_dictionary();
        for (const char* col : {"type", "atk", "def", "int"}) expect_whole(row.get(col), col);
        // Four slots, 0 to 3; the named pieces further down show which kind of piece goes with
        // which number.
        EXPECT_GE(row.get("type").to_int(), 0);
        EXPECT_LE(row.get("type").to_int(), 3);
    }
    // Pieces whose slot the code tests by name.
    struct Slot {
        const char* name;
        int type;
    };
    // The range check above would accept HERMES_BOOTS in slot 2; here it must be 3.
    for (const Slot& s : {Slot{"SACUANJOCHE", 0}, Slot{"RISKRING", 0}, Slot{"LUCKCHARM", 0}, Slot{"SORCERER_RING", 0},
                          Slot{"MAGIC_EARING", 1}, Slot{"GASMASKSULFUR", 1}, Slot{"CAPEBLOOD", 2},
                          Slot{"MAGICARMOR", 2}, Slot{"SWIMSUIT", 2}, Slot{"HERMES_BOOTS", 3},
                          Slot{"WEIGHT_BOOTS", 3}, Slot{"VIGOR_BOOTS", 3}})
        EXPECT_EQ(t.get(s.name).to_dictionary().get("type"), eng::Value(s.type)) << s.name;
}

TEST_F(DatabasesTest, EveryActionCircuitHasTimeCostAndElements) {
    eng::Dictionary t = table("elemental_circuits");
    const auto& names = GVar::keys(E::EC_ACTION);
    EXPECT_EQ(t.size(), names.size() - 1);
    // The sign of time separates two kinds of circuit. These three must be negative and the rest
    // zero or more, so a new held circuit has to be added here as well as to the table.
    const std::set<std::string> held = {"RAPIS_MOTUS", "AETHERIS_GLADIO", "AETHERIS_GLADIO_MERIO"};
    for (size_t i = 1; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(t.has(names[i]));
        eng::Dictionary row = t.get(names[i]).to_dictionary();
        expect_whole(row.get("time"), "time");
        expect_whole(row.get("mp_cost"), "mp_cost");
        EXPECT_GE(row.get("mp_cost").to_int(), 0);
        expect_elements(row.get("attrb_elemental"), "attrb_elemental");
        if (held.count(names[i])) {
            EXPECT_LT(row.get("time").to_int(), 0) << "held while the button is";
        } else {
            EXPECT_GE(row.get("time").to_int(), 0) << "cast through the spawner";
        }
    }
}

TEST_F(DatabasesTest, EverySubweaponHasACost) {
    eng::Dictionary t = table("subweapon_mana_cost");
    const auto& names = GVar::keys(E::EC_SUBWEAPON);
    // Starts past NONE, which leaves AXE. Unlike the tables above the size is not compared, so
    // extra rows are accepted.
    for (size_t i = 1; i < names.size(); ++i) expect_whole(t.get(names[i]).to_dictionary().get("mp_cost"), names[i]);
}

TEST_F(DatabasesTest, EveryAlloyHasElementsAndTheirRoles) {
    eng::Dictionary t = table("alloys_elements");
    const auto& names = GVar::keys(E::ALLOYS);
    EXPECT_EQ(t.size(), names.size() - 1);
    // Gathered over the whole table: no single alloy has to hold pyro, but at least one must.
    bool some_pyro = false;
    for (size_t i = 1; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(t.has(names[i]));
        eng::Value cell = t.get(names[i]).to_dictionary().get("attrb_elemental");
        expect_elements(cell, "attrb_elemental");
        // expect_elements lets "*" through, so it is ruled out separately for alloys.
        EXPECT_NE(cell.to_string(), "*") << "a coated whip carries an element";
        for (const std::string& e : split(cell.to_string())) some_pyro |= e == "pyro";
    }
    EXPECT_TRUE(some_pyro) << "one alloy must set off the iron-oxide powder";
}

TEST_F(DatabasesTest, EnemyRowsHaveTheColumnsTheHurtBoxesRead) {
    const std::vector<std::string> columns = {"name", "hp", "atk", "def", "exp", "drop", "notes",
                                              "weak", "strong", "invulnerable", "absorb"};
    // Kept as text because they are compared with what follows "coin_" in a cell.
    const std::set<std::string> coins = {"1", "5", "50", "100", "500", "1000", "5000"};
    for (const char* name : {"enemies", "enemies_weapons"}) {
        SCOPED_TRACE(name);
        expect_columns(name, columns);
        eng::Dictionary t = table(name);
        EXPECT_TRUE(t.has("missingno")) << "the default identifier of every hit box";
        for (const auto& [key, value] : t) {
            SCOPED_TRACE(key.to_string());
            eng::Dictionary row = value.to_dictionary();
            for (const char* col : {"hp", "atk", "def", "exp"}) expect_whole(row.get(col), col);
            EXPECT_GT(row.get("hp").to_int(), 0);
            EXPECT_TRUE(row.get("name").is_string());
            EXPECT_FALSE(row.get("name").to_string().empty());
            for (const char* col : {"weak", "strong", "invulnerable", "absorb"}) expect_elements(row.get(col), col);
            // Either a lone "*" or a comma list of item:weight entries, such as
            // "coin_50:10,PAN_IN:5".
            const std::string drop = row.get("drop").to_string();
            // Skips the rest of this row, so checks on other columns belong above this line.
            if (drop == "*") continue;
            for (const std::string& entry : split(drop)) {
                size_t colon = entry.find(':');
                // Without a colon the two substr calls below would both yield the whole entry, so
                // the test stops here.
                ASSERT_NE(colon, std::string::npos) << entry;
                std::string item = entry.substr(0, colon), weight = entry.substr(colon + 1);
                // Needed beside the next check, since an empty text also contains no character
                // that is not a digit.
                EXPECT_FALSE(weight.empty());
                EXPECT_EQ(weight.find_first_not_of("0123456789"), std::string::npos) << entry;
                // Cuts a three-character suffix and looks up the rest: "PAN_IN" becomes PAN in
                // INVENTORY_ITEM. The size test runs first so that the subtraction cannot wrap on
                // short items, and a bare "_IN" is refused.
                auto named = [&](const char* suffix, E e) {
                    return item.size() > 3 && item.substr(item.size() - 3) == suffix &&
                           GVar::value_of(e, item.substr(0, item.size() - 3)).has_value();
                };
                // rfind with position 0 is a test for the prefix: "coin_50" passes and leaves "50"
                // for the lookup in coins.
                const bool known = item == "none" || item == "mana" || item == "mana_double" ||
                                   (item.rfind("coin_", 0) == 0 && coins.count(item.substr(5))) ||
                                   named("_IN", E::INVENTORY_ITEM) || named("_EQ", E::EQUIPMENT) ||
                                   named("_AL", E::ALLOYS);
                EXPECT_TRUE(known) << entry;
            }
        }
    }
}

TEST_F(DatabasesTest, IdentifiersTheWorldObjectsName) {
    eng::Dictionary enemies = table("enemies");
    // Both spellings, missingno and misingno, are separate rows and both must exist.
    for (const char* id : {"missingno", "misingno", "ahuizote_knife", "ahuizote_molotov", "dzolok", "skeleton_warrior"})
        EXPECT_TRUE(enemies.has(id)) << id;
    EXPECT_TRUE(table("enemies_weapons").has("so2_gas"));
    EXPECT_NE(enemies.get("missingno").to_dictionary().get("notes").to_string().find("ignore"), std::string::npos)
        << "the bestiary skips the placeholder";
}

// Every enemy the bestiary lists has a picture of its own, not the unknown one.
TEST_F(DatabasesTest, EveryListedEnemyHasItsOwnPortrait) {
    // The path of the fallback picture; a listed enemy whose path equals it has no portrait of its
    // own.
    const std::string unknown = eng::cat(BestiaryPage::PORTRAITS_DIR, BestiaryPage::DEFAULT_PORTRAIT);
    size_t listed = 0;
    for (const auto& [id, row] : table("enemies")) {
        if (!row.as_dictionary() || !BestiaryPage::is_listed(id.to_string(), row.to_dictionary())) continue;
        ++listed;
        EXPECT_NE(BestiaryPage::portrait_path(id.to_string()), unknown) << id.to_string();
    }
    // A floor on the number of rows compared, so that a filter that lists nothing cannot make the
    // loop pass unseen.
    EXPECT_GT(listed, 80u);
}

} // namespace
} // namespace qv
