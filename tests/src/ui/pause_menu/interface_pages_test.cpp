// The interface's side of the pause menu's pages: the set letters and light, the dispatch of a
// tab change, a set change from the menu's switch, and the pages' signals told as its own.

#include <gtest/gtest.h>

#include "engine/scene/light2d.hpp"
#include "engine/ui/tab_container.hpp"
#include "src/ui/game_interface.hpp"
#include "src/ui/pause_menu/alchemy_page.hpp"
#include "src/ui/pause_menu/equip_page.hpp"
#include "src/ui/pause_menu/inventory_page.hpp"
#include "src/ui/pause_menu/status_panel.hpp"
#include "tests/src/ui/pause_menu/pause_page_fixture.hpp"

namespace qv::test {
namespace {

// An abbreviation for the one piece of equipment that these tests own.
constexpr GVar::EQUIPMENT E_DRACO = GVar::EQUIPMENT::DRACO_RING;

// Builds the interface by hand with just the nodes these tests need, and puts the real page scenes
// into its tabs. The pages belong to the tab container and the container to the interface, so the
// pointers kept here own nothing.
class InterfacePagesTest : public PausePageTest {
protected:
    void SetUp() override {
        PausePageTest::SetUp();
        ui = new GameInterface();
        ui->set_name("GameInterface");
        ui->reparent_scenario = false;
        for (const char* name : {"LblSet", "LblSetNext", "LblSetPrev"}) unique(make<eng::Label>(name, ui));
        light = make<eng::Light2D>("LightSet", ui);
        unique(light);
        tabs = make<eng::TabContainer>("EquipTabContainer", ui);
        unique(tabs);
        // The order of these three calls fixes the tab numbers used below: 0 for the inventory, 1
        // for equipment and 2 for alchemy.
        add_page<InventoryPage>("src/ui/pause_menu/inventory_page");
        equip = add_page<EquipPage>("src/ui/pause_menu/equip_page");
        alchemy = add_page<AlchemyPage>("src/ui/pause_menu/alchemy_page");
        // The stats sit on the inventory page, unique inside its scene.
        status = tabs->get_child(0)->get_node_as<StatusPanel>("%StatusPanel");
        // The interface enters the tree last, when its labels, light and pages are already in
        // place.
        root()->add_child(ui);
        ui->build_pause_pages(); // nothing waits to be built here; the pages' signals are joined
        settle();
        // Recording starts after the pages are joined and settled, so events holds nothing from
        // the set-up.
        for (const char* s : {"equip_changed", "alloy_changed", "set_changed"}) record(ui, s);
    }
    // The owner is what makes the name reachable as "%Name" from the interface, which label()
    // depends on.
    void unique(eng::Node* n) {
        n->set_owner(ui);
        n->set_unique_name_in_owner(true);
    }
    // Null when the scene's root is of another class; the page is in the tabs all the same.
    template <class T>
    T* add_page(const char* path) {
        eng::Node* page = eng::ResourceLoader::load_scene(path)->instance();
        tabs->add_child(page);
        return dynamic_cast<T*>(page);
    }
    std::string label(const char* name) { return ui->get_node_as<eng::Label>(eng::cat("%", name))->get_text(); }

