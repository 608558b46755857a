// The pause menu's pages inside the real interface: opening fills the status panel and rebuilds
// the tab last shown, and the keys the interface reads reach the INVENTORY, EQUIP and ALCHEMY pages.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/instance_placeholder.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/label.hpp"
#include "engine/text/format_text.hpp"
#include "engine/ui/tab_container.hpp"
#include "src/ui/pause_menu/alchemy_page.hpp"
#include "src/ui/pause_menu/equip_page.hpp"
#include "src/ui/pause_menu/inventory_page.hpp"
#include "src/ui/pause_menu/list_page.hpp"
#include "src/ui/pause_menu/status_panel.hpp"
#include "src/ui_elements/button_alchemy_list_pause.hpp"
#include "tests/src/ui/interface_fixture.hpp"

namespace qv::test {
namespace {

// The two pieces belong to different slots, so a list that holds one and not the other shows which
// slot it was built for.
constexpr int64_t RING = int64_t(GVar::EQUIPMENT::DRACO_RING); // slot type 0
constexpr int64_t HAT = int64_t(GVar::EQUIPMENT::WITCH_HAT);   // slot type 1

// Fixture for the tabs of the pause menu. The pages are built late, so the accessors for them are
// of use only after the menu has opened or open_on() has built them. A case fills the record,
// calls enter(), and then opens the tab it wants.
class MenuPagesTest : public InterfaceTest {
protected:
    eng::TabContainer* tabs() const { return node<eng::TabContainer>("%EquipTabContainer"); }
    EquipPage* equip() const { return node<EquipPage>("%EquipTabContainer/EQUIP"); }
    AlchemyPage* alchemy() const { return node<AlchemyPage>("%EquipTabContainer/ALCHEMY"); }
    InventoryPage* inventory() const { return node<InventoryPage>("%EquipTabContainer/INVENTORY"); }
    // The stats sit on the inventory page, unique inside its scene.
    StatusPanel* status() const { return inventory() ? inventory()->get_node_as<StatusPanel>("%StatusPanel") : nullptr; }
    // The record's inventory, in the order given.
    void carry(std::initializer_list<std::pair<GVar::INVENTORY_ITEM, int64_t>> items) {
        // Replaces the whole inventory. Items keep the order they are given in, and a count of 0
        // stays in the record as an entry, which the listing tests rely on.
        eng::Dictionary held;
        for (const auto& [item, n] : items) held.set(int64_t(item), n);
        data().set("player_inventory", held);
    }
    // An item without an entry gives -1, which keeps it apart from one whose count has gone down
    // to 0.
    int64_t held(GVar::INVENTORY_ITEM item) { return data().get("player_inventory").to_dictionary().get(int64_t(item), -1).to_int(); }
    // Shows a tab while the menu is closed, then opens the menu on it.
    void open_on(const char* tab) {
        gi->build_pause_pages(); // the tab is chosen before the menu's own opening would build them
        eng::TabContainer* t = tabs();
        ASSERT_NE(t, nullptr);
        // Tabs are matched by node name and not by title, since the title of the first tab can
        // change while its name stays INVENTORY.
        for (int i = 0; i < t->get_tab_count(); ++i)
            if (t->get_tab_control(i)->get_name() == tab) t->set_current_tab(i);
        // Fails when no tab had the name, because the loop then leaves the current tab as it was.
        ASSERT_EQ(t->get_current_tab_control()->get_name(), tab);
        // The same key closes the menu, so open_on() must be called while it is closed.
        tap("ui_start");
        ASSERT_TRUE(menu_open());
        tree.step_frame(); // the marked entry takes the focus
    }
    // The ids in the order shown. The equip and alchemy lists start with a -1 entry that is there
    // even when nothing is owned, so an empty result means the list was never built.
    static std::vector<int64_t> ids(const ListPage* list) {
        std::vector<int64_t> out;
        for (size_t i = 0; i < list->entry_count(); ++i) out.push_back(list->id_at(i));
        return out;
    }
    // Reads a record array of numbers, such as player_equip_0, where -1 marks a place with nothing
    // chosen.
    std::vector<int64_t> per_set(const char* key) {
        std::vector<int64_t> out;
        for (const eng::Value& v : data().get(key).to_array()) out.push_back(v.to_int());
        return out;
    }
    // Replaces what is owned. An open page does not have to notice this; the tests show the change
    // by stepping onto the tab or opening the menu again.
    void own_pieces(std::initializer_list<int64_t> pieces) {
        eng::Array items;
        for (int64_t p : pieces) items.push_back(p);
        data().set("player_equip_items", items);
    }
    void count(const char* signal) {
        // The address stays good when further signals are counted, because a std::map does not
        // move its elements on insertion. The counter starts at 0 when the key is first used.
        int* n = &_heard[signal];
        // Connects to the present interface, so count() belongs after enter(), and an interface
        // entered later needs a count() of its own.
        gi->connect(signal, eng::Callable::from_function(gi, [n](std::span<const eng::Value>) {
                        ++*n;
                        return eng::Value();
                    }));
    }
    // A signal that was never passed to count() also reads as 0, so a check for silence means
    // something only after count() has been called for it.
    int heard(const char* signal) { return _heard[signal]; }

private:
    std::map<std::string, int> _heard;
};

TEST_F(MenuPagesTest, ThePagesAreMountedUnderTheNamesTheTabsUseWhenTheMenuFirstOpens) {
    enter();
    // Until then they wait as stand-ins: the room starts without building them.
    for (const char* page : {"INVENTORY", "EQUIP", "ALCHEMY", "OPTIONS"})
        EXPECT_NE(node<eng::InstancePlaceholder>(eng::cat("%EquipTabContainer/", page).c_str()), nullptr) << page;
    EXPECT_EQ(tabs()->get_tab_count(), 1) << "only the exit page is built with the room";
    tap("ui_start");
    ASSERT_TRUE(menu_open());
    ASSERT_NE(equip(), nullptr);
    ASSERT_NE(alchemy(), nullptr);
    ASSERT_NE(inventory(), nullptr);
    // EXIT was there first and alone, yet it must end up last: the built pages take their places
    // in front of it.
    std::vector<std::string> order;
    for (int i = 0; i < tabs()->get_tab_count(); ++i) order.push_back(tabs()->get_tab_control(i)->get_name().str());
    EXPECT_EQ(order, (std::vector<std::string>{"INVENTORY", "EQUIP", "ALCHEMY", "OPTIONS", "EXIT"}));
    // Having been the only tab until now, the exit page must not stay the current one when the
    // others arrive.
    EXPECT_EQ(tabs()->get_current_tab_control(), inventory());
    EXPECT_TRUE(inventory()->is_visible());
    EXPECT_FALSE(equip()->is_visible());
    ASSERT_NE(status(), nullptr);
    EXPECT_EQ(equip()->get_owner(), gi) << "a built page belongs to the interface's scene as the stand-in did";
    // A second opening builds nothing again.
    tap("ui_start");
    // The first of the two taps closes the menu and the second opens it again. Pages built twice
    // would raise the count above 5.
    tap("ui_start");
    EXPECT_EQ(tabs()->get_tab_count(), 5);
}

TEST_F(MenuPagesTest, SteppingOntoATabRebuildsThatPage) {
    own_pieces({RING});
    enter();
    open_on("INVENTORY");
    // Not even the -1 entry is there, which tells a list that was never built from one built with
    // nothing owned.
    EXPECT_EQ(equip()->get_list()->entry_count(), 0u) << "nothing built before the page shows";
    tap("ui_focus_next");
    ASSERT_EQ(tabs()->get_current_tab_control(), equip());
    // The ring shows without opening the menu again, so stepping onto the tab is enough to fill
    // the list from the record.
    EXPECT_EQ(ids(equip()->get_list()), (std::vector<int64_t>{-1, RING}));
    tap("ui_focus_next");
    ASSERT_EQ(tabs()->get_current_tab_control(), alchemy());
    EXPECT_EQ(ids(alchemy()->get_list()), (std::vector<int64_t>{-1}));
}

TEST_F(MenuPagesTest, AsTheChildTheInventoryPageShowsItsOwnBoxOnceTheRoomIsEntered) {
    vars->current_player_char = "smol_voduvez";
    enter(false);
    EXPECT_NE(node<eng::InstancePlaceholder>("%EquipTabContainer/INVENTORY"), nullptr) << "not before the entry's end";
    tree.step_seconds(ENTRY_SECONDS);
    ASSERT_NE(inventory(), nullptr) << "built then, for the box the page reads";
    EXPECT_TRUE(inventory()->get_node_as<eng::CanvasItem>("%VBxSmolVoduvez")->is_visible());
    // Puts back the character that was changed for this case.
    vars->current_player_char = "voduvez";
}

TEST_F(MenuPagesTest, OpeningFillsTheStatusPanelAndRebuildsTheTabLastShown) {
    // The values are shorter than their fields, so the zero padding shows: 5 becomes 05, 1234
    // becomes 001234 and 45 becomes 045.
    data().set("lvl", int64_t(5));
    data().set("player_money", int64_t(1234));
    data().set("player_hp_now", int64_t(45));
    data().set("player_hp_max", int64_t(120));
    enter();
    open_on("EQUIP");
    auto* panel = status();
    // The pointer is used again after the menu has closed and reopened, which holds because a
    // second opening fills the same panel and does not build another.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->get_node_as<eng::Label>("%LblLVL")->get_text(), "LVL 05");
    EXPECT_EQ(panel->get_node_as<eng::Label>("%LblStatsMONEY")->get_text(), "C$ 001234");
    EXPECT_EQ(panel->get_node_as<eng::Label>("%LblStatsHP")->get_text(), "045/120");
    EXPECT_EQ(ids(equip()->get_list()), (std::vector<int64_t>{-1}));

    // A piece found while the menu was closed shows at the next opening, on the same tab.
    tap("ui_start");
    ASSERT_FALSE(menu_open());
    // The record changes while the menu is closed and no signal is sent, so the opening itself has
    // to read it again.
    own_pieces({RING});
    data().set("lvl", int64_t(6));
    tap("ui_start");
    tree.step_frame();
    EXPECT_EQ(tabs()->get_current_tab_control(), equip());
    EXPECT_EQ(ids(equip()->get_list()), (std::vector<int64_t>{-1, RING}));
    EXPECT_EQ(panel->get_node_as<eng::Label>("%LblLVL")->get_text(), "LVL 06");
}

TEST_F(MenuPagesTest, OnTheEquipPageTheKeysChangeTheSlotAndWearTheFocusedPiece) {
    own_pieces({RING, HAT});
    enter();
    // Counted from before the menu opens, so a signal sent by merely opening the page or changing
    // the slot would be caught by the later check for 0.
    count("equip_changed");
    open_on("EQUIP");
    EquipPage* page = equip();
    // Reads the buttons anew on each call, giving one flag per slot type with index 0 for
    // %BtnEquipType0.
    auto toggles = [&] {
        std::vector<bool> out;
        for (int t = 0; t < EquipPage::SLOT_TYPES; ++t)
            out.push_back(page->get_node_as<eng::BaseButton>(eng::cat("%BtnEquipType", t))->is_pressed());
        return out;
    };
    EXPECT_EQ(toggles(), (std::vector<bool>{true, false, false, false}));

    struct Step {
        const char* key;
        int64_t type;
        std::vector<int64_t> listed;
    };
    // Each step starts where the last one ended: 0, 1, 0, 3, 0. The third goes below 0 and comes
    // out at the last slot, and the fourth goes past the last and comes back to 0.
    const Step steps[] = {
        {"ui_right", 1, {-1, HAT}},
        {"ui_left", 0, {-1, RING}},
        {"ui_left", 3, {-1}}, // wraps
        {"ui_right", 0, {-1, RING}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(eng::cat(s.key, " to ", s.type));
        tap(s.key);
        EXPECT_EQ(page->selected_type_equip, s.type);
        EXPECT_EQ(ids(page->get_list()), s.listed);
        std::vector<bool> want(EquipPage::SLOT_TYPES, false);
        want[size_t(s.type)] = true;
        EXPECT_EQ(toggles(), want) << "only the toggle of the slot shown looks pressed";
    }
    // Looking through the slots must not wear anything.
    EXPECT_EQ(heard("equip_changed"), 0);

    // The page gives the focus to its marked entry a frame after a rebuild. Without this frame
    // that could take the focus back from the entry chosen next.
    tree.step_frame();
    // Entry 0 is the -1 entry, so the ring is at index 1.
    page->get_list()->entry_at(1)->grab_focus();
    tap("ui_accept");
    EXPECT_EQ(heard("equip_changed"), 1);
    // Nothing was worn before, and one press fills all four places with the ring.
    EXPECT_EQ(per_set("player_equip_0"), (std::vector<int64_t>{RING, RING, RING, RING}));
    EXPECT_EQ(page->get_list()->entry_at(1)->get_text(), std::string(ListPage::MARK) + "Draco Ring");
    EXPECT_TRUE(menu_open());
}

TEST_F(MenuPagesTest, OnTheAlchemyPageTheKeysCycleTheTypesAndEquipTheFocusedAction) {
    const int64_t pyro = int64_t(GVar::EC_ACTION::PYRO_PROIECTUM);
    eng::Array actions;
    actions.push_back(pyro);
    data().set("player_ec_action", actions);
    enter();
    count("set_changed");
    count("alloy_changed");
    open_on("ALCHEMY");
    AlchemyPage* page = alchemy();
    auto title = [&] { return page->get_node_as<eng::Label>("%LblTypeCircuit")->get_text(); };
    EXPECT_EQ(title(), "ALLOY");
    struct Step {
        const char* key;
        const char* title;
    };
    // The keys are pressed in turn on the same page: left from ALLOY gives ABILITY, right returns
    // to ALLOY, and right again gives ACTION. The rest of the test needs the page to end there.
    for (const Step& s : {Step{"ui_left", "ABILITY"}, Step{"ui_right", "ALLOY"}, Step{"ui_right", "ACTION"}}) {
        SCOPED_TRACE(s.title);
        tap(s.key);
        EXPECT_EQ(title(), s.title);
    }
    ListPage* list = page->get_list();
    // ACTION lists the one action put in the record, after the -1 entry.
    ASSERT_EQ(ids(list), (std::vector<int64_t>{-1, pyro}));
    auto* entry = dynamic_cast<ButtonAlchemyListPause*>(list->entry_at(1));
    ASSERT_NE(entry, nullptr) << "the entries are the list's own button scene";
    EXPECT_EQ(entry->type, int64_t(AlchemyPage::CircuitType::ACTION));
    EXPECT_EQ(entry->ide, pyro);

    // Lets the focus settle after the rebuild, so that it does not move away from the entry
    // focused next.
    tree.step_frame();
    entry->grab_focus();
    tap("ui_accept");
    // Only the first place is filled and the other three stay at -1, unlike a worn piece, which
    // goes into all four.
    EXPECT_EQ(per_set("player_ec_action_selected"), (std::vector<int64_t>{pyro, -1, -1, -1}));
    EXPECT_EQ(heard("set_changed"), 1);
    // An action is not an alloy, so equipping one must leave this signal silent.
    EXPECT_EQ(heard("alloy_changed"), 0);
    // The mark is put in front of the entry's own text, so the expected value is built from the
    // same function and holds no wording of its own.
    EXPECT_EQ(entry->get_text(), std::string(ListPage::MARK) + entry->entry_text(entry->type, pyro));
}

TEST_F(MenuPagesTest, TheInventoryTabListsTheRecordsItemsInOrderWithoutTheSpentOnes) {
    using I = GVar::INVENTORY_ITEM;
    // The potion sits second with a count of 0. It is left out of the first list, but its place
    // matters later, when it is bought and has to appear between the other items.
    carry({{I::PAN, 2}, {I::POTION_HEALTH, 0}, {I::BEER, 1}, {I::MELONPAN, 3}});
    enter();
    open_on("INVENTORY");
    ListPage* list = inventory()->get_list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ids(list), (std::vector<int64_t>{int64_t(I::PAN), int64_t(I::BEER), int64_t(I::MELONPAN)}));
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(int64_t(I::PAN))) << "the first entry takes the focus";
    EXPECT_EQ(inventory()->get_node_as<eng::Label>("%InventoryItemQuantity")->get_text(), "(2)");

