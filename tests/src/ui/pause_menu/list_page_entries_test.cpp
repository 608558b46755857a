// The list page with entries made from scenes: icon buttons in a grid, and containers whose
// child button takes the focus.

#include <gtest/gtest.h>

#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "src/ui/pause_menu/list_page.hpp"
#include "src/ui_elements/_store_button_buy.hpp"
#include "src/ui_elements/button_inventory_item.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

// Puts a list page into the test world's room and gives it entries from different scenes, to check
// their size, their focus and their removal.
class ListPageEntriesTest : public WorldTest {
protected:
    // A list 200 wide around a box of that class.
    template <class Box>
    ListPage* list_of(const std::string& scene, const std::string& id_field = "ide") {
        // The room takes the list as a child, so it lives until the room goes or a test frees it.
        auto* list = new ListPage();
        list->set_position({0, 0});
        list->set_size({200, 60});
        auto* box = new Box();
        box->set_name("VBxEntries");
        // Lets the box fill the width of the list; without it the row could shrink to the width of
        // its entries.
        box->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
        list->add_child(box);
        room->add_child(list);
        list->set("entry_scene", scene);
        // Names the property of the entry scene that receives the identifier: "ide" for store
        // entries, "item" for inventory buttons.
        list->entry_id_field = id_field;
        return list;
    }
};

// A slot in the grid keeps its 20 even with the row to itself, while entries in a column stretch
// to the full row. An empty scene name gives plain buttons.
TEST_F(ListPageEntriesTest, EntriesKeepTheWidthTheirSceneGivesThem) {
    struct Case {
        const char* name;
        bool grid;
        const char* scene;
        double width; // of the one entry; 0: the whole row
    };
    const Case cases[] = {
        {"an item slot alone in a grid row", true, "src/ui_elements/button_inventory_item", 20},
        {"a plain button in a column", false, "", 0},
        {"a store entry in a column", false, "src/ui_elements/_store_button_buy", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListPage* list = c.grid ? list_of<eng::GridContainer>(c.scene) : list_of<eng::VBoxContainer>(c.scene);
        // With eight columns and one entry, a slot that stretched would show up as wider than 20.
        if (c.grid) list->get_node_as<eng::GridContainer>("VBxEntries")->set_columns(8);
        list->rebuild({{3, "Hat"}}, std::nullopt, false);
        // Sizes are settled by the layout, so frames must pass before they are read.
        tree.step_frames(2);
        ASSERT_EQ(list->entry_count(), 1u);
        const double row = list->get_list_box()->get_size().x;
        // Guards the comparison below: with a collapsed row, an entry could equal the row's width
        // without having been stretched.
        EXPECT_GT(row, 100);
        EXPECT_EQ(list->entry_node_at(0)->get_size().x, c.width > 0 ? c.width : row);
        list->free();
    }
}

TEST_F(ListPageEntriesTest, AnIconEntryGetsItsItemAndTakesTheFocus) {
    ListPage* list = list_of<eng::HBoxContainer>("src/ui_elements/button_inventory_item", "item");
    list->rebuild({{int64_t(GVar::INVENTORY_ITEM::GEARIRON), ""}, {int64_t(GVar::INVENTORY_ITEM::PAN), ""}}, std::nullopt, false);
    tree.step_frames(2);
    auto* second = dynamic_cast<ButtonInventoryItem*>(list->entry_node_at(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->item, int64_t(GVar::INVENTORY_ITEM::PAN));
    EXPECT_EQ(list->button_at(1), second);
    // An icon entry is reached through button_at(), since entry_at() returns just entries with a
    // text button.
    EXPECT_EQ(list->entry_at(1), nullptr) << "no text button";
    // No identifier to focus was passed to rebuild(), so the first entry takes the focus.
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(int64_t(GVar::INVENTORY_ITEM::GEARIRON)));
}

TEST_F(ListPageEntriesTest, AContainerEntryFocusesItsChildButton) {
    ListPage* list = list_of<eng::VBoxContainer>("src/ui_elements/_store_button_buy");
    list->rebuild({{0, "Pan"}, {1, "Beer"}}, std::nullopt, false);
    tree.step_frames(2);
    auto* entry = dynamic_cast<StoreButtonBuy*>(list->entry_node_at(1));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ide, 1);
    // The entry is a container, so entry_at() gives the button inside it while entry_node_at()
    // gives the container.
    ASSERT_EQ(list->entry_at(1), entry->get_node_as<eng::Button>("Button"));
    EXPECT_EQ(list->entry_at(1)->get_text(), "Beer");
    list->entry_at(1)->grab_focus();
    // The focus sits on the inner button, yet the list must still report the identifier of the
    // container around it.
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(1));
    // A rebuild takes the containers away, not only their buttons.
    list->rebuild({{0, "Pan"}}, std::nullopt, false);
    // The count of children is read after two frames, which leaves time for the old containers to
    // go.
    tree.step_frames(2);
    EXPECT_EQ(list->get_list_box()->get_child_count(), 1);
}

TEST_F(ListPageEntriesTest, AnEntrySceneWithoutAButtonFallsBackToPlainButtons) {
    // Starts before the list is made, so the message is caught whether it comes from setting the
    // scene or from rebuild().
    eng::LogCapture log;
    ListPage* list = list_of<eng::VBoxContainer>("src/ui_elements/vbx_item_shop_stats");
    list->rebuild({{0, "Pan"}}, std::nullopt, false);
    EXPECT_TRUE(log.contains("has no button; plain buttons"));
    // The fallback buttons exist and carry their text as soon as rebuild() returns; no frame has
    // to pass.
    ASSERT_NE(list->entry_at(0), nullptr);
    EXPECT_EQ(list->entry_at(0)->get_text(), "Pan");
}

} // namespace
} // namespace qv::test
