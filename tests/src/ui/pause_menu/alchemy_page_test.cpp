/*
 * Drives the alchemy page through its list, its confirm button and its handlers. A test writes
 * owned circuits into the record, calls show to pick a circuit type and refresh, then focuses or
 * confirms an entry and reads labels, icons and the record. The page's two signals are recorded in
 * events, which tells which one an equip sent. Chosen circuits are stored as four slots, one per
 * set, with -1 for none. The last fixture moves the page into a tab container to test its delayed
 * scrolling.
 */
#include <gtest/gtest.h>

#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/tab_container.hpp"
#include "src/ui/pause_menu/alchemy_page.hpp"
#include "tests/src/ui/pause_menu/pause_page_fixture.hpp"

namespace qv::test {
namespace {

using Type = AlchemyPage::CircuitType;
using A = GVar::EC_ACTION;

class AlchemyPageTest : public PausePageTest {
protected:
    void SetUp() override {
        PausePageTest::SetUp();
        page = open<AlchemyPage>("src/ui/pause_menu/alchemy_page");
        ASSERT_NE(page, nullptr);
        list = page->get_list();
        ASSERT_NE(list, nullptr);
        record(page, "alloy_changed");
        record(page, "set_changed");
    }
    // The type has to be set before refresh_page, which builds the list for the selected type.
    void show(Type type) {
        page->selected_type_circuit = int64_t(type);
        page->refresh_page();
        settle();
    }
    void own_actions(std::initializer_list<A> actions) {
        eng::Array owned;
        for (A a : actions) owned.push_back(int64_t(a));
        data().set("player_ec_action", owned);
    }
    // Emits the button's own signal, so the connection from button to page is tested along with
    // the handler.
    void press_confirm() { page->get_node_as<eng::BaseButton>("%BtnEquipCircuit")->emit_signal("pressed"); }
    std::vector<std::string> shown_elements() {
        std::vector<std::string> out;
        for (eng::Node* icon : page->get_node_or_null("%HBxAttrbElement")->get_children())
            if (static_cast<eng::CanvasItem*>(icon)->is_visible()) out.push_back(icon->get_name());
        return out;
    }

    AlchemyPage* page = nullptr;
    ListPage* list = nullptr;
};

TEST_F(AlchemyPageTest, WithNoAlloyOwnedOnlyNoneIsListedWithItsDescription) {
    show(Type::ALLOY);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"=> None"}));
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(-1));
    EXPECT_EQ(text_of(page, "%LblCircuitDescription"), "ABOUT_ALLOY");
    EXPECT_FALSE(page->get_node_as<eng::CanvasItem>("%UICE_ALLOY")->is_visible());
    EXPECT_EQ(page->get_node_or_null("%UICircuit")->get("circuit_mode").to_int(), -1);
}

TEST_F(AlchemyPageTest, AnOwnedAlloyShowsItsIconAndElements) {
    eng::Dictionary alloys;
    // Alloys are a Dictionary keyed by id, unlike the Array of actions. Entry 0 of the list is
    // None, so the one owned alloy is entry 1.
    alloys.set(int64_t(GVar::ALLOYS::XE), 2);
    data().set("player_ec_alloy", alloys);
    show(Type::ALLOY);
    focus_entry(list, 1);
    auto* icon = page->get_node_as<eng::Sprite>("%UICE_ALLOY");
    EXPECT_TRUE(icon->is_visible());
    EXPECT_EQ(icon->get_frame(), int(GVar::ALLOYS::XE));
    EXPECT_EQ(shown_elements(), (std::vector<std::string>{"AERIA", "TENEBRIS"}));
    EXPECT_EQ(text_of(page, "%LblCircuitDescription"), "XE_DESC");
}

// Entry 2 is Frigus Pilar, after None and Pyro Proiectum. Confirming writes its id to slot 0 and
// leaves the other three at -1, so after the switch to set 1 the arrow and the focus go back to
// None.
TEST_F(AlchemyPageTest, AnActionEquippedInSetALeavesTheOtherSets) {
    own_actions({A::PYRO_PROIECTUM, A::FRIGUS_PILAR});
    show(Type::ACTION);
    focus_entry(list, 2);
    press_confirm();
    EXPECT_EQ(set_entries("player_ec_action_selected"), (std::vector<int64_t>{int64_t(A::FRIGUS_PILAR), -1, -1, -1}));
    EXPECT_EQ(texts(list), (std::vector<std::string>{"None", "Pyro Proiectum", "=> Frigus Pilar"}));
    EXPECT_EQ(events, (std::vector<std::string>{"ALCHEMY:set_changed"}));
    data().set("player_current_set", 1);
    page->update_alchemy_buttons();
    settle();
    EXPECT_EQ(texts(list), (std::vector<std::string>{"=> None", "Pyro Proiectum", "Frigus Pilar"}));
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(-1));
}

