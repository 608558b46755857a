/*
 * Checks the inventory page: which items its grid shows, in what order, and what using one does to
 * the player and the display. Tests set counts with hold() and rebuild the grid with show(); using
 * an item then goes through the page's handler, with the effect read back from data() and
 * ItemEffects.
 */
#include <gtest/gtest.h>

#include "src/classes/gvar.hpp"
#include "src/ui/item_effects.hpp"
#include "src/ui/pause_menu/inventory_page.hpp"
#include "engine/scene/sprite.hpp"
#include "tests/src/ui/pause_menu/pause_page_fixture.hpp"

namespace qv::test {
namespace {

using I = GVar::INVENTORY_ITEM;

class InventoryPageTest : public PausePageTest {
protected:
    void SetUp() override {
        PausePageTest::SetUp();
        page = open<InventoryPage>("src/ui/pause_menu/inventory_page");
        ASSERT_NE(page, nullptr);
        list = page->get_list();
        ASSERT_NE(list, nullptr);
        data().set("player_inventory", eng::Dictionary());
        // Health starts far below its maximum, so a healing item can take full effect.
        data().set("player_hp_now", int64_t(10));
        data().set("player_hp_max", int64_t(100));
    }
    // Sets the count outright instead of adding to it. An item set to 0 keeps its place in the
    // order of the bag.
    void hold(I item, int64_t n) { ItemEffects::set_count(int64_t(item), n); }
    void show() {
        page->update_inventory_grid();
        settle();
    }
    bool use_disabled() { return page->get_node_as<eng::BaseButton>("%BtnUseItemInventory")->is_disabled(); }

    InventoryPage* page = nullptr;
    ListPage* list = nullptr;
};

// The potion is stored second with a count of 0 and is hidden. Once it has 2 it appears between
// beer and iron, not at the end.
TEST_F(InventoryPageTest, TheGridKeepsTheOrderOfFirstGettingAndHidesNone) {
    hold(I::BEER, 1);
    hold(I::POTION_HEALTH, 0);
    hold(I::MINERAL_FE, 4);
    // Written into the stored dictionary directly, to plant an identifier that matches no item.
    data().get("player_inventory").to_dictionary().set(int64_t(999), int64_t(3)); // names no item
    show();
    EXPECT_EQ(ids(list), (std::vector<int64_t>{int64_t(I::BEER), int64_t(I::MINERAL_FE)}));
    EXPECT_EQ(text_of(page, "%InventoryItemTitle"), eng::tr("BEER_TITLE"));
    EXPECT_EQ(text_of(page, "%InventoryItemQuantity"), "(1)");
    hold(I::POTION_HEALTH, 2); // got again: back at its old place
    show();
    EXPECT_EQ(ids(list), (std::vector<int64_t>{int64_t(I::BEER), int64_t(I::POTION_HEALTH), int64_t(I::MINERAL_FE)}));
}

TEST_F(InventoryPageTest, AnEmptyBagSaysSoAndCannotUse) {
    hold(I::PAN, 0);
    show();
    EXPECT_EQ(list->entry_count(), 0u);
    EXPECT_EQ(text_of(page, "%InventoryItemTitle"), eng::tr("EMPTY_INVENTORY"));
    EXPECT_TRUE(use_disabled());
    // The handler is called although the button is disabled, so it must itself cope with an empty
    // list and not take the count below 0.
    page->_on_BtnUseItemInventory_pressed();
    EXPECT_EQ(ItemEffects::count_of(int64_t(I::PAN)), 0);
}

TEST_F(InventoryPageTest, UsingTheLastOneDimsItsIconAndDisablesTheButton) {
    hold(I::PAN, 1);
    show();
    focus_entry(list, 0);
    page->_on_BtnUseItemInventory_pressed();
    // The pan heals 25: 10 + 25 = 35.
    EXPECT_EQ(data().get("player_hp_now").to_int(), 35);
    EXPECT_EQ(ItemEffects::count_of(int64_t(I::PAN)), 0);
    EXPECT_EQ(text_of(page, "%InventoryItemQuantity"), "(0)");
    // The grid is not rebuilt after the use, so the used-up item stays visible, dimmed and with a
    // count of (0).
    EXPECT_TRUE(use_disabled());
    auto* icon = list->button_at(0)->get_node_as<eng::Sprite>("Sprite");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->get_frame(), int(I::PAN));
    EXPECT_DOUBLE_EQ(icon->get_modulate().a, 0.4);
    // A second use with none left must change nothing, so health stays at 35.
    page->_on_BtnUseItemInventory_pressed();
    EXPECT_EQ(data().get("player_hp_now").to_int(), 35);
}

} // namespace
} // namespace qv::test
