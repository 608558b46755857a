// The play-through record, its flags and the handles to the live room.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/scene/node2d.hpp"
#include "src/autoload/vars_global.hpp"
#include "tests/support/fake_game_interface.hpp"
#include "tests/support/game_state.hpp"

namespace qv {
namespace {

using VarsGlobalTest = test::GameStateTest;

// These values are what a new game and its first save start from, so a changed default has to be
// changed here as well.
TEST_F(VarsGlobalTest, ANewRecordHoldsTheDefaults) {
    const eng::Dictionary& d = data();
    EXPECT_EQ(d.get("character"), eng::Value("voduvez"));
    EXPECT_EQ(d.get("lvl"), eng::Value(1));
    EXPECT_EQ(d.get("player_hp_now"), eng::Value(50));
    EXPECT_EQ(d.get("player_bl_now"), eng::Value(0));
    EXPECT_EQ(d.get("player_bl_max"), eng::Value(100));
    EXPECT_EQ(d.get("player_potions_max"), eng::Value(2));
    EXPECT_EQ(d.get("player_money"), eng::Value(50));
    EXPECT_EQ(d.get("player_def"), eng::Value(0));
    EXPECT_EQ(d.get("save_name"), eng::Value("VODUVEZ"));
    EXPECT_EQ(d.get("difficulty_base"), eng::Value(1));
    EXPECT_EQ(d.get("cycle_game"), eng::Value(1));
    // Both are checked for their type, because a whole number written as an integer would look
    // right and still change what the record holds.
    EXPECT_EQ(d.get("millis_elapsed").type(), eng::ValueType::REAL);
    EXPECT_EQ(d.get("price_buy").type(), eng::ValueType::REAL);
    EXPECT_EQ(d.get("player_injured"), eng::Value(false));
    // The exact count catches a key that was added or dropped without a matching line in this
    // test.
    EXPECT_EQ(d.size(), 59u);
    EXPECT_FALSE(d.has("current_room_changer")) << "written by rooms, not by the reset";
}

// The level is raised first to show that reset_data replaces a used record instead of filling in
// what is missing. -1 marks an empty place, and each list has four, one per set.
TEST_F(VarsGlobalTest, InventoryStartsWithTwoPotionsAndEverySetIsEmpty) {
    data().set("lvl", 40);
    vars->reset_data();
    EXPECT_EQ(data().get("player_inventory"), eng::Value(eng::Dictionary{{0, 2}}));
    // The item number has to be an integer key; a text key "0" would be another entry, and lookups
    // by number would miss it.
    EXPECT_EQ(data().get("player_inventory").to_dictionary().keys().front().type(), eng::ValueType::INT);
    for (const char* key : {"player_equip_0", "player_equip_1", "player_equip_2", "player_equip_3",
                            "player_ec_alloy_selected", "player_ec_action_selected", "player_ec_ability_selected",
                            "player_ec_subweapon_selected"})
        EXPECT_EQ(data().get(key), eng::Value(eng::Array{-1, -1, -1, -1})) << key;
    EXPECT_EQ(data().get("lvl"), eng::Value(1));
}

// Lists and dictionaries are shared handles, so the copies taken before the reset still point at
// the old contents. If the reset reused those, writing 5 and item 3 through the old handles would
// show up in the new record.
TEST_F(VarsGlobalTest, EveryResetBuildsNewListsAndDictionaries) {
    eng::Array old_sets = data().get("player_equip_0").to_array();
    eng::Dictionary old_inventory = data().get("player_inventory").to_dictionary();
    vars->reset_data();
    old_sets.set(0, 5);
    old_inventory.set(3, 1);
    EXPECT_EQ(data().get("player_equip_0"), eng::Value(eng::Array{-1, -1, -1, -1}));
    EXPECT_FALSE(vars->has_item_inv(3));
    // Two fresh records share nothing either.
    eng::Dictionary a = VarsGlobal::default_game_data(), b = VarsGlobal::default_game_data();
    // Writes through the handle into a itself. A default list kept in one place and handed out
    // twice would now hold "x" in b too.
    a.get("flags").to_array().push_back("x");
    EXPECT_TRUE(b.get("flags").to_array().empty());
}

// Every field gets a value unlike its default first, so that both halves mean something: the first
// group must return to its start value, and the second must come through reset_data untouched.
TEST_F(VarsGlobalTest, ResetClearsTheRunButKeepsWhatTheCallerOwns) {
    eng::Node2D player;
    vars->Player = &player;
    vars->selected_slot = 2;
    vars->selected_stage = "other";
    vars->inventory_disabled = true;
    vars->current_player_char = "smol_voduvez";
    vars->current_room_changer = "changer_a";
    vars->current_building_door = "DoorSpawn";
    vars->respawned_savestatue_no_hp_item = true;
    vars->reached_ending = 2;
    vars->buffs.set("ATK", 12.0);
    vars->add_flag("seen_intro", 1);

    vars->reset_data();
    EXPECT_EQ(vars->current_player_char, "voduvez");
    EXPECT_EQ(vars->current_room_changer, "");
    EXPECT_EQ(vars->current_building_door, "");
    EXPECT_FALSE(vars->respawned_savestatue_no_hp_item);
    EXPECT_EQ(vars->reached_ending, -1) << "no ending reached, as at start-up";
    // The buff keys stay present with 0.0 rather than being removed, which get_stat reads as no
    // buff.
    EXPECT_EQ(vars->buffs.get("ATK"), eng::Value(0.0));
    EXPECT_EQ(vars->buffs.get("LCK"), eng::Value(0.0));

    EXPECT_TRUE(vars->has_flag("seen_intro", 1)) << "the caller empties the unsaved flags";
    EXPECT_EQ(vars->Player.get(), &player);
    EXPECT_EQ(vars->selected_slot, 2);
    EXPECT_EQ(vars->selected_stage, "other");
    EXPECT_TRUE(vars->inventory_disabled);
}

// Entering the tree runs the ready step. The feature tags have to be in place before add_child,
// since that is when on_console is worked out, and the 3 written beforehand shows that the same
// step also resets the run.
TEST_F(VarsGlobalTest, ReadyStepResetsAndReadsTheConsoleFeatures) {
    test::FeatureTags tags({"xbox"}, {"editor"});
    auto* console_vars = new VarsGlobal();
    console_vars->reached_ending = 3;
    tree.get_root()->add_child(console_vars);
    EXPECT_TRUE(console_vars->on_console);
    EXPECT_EQ(console_vars->reached_ending, -1);
}

// Type 0 goes to the list inside the record, and any other type to the flags member beside it. The
// two never look into each other, so one name can be set in either, and has_flag and erase_flag
// need the same type as add_flag.
TEST_F(VarsGlobalTest, SavedAndUnsavedFlagsAreSeparate) {
    vars->add_flag("door_open");
    vars->add_flag("lux_tenebris_started", 1);
    EXPECT_TRUE(vars->has_flag("door_open"));
    EXPECT_FALSE(vars->has_flag("door_open", 1));
    EXPECT_TRUE(vars->has_flag("lux_tenebris_started", 1));
    EXPECT_FALSE(vars->has_flag("lux_tenebris_started"));
    EXPECT_TRUE(vars->has_flag("lux_tenebris_started", 7)) << "every type but 0 is unsaved";
    EXPECT_EQ(data().get("flags"), eng::Value(eng::Array{"door_open"}));
    EXPECT_EQ(vars->flags, (eng::Array{"lux_tenebris_started"}));

    vars->erase_flag("door_open", 1);
    EXPECT_TRUE(vars->has_flag("door_open")) << "erasing from the other list changes nothing";
    vars->erase_flag("lux_tenebris_started", 1);
    EXPECT_FALSE(vars->has_flag("lux_tenebris_started", 1));
    vars->erase_flag("door_open");
    EXPECT_FALSE(vars->has_flag("door_open"));
    // Erasing a flag that is in neither list must simply return; there is nothing to check
    // afterwards.
    vars->erase_flag("never_set");
}

// The second call has to leave before both the append and the log line. A duplicate would
// otherwise survive one erase_flag.
TEST_F(VarsGlobalTest, AddingAFlagTwiceKeepsOneAndLogsOnce) {
    eng::LogCapture log;
    vars->add_flag("bird_1");
    vars->add_flag("bird_1");
    EXPECT_EQ(data().get("flags").to_array().count("bird_1"), 1);
    EXPECT_EQ(log.count("Flag saved: bird_1"), 1u);
}

// Calls by name have to fill in the same default type as direct calls: without the 1, "cat_met" is
// looked for among the saved flags and not found.
TEST_F(VarsGlobalTest, FlagsByName) {
    vars->call("add_flag", "wall_destroyed_3");
    vars->call("add_flag", "cat_met", 1);
    EXPECT_EQ(vars->call("has_flag", "wall_destroyed_3"), eng::Value(true));
    EXPECT_EQ(vars->call("has_flag", "cat_met"), eng::Value(false));
    EXPECT_EQ(vars->call("has_flag", "cat_met", 1), eng::Value(true));
}

// Covers a positive count, an entry used up to 0 and an item with no entry. Only the first counts
// as owned, so code that uses up an item may leave its key behind.
TEST_F(VarsGlobalTest, HasItemNeedsACountAboveZero) {
    eng::Dictionary inv = data().get("player_inventory").to_dictionary();
    inv.set(int64_t(GVar::INVENTORY_ITEM::BEER), 0);
    EXPECT_TRUE(vars->has_item_inv(int64_t(GVar::INVENTORY_ITEM::POTION_HEALTH)));
    EXPECT_FALSE(vars->has_item_inv(int64_t(GVar::INVENTORY_ITEM::BEER)));
    EXPECT_FALSE(vars->has_item_inv(int64_t(GVar::INVENTORY_ITEM::PAN)));
    // A damaged record must read as an empty inventory rather than stop the game.
    data().set("player_inventory", "not a dictionary");
    EXPECT_FALSE(vars->has_item_inv(0));
}

// The handles do not keep their node alive. queue_free only marks it, so both handles still work
// for the rest of the frame, and step_frame is what deletes it and turns them null.
TEST_F(VarsGlobalTest, HandlesReadAsNullOnceTheirNodeIsGone) {
    auto* scenario = new eng::Node2D();
    tree.get_root()->add_child(scenario);
    vars->GameScenario = scenario;
    // The same kind of handle has to accept a node assigned by property name.
    vars->set("Player", eng::Value(scenario));
    EXPECT_EQ(vars->get("GameScenario").to_object(), scenario);
    scenario->queue_free();
    EXPECT_EQ(vars->GameScenario.get(), scenario) << "alive until the frame ends";
    tree.step_frame();
    EXPECT_EQ(vars->GameScenario.get(), nullptr);
    EXPECT_EQ(vars->Player.get(), nullptr);
    // Reading by name may give either nil or an empty object value; both mean there is no node.
    EXPECT_TRUE(vars->get("GameScenario").is_nil() || vars->get("GameScenario").to_object() == nullptr);
}

// The interface registers itself on entering the tree and clears the handle on leaving, although
// the node still exists then. That differs from the case above, where the deletion empties the
// handle.
TEST_F(VarsGlobalTest, TheInterfaceSetsAndClearsItsHandle) {
    auto* ui = new test::FakeGameInterface();
    tree.get_root()->add_child(ui);
    EXPECT_EQ(vars->GameInterface.get(), ui);
    tree.get_root()->remove_child(ui);
    EXPECT_EQ(vars->GameInterface.get(), nullptr) << "cleared when it leaves the tree";
    // Once removed, the node no longer belongs to the tree, so the test has to delete it.
    eng::delete_object(ui);
}

} // namespace
} // namespace qv