    GameInterface* ui = nullptr;
    eng::Light2D* light = nullptr;
    eng::TabContainer* tabs = nullptr;
    EquipPage* equip = nullptr;
    AlchemyPage* alchemy = nullptr;
    StatusPanel* status = nullptr;
};

// Sets 0 to 3 read A to D. The two cases are the ends of the range: after 3 comes 0, so D is
// followed by A, and before 0 comes 3, so A is preceded by D.
TEST_F(InterfacePagesTest, TheSetLabelsWrapAroundAndTheLightTakesTheSetsColour) {
    struct Case {
        int64_t set;
        const char *now, *next, *prev, *colour;
    };
    for (const Case& c : {Case{3, "D", "A", "C", "f9f9de00"}, Case{0, "A", "B", "D", "ff00b9"}}) {
        SCOPED_TRACE(c.now);
        data().set("player_current_set", c.set);
        ui->update_sets_labels();
        EXPECT_EQ(label("LblSet"), c.now);
        EXPECT_EQ(label("LblSetNext"), c.next);
        EXPECT_EQ(label("LblSetPrev"), c.prev);
        EXPECT_EQ(light->get_color(), eng::Color::html(c.colour));
    }
}

TEST_F(InterfacePagesTest, ATabChangeRebuildsThePageNowShown) {
    own({E_DRACO});
    // The container's tab and the handler's argument are kept equal, as they would be in a real
    // change of tab.
    tabs->set_current_tab(1);
    ui->_on_EquipTabContainer_tab_changed(1);
    settle();
    EXPECT_EQ(ids(equip->get_list()), (std::vector<int64_t>{-1, int64_t(E_DRACO)}));
    // The alchemy page has not been shown yet, so its list must still be empty; even a None entry
    // would mean that it was rebuilt too early.
    EXPECT_EQ(alchemy->get_list()->entry_count(), 0u);
    tabs->set_current_tab(2);
    ui->_on_EquipTabContainer_tab_changed(2);
    settle();
    EXPECT_EQ(texts(alchemy->get_list()), (std::vector<std::string>{"=> None"}));
}

// The ring is stored in all four sets, the action in set A alone, and the alloys differ: P in A
// and H in B. After the switch to B the ring is still worn, the action falls back to None and the
// alloy is H.
TEST_F(InterfacePagesTest, FromSetAToBThePiecesStayWhileAlloyAndActionFollowTheSet) {
    const int64_t ring = int64_t(E_DRACO), pyro = int64_t(GVar::EC_ACTION::PYRO_PROIECTUM);
    own({E_DRACO});
    set_list("player_equip_0", {ring, ring, ring, ring});
    eng::Array actions;
    actions.push_back(pyro);
    data().set("player_ec_action", actions);
    set_list("player_ec_action_selected", {pyro, -1, -1, -1});
    set_list("player_ec_alloy_selected", {int64_t(GVar::ALLOYS::P), int64_t(GVar::ALLOYS::H), -1, -1});
    tabs->set_current_tab(2);
    alchemy->selected_type_circuit = int64_t(AlchemyPage::CircuitType::ACTION);
    // The new set is written to data() before the handler runs, because the pages and
    // get_set_choice() read the current set from there.
    data().set("player_current_set", 1);
    ui->_on_ButtonSwitchSet_set_changed(1);
    settle();
    // One signal in all: a change of set must not also report a change of equipment or alloy.
    EXPECT_EQ(events, (std::vector<std::string>{"GameInterface:set_changed"}));
    EXPECT_EQ(texts(alchemy->get_list()), (std::vector<std::string>{"=> None", "Pyro Proiectum"}));
    EXPECT_EQ(vars->get_equipped(0), ring);
    EXPECT_EQ(vars->get_set_choice("player_ec_alloy_selected"), int64_t(GVar::ALLOYS::H));
    // Alchemy was the page shown during the switch, so the equip list is looked at after its own
    // tab has been opened.
    tabs->set_current_tab(1);
    ui->_on_EquipTabContainer_tab_changed(1);
    settle();
    EXPECT_EQ(texts(equip->get_list()), (std::vector<std::string>{"None", "=> Draco Ring"}));
}

// The level is padded to two digits, so 7 reads "LVL 07". The equip list is checked without
// settling, as its entries exist at once and just the focus comes later.
TEST_F(InterfacePagesTest, TheInterfaceFillsTheStatusPanelAndTheEquipList) {
    data().set("lvl", 7);
    ui->update_stats_pause();
    EXPECT_EQ(text_of(status, "%LblLVL"), "LVL 07");
    own({E_DRACO});
    ui->update_equip_buttons(0);
    EXPECT_EQ(ids(equip->get_list()), (std::vector<int64_t>{-1, int64_t(E_DRACO)}));
}

// The signals are emitted on the pages but recorded on the interface, hence the GameInterface
// prefix. They get there through the connections made in build_pause_pages().
TEST_F(InterfacePagesTest, ThePagesSignalsAreTheInterfaces) {
    equip->emit_signal("equip_changed");
    alchemy->emit_signal("alloy_changed");
    alchemy->emit_signal("set_changed");
    EXPECT_EQ(events, (std::vector<std::string>{"GameInterface:equip_changed", "GameInterface:alloy_changed",
                                                "GameInterface:set_changed"}));
}

} // namespace
} // namespace qv::test
