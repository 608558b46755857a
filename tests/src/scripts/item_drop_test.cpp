/*
 * Checks how a Drop turns a list of weights into one random pick and the pick into a pickup.
 * update_drop_list() fills drops_list from the table's text, or from defaults for enemies and
 * props, and adds the luck bonus. drop() takes up a newly set text by itself, lets the golden ring
 * and full mana change the pick, and returns the final key. The pickup becomes a child of the
 * scenario only with the next frame, so the tests step the tree before they look for it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/drop_items/alloy_element.hpp"
#include "src/game_objects/drop_items/equipment_item.hpp"
#include "src/game_objects/drop_items/item_inventory.hpp"
#include "src/game_objects/drop_items/mana.hpp"
#include "src/game_objects/drop_items/money_coin.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/scripts/item_drop.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"

namespace qv::test {
namespace {

class DropTest : public RoomTest {
protected:
    void SetUp() override {
        mount_repository();
        RoomTest::SetUp();
        // A fixed seed makes the random tallies come out the same on every run.
        eng::global_random().seed(20260101);
        scenario = new GScenario();
        scenario->set_name("GameScenario");
        room->add_child(scenario);
        drop = new Drop();
        drop->set_name("Drop");
        // Away from the origin, so a pickup that never got the drop's position would be noticed.
        drop->set_position({40, 30});
        room->add_child(drop);
        // Below the maximum, since full mana would turn the mana drops into nothing.
        data().set("player_mp_now", 10);
    }
    // Copies the list into a sorted map of plain values, so tests compare keys and weights without
    // regard to their order in the list.
    std::map<std::string, int64_t> weights() const {
        std::map<std::string, int64_t> out;
        for (const auto& [key, weight] : drop->drops_list) out[key.to_string()] = weight.to_int();
        return out;
    }
    // How often each key comes up in `n` drops.
    std::map<std::string, int> tally(int n) {
        std::map<std::string, int> out;
        for (int i = 0; i < n; ++i) ++out[drop->drop()];
        tree.step_frame(); // the pickups enter the room, and are let go
        // The loop runs over a copy, because freeing a child takes it out of the list being
        // walked.
        for (eng::Node* c : std::vector<eng::Node*>(scenario->get_children().begin(), scenario->get_children().end()))
            c->free();
        return out;
    }
    // Steps one frame so the pickup can enter, then gives the first child of type T, or null. The
    // caller frees it before the next drop, so an old pickup isn't found again.
    template <class T>
    T* dropped() {
        tree.step_frame();
        for (eng::Node* c : scenario->get_children())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

    GScenario* scenario = nullptr;
    Drop* drop = nullptr;
};

TEST_F(DropTest, WithoutAListEnemiesAndPropsHaveTheirOwnWeights) {
    drop->is_enemy = true;
    drop->update_drop_list();
    EXPECT_EQ(weights(), (std::map<std::string, int64_t>{{"none", 10}, {"mana", 0}, {"mana_double", 0}, {"coin_1", 5},
                                                          {"coin_5", 3}, {"coin_50", 1}, {"coin_100", 0}}));
    // The same Drop is switched over, so the second list also shows that the defaults are replaced
    // and not added to. Keys of weight 0 stay in the list.
    drop->is_enemy = false;
    drop->update_drop_list();
    EXPECT_EQ(weights(), (std::map<std::string, int64_t>{{"none", 0}, {"mana", 0}, {"mana_double", 0}, {"coin_1", 10},
                                                          {"coin_5", 7}, {"coin_50", 3}, {"coin_100", 0}}));
}

TEST_F(DropTest, AnEnemyWithoutAListDropsInProportionToTheWeights) {
    drop->is_enemy = true;
    // 1900 is 100 times the total weight of 19, so the expected counts are 1000, 500, 300 and 100.
    // The margins are about three standard deviations each: for "none" the deviation is near 22
    // and the margin 70.
    std::map<std::string, int> seen = tally(1900);
    // 10 : 5 : 3 : 1 of 19.
    EXPECT_NEAR(seen["none"], 1000, 70);
    EXPECT_NEAR(seen["coin_1"], 500, 60);
    EXPECT_NEAR(seen["coin_5"], 300, 50);
    EXPECT_NEAR(seen["coin_50"], 100, 30);
    // count() is used because the index operator would add the missing keys to the map.
    EXPECT_EQ(seen.count("coin_100") + seen.count("mana") + seen.count("mana_double"), 0u) << "weight 0 never comes up";
}

TEST_F(DropTest, AListFromTheTableReplacesTheDefaultsAndLuckFavoursItsRarest) {
    struct Case {
        const char* name;
        bool charm;
        bool buff;
        const char* list;
        std::map<std::string, int64_t> weights;
    };
    // The bonus goes to the smallest weight: 10 for the charm, 6 for the buff, 16 for both, so
    // PAN_IN at 2 becomes 12, 8 or 18. In a tie the first listed gets it, as mana does in the last
    // row. When that is "none", as at 1 against mana's 1, nobody gains.
    const Case cases[] = {
        {"as listed, none at 1", false, false, "mana:10,PAN_IN:2", {{"none", 1}, {"mana", 10}, {"PAN_IN", 2}}},
        {"an entry for none replaces it", false, false, "none:50,mana:10,PAN_IN:2",
         {{"none", 50}, {"mana", 10}, {"PAN_IN", 2}}},
        {"the luck charm", true, false, "none:50,mana:10,PAN_IN:2", {{"none", 50}, {"mana", 10}, {"PAN_IN", 12}}},
        {"the charm and the luck buff", true, true, "none:50,mana:10,PAN_IN:2",
         {{"none", 50}, {"mana", 10}, {"PAN_IN", 18}}},
        {"the buff alone", false, true, "none:50,mana:10,PAN_IN:2", {{"none", 50}, {"mana", 10}, {"PAN_IN", 8}}},
        {"none the rarest: no bonus", true, true, "none:1,mana:1,PAN_IN:3", {{"none", 1}, {"mana", 1}, {"PAN_IN", 3}}},
        {"the first of two rarest", true, false, "none:9,mana:2,coin_5:2", {{"none", 9}, {"mana", 12}, {"coin_5", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Charm and buff are both written for every row, also when off, so nothing carries over
        // from the row before.
        wear(0, c.charm ? GVar::EQUIPMENT::LUCKCHARM : GVar::EQUIPMENT::NONE);
        vars->buffs.set("LCK", c.buff ? 30.0 : 0.0);
        drop->drops_list_from_db = c.list;
        drop->update_drop_list();
        EXPECT_EQ(weights(), c.weights);
    }
}

TEST_F(DropTest, ABadEntryIsReportedAndLeftOut) {
    // Four entries are bad: PAN_IN has no weight, x is no number, -3 is negative and the last has
    // no key. The good ones around them stay, and "none" gets its usual 1.
    drop->drops_list_from_db = "mana:10,PAN_IN,coin_5:x,coin_50:-3,:4,coin_1:2";
    eng::LogCapture log;
    drop->update_drop_list();
    EXPECT_EQ(weights(), (std::map<std::string, int64_t>{{"none", 1}, {"mana", 10}, {"coin_1", 2}}));
    EXPECT_EQ(log.count("Drop: bad entry"), 4u);
}

TEST_F(DropTest, TheGoldenRingTurnsSmallPicksIntoFiftyAndFullManaTurnsManaIntoNothing) {
    struct Case {
        const char* name;
        bool ring;
        bool full_mana;
        const char* list;
        const char* always;
    };
    // The ring is applied before the mana check. In the fourth row mana has already become coin_50
    // when full mana is looked at, so it isn't lost. The ring raises smaller picks only and leaves
    // coin_100 alone.
    const Case cases[] = {
        {"the ring, whatever the enemy drops", true, false, "*", "coin_50"},
        {"full mana: no mana", false, true, "none:0,mana:5", "none"},
        {"full mana: no double mana", false, true, "none:0,mana_double:5", "none"},
        {"the ring comes first", true, true, "none:0,mana:5", "coin_50"},
        {"a hundred stays a hundred", true, false, "none:0,coin_100:5", "coin_100"},
    };
    drop->is_enemy = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wear(0, c.ring ? GVar::EQUIPMENT::GOLDENRING : GVar::EQUIPMENT::NONE);
        data().set("player_mp_now", c.full_mana ? data().get("player_mp_max").to_int() : 0);
        drop->drops_list_from_db = c.list;
        const std::map<std::string, int> seen = tally(50);
        // The whole map is compared, so a single other key among the 50 drops fails the row.
        EXPECT_EQ(seen, (std::map<std::string, int>{{c.always, 50}}));
    }
}

TEST_F(DropTest, NoDropMeansNothing) {
    drop->no_drop = true;
    // Without no_drop this list could give nothing but coin_100.
    drop->drops_list_from_db = "none:0,coin_100:5";
    EXPECT_EQ(tally(10), (std::map<std::string, int>{{"none", 10}}));
}

TEST_F(DropTest, EachKeyMakesItsPickupWhereTheDropStands) {
    // With "none" at 0 the other key is the only one that can come up, so each step below has a
    // certain result.
    drop->drops_list_from_db = "none:0,coin_100:1";
    drop->drop();
    MoneyCoin* coin = dropped<MoneyCoin>();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->money, "100");
    EXPECT_EQ(coin->get_global_position().x, 40);
    EXPECT_TRUE(coin->ide.empty()) << "nothing to remember it by";
    coin->free();

    drop->drops_list_from_db = "none:0,mana_double:1";
    drop->drop();
    Mana* mana = dropped<Mana>();
    ASSERT_NE(mana, nullptr);
    EXPECT_TRUE(mana->mana_double);
    mana->free();

    // The ending of a key chooses the kind of pickup and the part before it names the value: _IN
    // for an inventory item, _EQ for equipment and _AL for an alloy element.
    drop->drops_list_from_db = "none:0,PAN_IN:1";
    drop->drop();
    ItemInventory* item = dropped<ItemInventory>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->item, int64_t(GVar::INVENTORY_ITEM::PAN));
    EXPECT_FALSE(item->not_spawn_if_obtained);
    item->free();

    drop->drops_list_from_db = "none:0,rusty_helmet_EQ:1";
    drop->drop();
    EquipmentItem* equipment = dropped<EquipmentItem>();
    ASSERT_NE(equipment, nullptr);
    EXPECT_EQ(equipment->item, int64_t(GVar::EQUIPMENT::RUSTY_HELMET));
    equipment->free();

    drop->drops_list_from_db = "none:0,xe_AL:1";
    drop->drop();
    AlloyElement* alloy = dropped<AlloyElement>();
    ASSERT_NE(alloy, nullptr);
    EXPECT_EQ(alloy->element, int64_t(GVar::ALLOYS::XE));
    alloy->free();
}

TEST_F(DropTest, AKeyThatNamesNothingDropsNothing) {
    // Inventory names must match in case, so pan_IN fails where PAN_IN works, while
    // rusty_helmet_EQ and xe_AL are accepted in lower case. NONE counts as no pickup, and a key
    // without a known ending names nothing.
    for (const char* key : {"pan_IN", "NONE_EQ", "GOLD_AL", "sword", "NONE_AL"}) {
        SCOPED_TRACE(key);
        drop->drops_list_from_db = std::string("none:0,") + key + ":1";
        eng::LogCapture log;
        drop->drop();
        // The frame has to pass first, as a pickup wouldn't be among the children before it and
        // the count would be 0 in any case.
        tree.step_frame();
        EXPECT_EQ(scenario->get_child_count(), 0u);
        EXPECT_TRUE(log.contains("names no pickup"));
    }
}

} // namespace
} // namespace qv::test
