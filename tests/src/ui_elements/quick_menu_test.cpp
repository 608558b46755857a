/*
 * Drives the quick menu with held and released input actions and checks what it focuses, shows and
 * applies. Holding ui_b opens the menu and pauses the tree, directions move the focus among the
 * options, and letting go of ui_b closes it and applies the focused one. An item starts a timed
 * use on the status node in the scenario, while a set is written to the player data at once.
 * Actions stay held from step to step until a test lets them go, so the order of the releases
 * decides the outcome.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/scene/instance_placeholder.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/game_interface.hpp"
#include "src/ui/item_effects.hpp"
#include "src/ui_elements/_quick_menu_item_status.hpp"
#include "src/ui_elements/quick_menu.hpp"
#include "tests/src/ui/interface_fixture.hpp"

namespace qv::test {
namespace {

using I = GVar::INVENTORY_ITEM;

// The quick menu over a room with the real interface and a timed use in the scenario.
class QuickMenuTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ui->free();
        // The pointer belongs to the fixture, so it is cleared along with the freed node; the
        // interface made next takes over as the menu's parent.
        ui = nullptr;
        gi = add_bare_interface(room);
        menu = instance_as<QuickMenu>("src/ui_elements/quick_menu");
        ASSERT_TRUE(menu);
        gi->add_child(menu);
        status = place<QuickMenuItemStatus>("src/ui_elements/_quick_menu_item_status", {0, 0});
        ASSERT_TRUE(status);
        status->set_owner(scenario);
        status->set_unique_name_in_owner(true);
        her = add_heroine();
        tree.step_seconds(1); // past the room's entry wait
        data().set("player_hp_now", int64_t(50));
        data().set("player_hp_max", int64_t(100));
        for (const char* s : {"player_poisoned", "player_cursed", "player_injured"}) data().set(s, false);
        ItemEffects::set_count(int64_t(I::POTION_HEALTH), 2);
        // Counts the emissions, so a test can tell one change of set from none or from two.
        menu->connect("set_changed", eng::Callable::from_function(menu, [this](std::span<const eng::Value>) {
                          ++set_changes;
                          return eng::Value();
                      }));
    }
    void TearDown() override {
        // The input state is a singleton that outlives the test, so a direction left held here
        // would steer the menu of the next one.
        for (const char* a : {"ui_b", "ui_up", "ui_down", "ui_left", "ui_right"}) eng::Input::get().action_release(a);
        WorldTest::TearDown();
    }
    static void own_sets() {
        ElementalCircuits::singleton()->obtain(int64_t(GVar::EC_MODE::ABILITY), int64_t(GVar::EC_ABILITY::MULTIPLE_EQUIPMENT));
    }
    // Leaves ui_b held, which keeps the menu open until release_b.
    void open() {
        hold("ui_b");
        tree.step_frame();
    }
    void press(const char* action) {
        hold(action);
        tree.step_frame();
    }
    void release_b() {
        let_go("ui_b");
        tree.step_frame();
    }
    std::string focused() {
        eng::Control* c = menu->get_focus_owner();
        // With no focus at all the name is empty, so a comparison fails with a readable message
        // instead of following a null pointer.
        return c ? c->get_name().str() : "";
    }
    std::string text(const char* unique) {
        auto* l = menu->get_node_as<eng::Label>(eng::NodePath(unique));
        // The marker tells a missing label apart from one whose text is empty.
        return l ? l->get_text() : "<none>";
    }

    GameInterface* gi = nullptr;
    QuickMenu* menu = nullptr;
    QuickMenuItemStatus* status = nullptr;
    FakeHeroine* her = nullptr;
    int set_changes = 0;
};

TEST_F(QuickMenuTest, TheRingOfOptionsIsBuiltWhenTheMenuFirstOpens) {
    EXPECT_NE(menu->get_node_as<eng::InstancePlaceholder>("Radial"), nullptr) << "a room starts without it";
    open();
    ASSERT_TRUE(menu->is_open());
    eng::Node* radial = menu->get_node_or_null("Radial");
    ASSERT_NE(radial, nullptr);
    EXPECT_EQ(dynamic_cast<eng::InstancePlaceholder*>(radial), nullptr);
    EXPECT_EQ(focused(), "HexaBG0");
    EXPECT_TRUE(radial->get_node_as<eng::CanvasItem>("%CloseIcon")->is_visible()) << "the centre's focus shows its mark";
    press("ui_up");
    EXPECT_EQ(focused(), "ButtonItemHP");
    EXPECT_FALSE(radial->get_node_as<eng::CanvasItem>("%CloseIcon")->is_visible());
    EXPECT_EQ(text("%LblUseMsg"), eng::tr("USE") + ": " + eng::tr("POTION_HEALTH_TITLE")) << "the buttons still tell the menu";
    release_b();
    // The same node is still there after closing, so the ring is kept for the next opening and not
    // built again.
    EXPECT_EQ(menu->get_node_or_null("Radial"), radial) << "built once";
}

TEST_F(QuickMenuTest, ItStaysShutWhenItMayNotOpen) {
    // Each entry switches one obstacle on before the attempt and off again after it, so the rows
    // do not add up and each obstacle has to keep the menu shut by itself.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> bars = {
        {"paused", [this](bool on) { tree.set_pause(on); }},
        {"no pausing", [this](bool on) { gi->set_can_pause(!on); }},
        {"dialogue", [this](bool on) { gi->dialog_active = on; }},
        {"no hit points", [this](bool on) { data().set("player_hp_now", int64_t(on ? 0 : 50)); }},
    };
    for (const auto& [name, bar] : bars) {
        SCOPED_TRACE(name);
        bar(true);
        open();
        // The direction makes the check stricter: had the menu opened after all, the potion would
        // be focused and release_b would start its use.
        press("ui_up");
        EXPECT_FALSE(menu->is_open());
        release_b();
        let_go("ui_up");
        bar(false);
        // Longer than the potion's 3.5 s, so a use started by mistake would also show in the
        // count.
        tree.step_seconds(4);
        EXPECT_FALSE(status->is_active);
        EXPECT_EQ(ItemEffects::count_of(int64_t(I::POTION_HEALTH)), 2);
    }
    EXPECT_FALSE(tree.is_paused());
}

TEST_F(QuickMenuTest, DirectionsAndDiagonalsChooseTheirOption) {
    struct Case {
        bool sets;
        std::vector<const char*> presses;
        const char* chosen;
    };
    // Rows without sets must come first, because own_sets is never undone within the test. Without
    // sets a diagonal goes to the direction pressed last: up then left gives the option of left,
    // ButtonItemAntiCurse. With sets the same two presses give ButtonEquipA.
    const std::vector<Case> cases = {
        {false, {}, "HexaBG0"},
        {false, {"ui_up"}, "ButtonItemHP"},
        {false, {"ui_down"}, "ButtonItemAidKit"},
        {false, {"ui_left"}, "ButtonItemAntiCurse"},
        {false, {"ui_right"}, "ButtonItemAntidote"},
        {false, {"ui_up", "ui_left"}, "ButtonItemAntiCurse"},
        {false, {"ui_down", "ui_right"}, "ButtonItemAntidote"},
        {true, {"ui_up"}, "ButtonItemHP"},
        {true, {"ui_up", "ui_left"}, "ButtonEquipA"},
        {true, {"ui_right", "ui_up"}, "ButtonEquipB"},
        {true, {"ui_down", "ui_left"}, "ButtonEquipC"},
        {true, {"ui_down", "ui_right"}, "ButtonEquipD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        if (c.sets) own_sets();
        open();
        ASSERT_TRUE(menu->is_open());
        EXPECT_TRUE(tree.is_paused());
        // Earlier directions stay held while the next is pressed, which is what makes a diagonal.
        for (const char* p : c.presses) press(p);
        EXPECT_EQ(focused(), c.chosen);
        // ui_b goes first, while the directions are still held, so the menu closes on the chosen
        // option and not on the centre.
        release_b();
        for (const char* p : c.presses) let_go(p);
        EXPECT_FALSE(menu->is_open());
        EXPECT_FALSE(tree.is_paused());
        // Closing may have started a timed use or not, depending on the row; cancelling it lets
        // the next row begin idle.
        status->cancel_use();
        tree.step_frame();
    }
}

TEST_F(QuickMenuTest, LettingGoOfTheDirectionFirstAppliesNothing) {
    open();
    press("ui_up");
    let_go("ui_up");
    tree.step_frame();
    // With no direction held the focus falls back to the centre, which applies nothing when the
    // menu closes.
    EXPECT_EQ(focused(), "HexaBG0");
    const size_t closing = played("ui_close_quickmenu");
    release_b();
    EXPECT_EQ(played("ui_close_quickmenu"), closing + 1);
    EXPECT_FALSE(status->is_active);
}

TEST_F(QuickMenuTest, APotionStartsItsTimedUseOnClosing) {
    open();
    press("ui_up");
    release_b();
    let_go("ui_up");
    EXPECT_TRUE(status->is_active);
    EXPECT_EQ(status->_current_item, int64_t(I::POTION_HEALTH));
    tree.step_seconds(3.6);
    EXPECT_EQ(ItemEffects::count_of(int64_t(I::POTION_HEALTH)), 1);
    EXPECT_EQ(data().get("player_hp_now").to_int(), 83);
}

TEST_F(QuickMenuTest, AnItemSheLacksIsRefused) {
    open();
    press("ui_down"); // no first-aid kit
    // Counted just before the release, so the difference below belongs to the closing alone.
    const size_t refused = played("ui_not_enough_mana");
    release_b();
    let_go("ui_down");
    EXPECT_EQ(played("ui_not_enough_mana"), refused + 1);
    EXPECT_FALSE(status->is_active);
}

TEST_F(QuickMenuTest, ASetAppliesAtOnce) {
    own_sets();
    open();
    press("ui_down");
    press("ui_right");
    release_b();
    // Down and right together choose ButtonEquipD. Sets count from 0, so the fourth one is stored
    // as 3.
    EXPECT_EQ(data().get("player_current_set").to_int(), 3);
    EXPECT_EQ(set_changes, 1);
    EXPECT_FALSE(status->is_active);
}

TEST_F(QuickMenuTest, TheTextsFollowTheStatusAndTheFocus) {
    data().set("player_injured", true);
    data().set("player_cursed", true);
    open();
    EXPECT_EQ(text("%LblStatusList"), eng::tr("INJURED") + ", " + eng::tr("CURSED"));
    press("ui_up");
    EXPECT_EQ(text("%LblUseMsg"), eng::tr("USE") + ": " + eng::tr("POTION_HEALTH_TITLE"));
    EXPECT_EQ(text("%LblItemDesc"), eng::tr("POTION_HEALTH_DESC"));
    release_b();
    let_go("ui_up");
    data().set("player_injured", false);
    data().set("player_cursed", false);
    // The texts are checked on a second opening, after both ailments were cleared, so the list
    // must be made anew each time and not kept from the first.
    open();
    EXPECT_EQ(text("%LblStatusList"), eng::tr("GOOD"));
    // No direction is pressed this time, so the centre has the focus and the description shows the
    // hint instead of an item's text.
    EXPECT_EQ(text("%LblItemDesc"), eng::tr("PRESS_DIR_TO_USE_QUICKMENU"));
    release_b();
}

TEST_F(QuickMenuTest, TheOpeningSoundWaitsForItsTimer) {
    const size_t opened = played("ui_open_quickmenu");
    open();
    // The menu was open for a single frame, too short for the timer, so the sound is dropped with
    // the closing and not played late.
    release_b();
    EXPECT_EQ(played("ui_open_quickmenu"), opened);
    open();
    tree.step_seconds(1);
    release_b();
    EXPECT_EQ(played("ui_open_quickmenu"), opened + 1);
}

} // namespace
} // namespace qv::test