    // Bought while the menu was closed: the next opening on the same tab lists it.
    tap("ui_start");
    ASSERT_FALSE(menu_open());
    // Changes the dictionary inside the record itself. The key exists already, so it keeps its
    // place, and the potion is listed second and not last.
    data().get("player_inventory").to_dictionary().set(int64_t(I::POTION_HEALTH), int64_t(1));
    tap("ui_start");
    tree.step_frame();
    EXPECT_EQ(ids(list), (std::vector<int64_t>{int64_t(I::PAN), int64_t(I::POTION_HEALTH), int64_t(I::BEER), int64_t(I::MELONPAN)}));

    // Stepping away and back rebuilds it too.
    data().get("player_inventory").to_dictionary().set(int64_t(I::PAN), int64_t(0));
    // One tab forward and one back, with the menu open throughout. The bread set to 0 must be gone
    // on return.
    tap("ui_focus_next");
    tap("ui_focus_prev");
    ASSERT_EQ(tabs()->get_current_tab_control(), inventory());
    EXPECT_EQ(ids(list), (std::vector<int64_t>{int64_t(I::POTION_HEALTH), int64_t(I::BEER), int64_t(I::MELONPAN)}));
}

TEST_F(MenuPagesTest, AcceptOnTheInventoryTabUsesTheFocusedItemOrRefusesIt) {
    using I = GVar::INVENTORY_ITEM;
    // Each case starts with two of the item. The last two fields are the count and the hit points
    // expected after one press, and a refusal leaves both as they were.
    struct Case {
        const char* what;
        I item;
        int64_t hp_now;
        int64_t count_after;
        int64_t hp_after;
    };
    const Case cases[] = {
        {"a potion at low hit points", I::POTION_HEALTH, 20, 1, 60}, // + 40 % of 100
        {"a potion at full hit points", I::POTION_HEALTH, 100, 2, 100},
        {"mana at full mana", I::POTION_MANA, 20, 2, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data().set("player_hp_now", c.hp_now);
        data().set("player_hp_max", int64_t(100));
        // Mana is full in every case, so the mana item is refused whatever the hit points are.
        data().set("player_mp_now", int64_t(30));
        data().set("player_mp_max", int64_t(30));
        // The bread with a count of 0 comes first in the record but is not listed, so the item
        // under test becomes the first entry and takes the focus.
        carry({{I::PAN, 0}, {c.item, 2}});
        enter();
        open_on("INVENTORY");
        ASSERT_EQ(inventory()->get_list()->focused_id(), std::optional<int64_t>(int64_t(c.item)));
        tap("ui_accept");
        EXPECT_EQ(held(c.item), c.count_after);
        EXPECT_EQ(data().get("player_hp_now").to_int(), c.hp_after);
        // The label has to follow the use at once, without the menu being reopened: (1) after a
        // potion is drunk, (2) after a refusal.
        EXPECT_EQ(inventory()->get_node_as<eng::Label>("%InventoryItemQuantity")->get_text(), eng::cat("(", c.count_after, ")"));
        EXPECT_EQ(status()->get_node_as<eng::Label>("%LblStatsHP")->get_text(),
                  eng::format_text("%03d/100", {c.hp_after}));
        EXPECT_TRUE(menu_open());
        gi->free();
        // The next round enters a new interface, and the accessors must not reach the freed one in
        // between.
        gi = nullptr;
        tree.step_frame();
    }
}

TEST_F(MenuPagesTest, WithTheInventorySwitchedOffTheFirstTabIsTheStatsPage) {
    carry({{GVar::INVENTORY_ITEM::PAN, 2}});
    // Set before enter(), so that the interface is built with the inventory already off. It is put
    // back at the end of the test.
    vars->inventory_disabled = true;
    enter();
    open_on("INVENTORY");
    // The title changes but the node keeps the name INVENTORY, which is why open_on() still finds
    // the tab.
    EXPECT_EQ(tabs()->get_tab_title(0), "Stats");
    EXPECT_FALSE(inventory()->get_node_as<eng::CanvasItem>("%ScrollContInvGrid")->is_visible());
    EXPECT_FALSE(inventory()->get_node_as<eng::CanvasItem>("%VBxInventoryRSide")->is_visible());
    // The record does hold an item, so an empty list shows that it was not built, not that there
    // was nothing to list.
    EXPECT_EQ(inventory()->get_list()->entry_count(), 0u);
    EXPECT_TRUE(status()->is_visible_in_tree()) << "the stats stay";
    // With no entry to focus, the accept key must not use up anything, and the count stays at 2.
    tap("ui_accept");
    EXPECT_EQ(held(GVar::INVENTORY_ITEM::PAN), 2);
    vars->inventory_disabled = false;
}

} // namespace
} // namespace qv::test