TEST_F(AlchemyPageTest, EquippingAnAlloyTellsOfIt) {
    eng::Dictionary alloys;
    alloys.set(int64_t(GVar::ALLOYS::P), 1);
    data().set("player_ec_alloy", alloys);
    show(Type::ALLOY);
    focus_entry(list, 1);
    press_confirm();
    EXPECT_EQ(set_entries("player_ec_alloy_selected"), (std::vector<int64_t>{int64_t(GVar::ALLOYS::P), -1, -1, -1}));
    EXPECT_EQ(events, (std::vector<std::string>{"ALCHEMY:alloy_changed"}));
}

struct Cycle {
    Type from;
    bool next;
    Type to;
};

// The ring is ALLOY, ACTION, ABILITY and back to ALLOY; the six rows take each type in both
// directions. Each row starts with its own show, so it does not depend on where the one before
// ended.
TEST_F(AlchemyPageTest, TheTypesCycleOverAlloyActionAndAbilityBothWays) {
    const Cycle cycles[] = {{Type::ALLOY, false, Type::ABILITY}, {Type::ABILITY, true, Type::ALLOY},
                            {Type::ALLOY, true, Type::ACTION}, {Type::ACTION, false, Type::ALLOY},
                            {Type::ACTION, true, Type::ABILITY}, {Type::ABILITY, false, Type::ACTION}};
    for (const Cycle& c : cycles) {
        SCOPED_TRACE(eng::cat(int64_t(c.from), c.next ? " next" : " prev"));
        show(c.from);
        if (c.next) page->_on_BtnNextCircuitType_pressed();
        else page->_on_BtnPrevCircuitType_pressed();
        EXPECT_EQ(page->selected_type_circuit, int64_t(c.to));
        EXPECT_EQ(text_of(page, "%LblTypeCircuit"), AlchemyPage::selectable_type_circuits[size_t(c.to)]);
        // The glyph's mode is the type's index less one: ALLOY is 0 and gives -1, as in the test
        // with no alloy owned.
        EXPECT_EQ(page->get_node_or_null("%UICircuit")->get("circuit_mode").to_int(), int64_t(c.to) - 1);
    }
}

// The cost is padded to three digits, 8 to 008. A time of -1 stands for a held button, 0 adds
// nothing, and 5 is written out in seconds.
TEST_F(AlchemyPageTest, TheManaLineFollowsTheCircuitsTime) {
    struct Line {
        int64_t cost, time;
        const char* text;
    };
    for (const Line& l : {Line{8, -1, "MP: 008 - (while the circuit button is held)."}, Line{12, 0, "MP: 012"},
                          Line{20, 5, "MP: 020 - Time: 5 s"}})
        EXPECT_EQ(AlchemyPage::mana_line(l.cost, l.time), l.text) << l.time;
}

TEST_F(AlchemyPageTest, FocusingAnActionShowsItsManaElementsAndGlyph) {
    own_actions({A::LUX_TENEBRIS});
    show(Type::ACTION);
    focus_entry(list, 1);
    EXPECT_EQ(text_of(page, "%LblCircuitMPTIME"), "MP: 020");
    EXPECT_EQ(shown_elements(), (std::vector<std::string>{"LUX", "TENEBRIS"}));
    EXPECT_EQ(page->get_node_or_null("%UICircuit")->get("action").to_int(), int64_t(A::LUX_TENEBRIS));
    EXPECT_EQ(text_of(page, "%LblCircuitDescription"), "LUX_TENEBRIS_DESC");
    EXPECT_TRUE(page->get_node_as<eng::CanvasItem>("%BtnEquipCircuit")->is_visible());
}

TEST_F(AlchemyPageTest, OnlyTheIconsOfTheNamedElementsShow) {
    eng::Array names;
    for (const char* n : {"pyro", "LUX", "lava"}) names.push_back(n);
    // No entry is focused in this test, so it makes the row visible itself. The match ignores
    // case, as pyro finds PYRO, and lava, which has no icon, is passed over.
    page->get_node_as<eng::CanvasItem>("%HBxAttrbElement")->set_visible(true);
    page->update_attrb_elemental_icons(names);
    EXPECT_EQ(shown_elements(), (std::vector<std::string>{"PYRO", "LUX"}));
}

