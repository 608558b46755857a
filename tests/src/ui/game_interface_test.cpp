/*
 * Runs a real GameInterface inside the world fixture and checks the item picker it opens over a
 * paused room. The base fixture swaps the interface in and logs its signals as strings, while the
 * picker fixture adds inventory helpers and a timed way to open the picker. Each test fills the
 * player_inventory dictionary, requests an item, steps the tree past the delay and opening, then
 * sends key taps. Results are read from that same dictionary, the signal log, the played sounds
 * and the pause state. Stepping has to come before the taps, because the picker appears late and
 * refuses keys until it is active.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/label.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/game_interface.hpp"
#include "src/ui/pause_menu/list_page.hpp"
#include "src/ui_elements/button_inventory_item.hpp"
#include "src/ui_elements/select_inventory_item.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/texture.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

// The stand-in interface of the rooms, as the world objects use it.
class GameInterfaceTest : public WorldTest {
protected:
    void SetUp() override {
        // The base setup has to run first, since it provides the ui, room and data used below.
        WorldTest::SetUp();
        // The recording interface of the fixture steps aside for the real one.
        ui->free();
        // Cleared so that nothing can reach the freed node through the fixture's pointer.
        ui = nullptr;
        real = new GameInterface();
        real->set_name("GameInterface");
        // Set before add_child, so the value is already in place when the node enters the tree.
        real->reparent_scenario = false;
        room->add_child(real);
        her = add_heroine({0, 0});
        for (const char* s : {"dialog_started", "dialog_ended", "item_inventory_selected", "select_item_inventory_closed"})
            real->connect(s, eng::Callable::from_function(real, [this, s](std::span<const eng::Value> args) {
                              // Only the first argument is kept: a signal sent with "x" is logged
                              // as "dialog_started:x", one without arguments as the bare name. The
                              // tests compare whole vectors, so order and repeats count too.
                              heard.push_back(args.empty() ? std::string(s) : std::string(s) + ":" + args[0].to_string());
                              return eng::Value();
                          }));
    }
    void gems(int64_t n) { data().get("player_inventory").to_dictionary().set(int64_t(GVar::INVENTORY_ITEM::ORNAMENT_GEMSTONE), n); }
    // A missing key reads as 0, so this cannot tell an absent entry from one stored with count 0.
    int64_t gems() { return data().get("player_inventory").to_dictionary().get(int64_t(GVar::INVENTORY_ITEM::ORNAMENT_GEMSTONE), 0).to_int(); }

    GameInterface* real = nullptr;
    FakeHeroine* her = nullptr;
    std::vector<std::string> heard;
};

// The picker over the paused room: the gem is asked for unless a test says otherwise.
class PickerTest : public GameInterfaceTest {
protected:
    static constexpr int64_t GEM = int64_t(GVar::INVENTORY_ITEM::ORNAMENT_GEMSTONE);
    static constexpr int64_t GEAR = int64_t(GVar::INVENTORY_ITEM::GEARIRON);

    void SetUp() override {
        GameInterfaceTest::SetUp();
        // Starts from nothing, so the entries a test sees listed are those it put in itself.
        inventory().clear();
        // What the interface says, with the gems held at that moment.
        real->connect("item_inventory_selected", eng::Callable::from_function(real, [this](std::span<const eng::Value>) {
                          // Sampled inside the signal handler, which proves the count was already
                          // lowered when the signal went out and not merely by the end of the tap.
                          gems_when_selected = gems();
                          return eng::Value();
                      }));
    }
    eng::Dictionary inventory() { return data().get("player_inventory").to_dictionary(); }
    void hold_item(int64_t item, int64_t n) { inventory().set(item, n); }
    // Gives null while no child of that name exists, which is how the tests detect both "not open
    // yet" and "closed".
    SelectInventoryItem* picker() { return dynamic_cast<SelectInventoryItem*>(real->get_node_or_null("SelectInventoryItem")); }
    // Asks, then waits out the delay and the opening.
    SelectInventoryItem* ask(int64_t item = GEM, int64_t qty = 1) {
        real->show_select_item_inventory(item, "GIVEOBJECT", qty);
        // Long enough for both phases: at 0.7 s there is still no picker, at 0.85 s it exists but
        // is inactive, and by 1.3 s it takes keys.
        tree.step_seconds(1.3);
        return picker();
    }

    // No real count is -1, so a signal that never came fails the comparison.
    int64_t gems_when_selected = -1;
};

TEST_F(PickerTest, AHandOverLowersTheCountThenSaysSoThenCloses) {
    gems(2);
    real->show_select_item_inventory(GEM);
    EXPECT_TRUE(tree.is_paused());
    EXPECT_FALSE(real->get_can_pause());
    EXPECT_FALSE(her->enabled_input);
    EXPECT_TRUE(her->log.called("stop_move"));
    tree.step_seconds(0.7);
    EXPECT_EQ(picker(), nullptr);
    // Brings the total to 0.7 + 0.6 = 1.3 s, the same wait that ask() uses.
    tree.step_seconds(0.6);
    SelectInventoryItem* p = picker();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->active);
    EXPECT_EQ(p->selected_item, GEM);
    auto* msg = p->get_node_as<eng::Label>("%LblMsg");
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->get_text(), "Hand it over?");
    tap("ui_accept");
    EXPECT_EQ(gems(), 1);
    EXPECT_EQ(gems_when_selected, 1);
    EXPECT_EQ(played("ui_success"), 1u);
    // Right after the tap only the selection has been announced and the room already runs again;
    // the closed signal follows once the closing time has passed.
    EXPECT_EQ(heard, (std::vector<std::string>{"item_inventory_selected"}));
    EXPECT_FALSE(tree.is_paused());
    tree.step_seconds(0.5);
    EXPECT_EQ(heard, (std::vector<std::string>{"item_inventory_selected", "select_item_inventory_closed"}));
    EXPECT_EQ(picker(), nullptr);
    EXPECT_TRUE(real->get_can_pause());
    EXPECT_TRUE(her->enabled_input);
    EXPECT_EQ(played("ui_cancel"), 0u);
}

TEST_F(PickerTest, RefusalsKeepItOpenAndTakeNothing) {
    struct Case {
        const char* name;
        int64_t gear, gems, asked, qty;
        bool insufficient; // the notice shows
    };
    const Case cases[] = {
        {"asking 2 with 1", 0, 1, GEM, 2, true},
        {"the wrong item has the focus", 3, 2, GEM, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the inventory and the signal log are reset here, while
        // the sound count keeps growing and is compared with its earlier value.
        inventory().clear();
        if (c.gear) hold_item(GEAR, c.gear);
        if (c.gems) hold_item(GEM, c.gems);
        heard.clear();
        eng::LogCapture log;
        const size_t wrong_before = played("ui_incorrect");
        SelectInventoryItem* p = ask(c.asked, c.qty);
        ASSERT_NE(p, nullptr);
        tap("ui_accept");
        // Gives a wrongly started closing time to finish, so that the check for the same picker
        // pointer would notice it.
        tree.step_seconds(0.5);
        EXPECT_EQ(played("ui_incorrect"), wrong_before + 1);
        // Holding 1 of 2 asked gems brings the notice; accepting with the gear focused is refused
        // by sound alone, although 2 gems are held.
        EXPECT_EQ(notices(log).size(), c.insufficient ? 1u : 0u);
        EXPECT_EQ(picker(), p);
        EXPECT_TRUE(p->active);
        EXPECT_EQ(gems(), c.gems);
        EXPECT_TRUE(heard.empty());
        tap("ui_cancel");
        tree.step_seconds(0.5);
        EXPECT_EQ(picker(), nullptr);
        EXPECT_EQ(heard, (std::vector<std::string>{"select_item_inventory_closed"}));
        EXPECT_EQ(gems(), c.gems);
        EXPECT_FALSE(tree.is_paused());
    }
}

TEST_F(PickerTest, OnlyItemsHeldAreListed) {
    // A key with count 0 stays in the dictionary, so the list must filter by count and not by key.
    hold_item(GEAR, 0);
    hold_item(GEM, 2);
    hold_item(9999, 4); // no such item
    SelectInventoryItem* p = ask();
    ASSERT_NE(p, nullptr);
    auto* list = p->get_node_as<ListPage>("%ScrollItems");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entry_count(), 1u);
    EXPECT_EQ(list->id_at(0), GEM);
}

TEST_F(PickerTest, EachItemShowsItsOwnPictureOfTheItemSheet) {
    hold_item(GEAR, 1);
    hold_item(GEM, 2);
    SelectInventoryItem* p = ask();
    ASSERT_NE(p, nullptr);
    auto* list = p->get_node_as<ListPage>("%ScrollItems");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entry_count(), 2u);
    for (size_t i = 0; i < list->entry_count(); ++i) {
        auto* entry = dynamic_cast<ButtonInventoryItem*>(list->entry_node_at(i));
        ASSERT_NE(entry, nullptr);
        SCOPED_TRACE(entry->item);
        EXPECT_EQ(entry->item, list->id_at(i));
        auto* icon = entry->get_node_as<eng::Sprite>("Sprite");
        ASSERT_TRUE(icon && icon->get_texture().is_valid());
        // The sprite cuts the sheet along the sheet's own grid, so frame n is item n's picture.
        ASSERT_TRUE(icon->get_texture()->is_pixel_sheet());
        EXPECT_EQ(icon->get_texture()->get_sheet_grid(), eng::Vector2(icon->get_hframes(), icon->get_vframes()));
        // The frame number is the item id, so the grid needs a cell for every id: a 4 by 3 sheet,
        // for example, would cover ids 0 to 11.
        EXPECT_GE(size_t(icon->get_hframes() * icon->get_vframes()), GVar::count(GVar::Enum::INVENTORY_ITEM));
        EXPECT_EQ(icon->get_frame(), int(entry->item));
    }
    // Focus on the second: its name and description show, the entry itself has no text.
    list->button_at(1)->grab_focus();
    // Moving the focus is enough to change the selection; no accept is needed.
    EXPECT_EQ(p->selected_item, list->id_at(1));
    auto* title = p->get_node_as<eng::Label>("%LblTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get_text(), eng::tr(GVar::name_of(GVar::Enum::INVENTORY_ITEM, list->id_at(1)) + "_TITLE"));
}

TEST_F(PickerTest, AnEmptyInventorySaysSoAndOnlyCancels) {
    hold_item(GEM, 0);
    SelectInventoryItem* p = ask();
    ASSERT_NE(p, nullptr);
    auto* empty = p->get_node_as<eng::Label>("%LblEmpty");
    auto* select = p->get_node_as<eng::Button>("%BtnSelect");
    ASSERT_TRUE(empty && select);
    EXPECT_TRUE(empty->is_visible());
    EXPECT_EQ(empty->get_text(), "You carry nothing");
    EXPECT_TRUE(select->is_disabled());
    tap("ui_accept");
    // Accept still gets an audible refusal even though the select button is disabled.
    EXPECT_EQ(played("ui_incorrect"), 1u);
    EXPECT_EQ(picker(), p);
    tap("ui_cancel");
    tree.step_seconds(0.5);
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"select_item_inventory_closed"}));
    EXPECT_EQ(gems(), 0);
}

TEST_F(PickerTest, KeysDuringTheOpeningAreRefused) {
    gems(1);
    real->show_select_item_inventory(GEM);
    // Falls between the picker's appearance and its activation, the only span in which this
    // refusal can be seen.
    tree.step_seconds(0.85);
    SelectInventoryItem* p = picker();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->active);
    for (const char* key : {"ui_accept", "ui_cancel"}) tap(key);
    EXPECT_EQ(played("ui_incorrect"), 2u);
    EXPECT_EQ(gems(), 1);
    EXPECT_TRUE(heard.empty());
    // At 1.35 s in total the opening is over, so a cancel that had been queued instead of dropped
    // would have closed the picker by now.
    tree.step_seconds(0.5);
    EXPECT_EQ(picker(), p);
    tap("ui_accept");
    // The early accept left no trace: this second one takes the single gem, 1 - 1 = 0.
    EXPECT_EQ(gems(), 0);
}

} // namespace
} // namespace qv::test