// Focusing an ability is enough to write it to the current set's slot, where an action needs the
// confirm. No entry gets the arrow, and a new show returns the focus to the stored id.
TEST_F(AlchemyPageTest, AnAbilityIsOnlyLookedAtAndRememberedPerSet) {
    eng::Array owned;
    for (GVar::EC_ABILITY a : {GVar::EC_ABILITY::DOUBLE_JUMP, GVar::EC_ABILITY::SLIDE}) owned.push_back(int64_t(a));
    data().set("player_ec_ability", owned);
    data().set("player_current_set", 1);
    show(Type::ABILITY);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"- - - -", "Double Jump", "Slide"}));
    focus_entry(list, 2);
    EXPECT_FALSE(page->get_node_as<eng::CanvasItem>("%BtnEquipCircuit")->is_visible());
    const int64_t slide = int64_t(GVar::EC_ABILITY::SLIDE);
    EXPECT_EQ(set_entries("player_ec_ability_selected"), (std::vector<int64_t>{-1, slide, -1, -1}));
    // The button is hidden for abilities, so the handler is called directly; it answers with the
    // refusal sound and sends neither signal.
    page->_on_BtnEquipCircuit_pressed();
    EXPECT_EQ(sounds("ui_not_enough_mana"), 1u);
    EXPECT_EQ(sounds("ui_success"), 0u);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(texts(list), (std::vector<std::string>{"- - - -", "Double Jump", "Slide"}));
    show(Type::ABILITY);
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(slide));
}

TEST_F(AlchemyPageTest, OwnedEntriesWithoutAMemberOrARowAreLeftOut) {
    eng::Array owned;
    for (eng::Value v : {eng::Value(int64_t(A::PYRO_PROIECTUM)), eng::Value(int64_t(500)), eng::Value("PYRO")}) owned.push_back(v);
    data().set("player_ec_action", owned);
    // The capture has to stand before show, because the list is built there and the 500 is
    // reported on the way. The text "PYRO" is not read as an id either, which leaves None and one
    // action.
    eng::LogCapture log;
    show(Type::ACTION);
    EXPECT_EQ(ids(list), (std::vector<int64_t>{-1, int64_t(A::PYRO_PROIECTUM)}));
    EXPECT_TRUE(log.contains("500 is no member of EC_ACTION"));
}

TEST_F(AlchemyPageTest, TheTypeButtonsShowThemselvesOnTouchScreensAndTheirKeysOtherwise) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch);
        config->set_value("touch_screen_btn", "visible", touch);
        show(Type::ALLOY);
        for (const char* path : {"%BtnPrevCircuitType", "%BtnNextCircuitType"}) {
            auto* button = page->get_node_as<eng::CanvasItem>(path);
            // The button fades out through its own alpha and not its visibility, while its child
            // HelperIconBtn takes the opposite state.
            EXPECT_EQ(button->get_self_modulate().a, touch ? 1.0 : 0.0) << path;
            EXPECT_EQ(button->get_node_as<eng::CanvasItem>("HelperIconBtn")->is_visible(), !touch) << path;
        }
    }
}

// The page in the pause menu's tabs, with a list longer than its box.
class AlchemyScrollTest : public AlchemyPageTest {
protected:
    void SetUp() override {
        AlchemyPageTest::SetUp();
        tabs = place<eng::TabContainer>("EquipTabContainer", {{4, 4}, {333, 184}});
        auto* other = place<eng::Control>("EQUIP", {{0, 0}, {10, 10}}, tabs);
        (void)other;
        // A node has one parent at a time, so the page leaves its first one before joining the
        // tabs. It becomes tab 1, after EQUIP at 0.
        page->get_parent()->remove_child(page);
        tabs->add_child(page);
        eng::Array owned;
        // With a count of n this owns the ids 0 to n - 2, and the last of them is equipped in the
        // first set. The chosen entry is then at the bottom of the list, out of view until
        // something scrolls.
        for (int64_t a = 0; a < int64_t(GVar::count(GVar::Enum::EC_ACTION)) - 1; ++a) owned.push_back(a);
        data().set("player_ec_action", owned);
        set_list("player_ec_action_selected", {int64_t(owned.size()) - 1, -1, -1, -1});
        tabs->set_current_tab(1);
        settle();
    }
    eng::TabContainer* tabs = nullptr;
};

TEST_F(AlchemyScrollTest, TheTimerScrollsTheChosenEntryIntoViewWhileThePageShows) {
    show(Type::ACTION);
    ASSERT_EQ(list->get_v_scroll(), 0);
    tree->step_seconds(0.5);
    EXPECT_GT(list->get_v_scroll(), 0);
}

// The tab changes after show but before the half second is over, so the page is hidden when the
// timer fires and the list must stay at 0.
TEST_F(AlchemyScrollTest, TheTimerFiringAfterTheTabChangedDoesNothing) {
    show(Type::ACTION);
    tabs->set_current_tab(0);
    tree->step_seconds(0.5);
    EXPECT_EQ(list->get_v_scroll(), 0);
}

} // namespace
} // namespace qv::test
