// The demo room as a player first sees it: the heroine at her start, the stone, the back wall,
// the low roof and the planks, drawn headless and compared with golden/ruins_entrance.png; and
// the pause menu opened over it on its first tab (golden/ruins_entrance_pause_menu.png), and the
// map screen on its map (golden/ruins_entrance_map_screen.png); and the panels of the other demo
// rooms: the shop's, the laboratory's and the bestiary over the ossuary (golden/<room>_panel.png).
// tools/update_golden.sh rewrites the reference after a deliberate change in the art or the room.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>

#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/vars_global.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/tab_container.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/crafting_interface.hpp"
#include "src/ui/game_interface.hpp"
#include "src/ui/pause_menu/bestiary_page.hpp"
#include "src/ui/pause_menu/list_page.hpp"
#include "src/ui/store_interface.hpp"
#include "src/ui/pause_menu/map_page.hpp"
#include "tests/engine/render/golden_frame.hpp"
#include "tests/support/game_view_fixture.hpp"

namespace qv::test {
namespace {

constexpr int SETTLE_FRAMES = 120; // the spawn, the camera's first placement and the title fade
constexpr int MENU_FRAMES = 10;     // the pages' focus lands a frame after they are built

class DemoRoomGolden : public GameViewTest {
};

TEST_F(DemoRoomGolden, TheHeroineAtHerStartLooksAsDrawn) {
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("stages/vask/ruins/ruins_entrance");
    ASSERT_TRUE(scene);
    eng::Node* room = scene->instance();
    ASSERT_NE(room, nullptr);
    tree->get_root()->add_child(room);
    tree->set_current_scene(room);
    tree->step_frames(SETTLE_FRAMES);
    auto* view = static_cast<eng::Viewport*>(tree->get_root());
    eng::expect_golden(view->get_frame(), "ruins_entrance", {},
                       std::filesystem::path(QV_SOURCE_DIR) / "tests/src/stages/vask/ruins/golden");
}

// Start opens the pause menu on its first tab, the status panel filled; select opens the map
// screen on its map, centred on her room.
TEST_F(DemoRoomGolden, EachMenuOpensOverTheRoomAsDrawn) {
    const struct {
        const char* action;
        const char* golden;
    } menus[] = {{"ui_start", "ruins_entrance_pause_menu"}, {"ui_select", "ruins_entrance_map_screen"}};
    eng::TranslationServer::get().load_folder();
    eng::TranslationServer::get().set_locale("en");
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("stages/vask/ruins/ruins_entrance");
    ASSERT_TRUE(scene);
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.golden);
        VarsGlobal::singleton()->reset_data();
        eng::Node* room = scene->instance();
        tree->get_root()->add_child(room);
        tree->set_current_scene(room);
        tree->step_frames(SETTLE_FRAMES);
        eng::Input::get().action_press(menu.action);
        tree->step_frame();
        eng::Input::get().action_release(menu.action);
        tree->step_frames(MENU_FRAMES);
        auto* ui = dynamic_cast<GameInterface*>(VarsGlobal::singleton()->GameInterface.get());
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(ui->is_menu_open());
        // The explored share moves with every room the stage gains; its own tests read it.
        if (auto* share = ui->get_map_page()->get_node_as<eng::Label>("%LblPercentMap")) {
            share->set_text("");
            tree->step_frame();
        }
        auto* view = static_cast<eng::Viewport*>(tree->get_root());
        eng::expect_golden(view->get_frame(), menu.golden, {},
                           std::filesystem::path(QV_SOURCE_DIR) / "tests/src/stages/vask/ruins/golden");
        eng::Input::get().reset();
        ui->close_pause_menu();
        room->free();
        tree->step_frame();
    }
}

// Each panel opened as its room opens it, with a few things owned so its lists are not empty; the
// bestiary with one enemy defeated, so an entry shows its portrait and statistics.
TEST_F(DemoRoomGolden, EachRoomsPanelOpensAsDrawn) {
    eng::TranslationServer::get().load_folder();
    eng::TranslationServer::get().set_locale("en");
    const auto open_store = [this](eng::Node* room) {
        auto* store = room->get_node_as<StoreInterface>("StoreInterface");
        ASSERT_NE(store, nullptr);
        store->open();
        tree->step_seconds(1.0);
        store->_open_function("buy"); // into its buy list
    };
    const auto open_bench = [](eng::Node* room) {
        auto* panel = room->get_node_as<CraftingInterface>("CraftingInterface");
        ASSERT_NE(panel, nullptr);
        panel->open();
    };
    const auto open_bestiary = [this](eng::Node*) {
        eng::Input::get().action_press("ui_select");
        tree->step_frame();
        eng::Input::get().action_release("ui_select");
        tree->step_frames(2);
        auto* ui = dynamic_cast<GameInterface*>(VarsGlobal::singleton()->GameInterface.get());
        ASSERT_NE(ui, nullptr);
        auto* tabs = ui->get_node_as<eng::TabContainer>("%MapTabContainer");
        ASSERT_NE(tabs, nullptr);
        tabs->set_current_tab(tabs->get_tab_count() - 1);
        tree->step_frames(3);
        auto* page = dynamic_cast<BestiaryPage*>(tabs->get_current_tab_control());
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->get_list()->button_at(1), nullptr);
        page->get_list()->button_at(1)->grab_focus(); // the knife thrower, defeated
    };
    const struct {
        const char* room;
        std::function<void(eng::Node*)> open;
    } panels[] = {{"ruins_shop", open_store}, {"ruins_laboratory", open_bench}, {"ruins_ossuary", open_bestiary}};
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.room);
        VarsGlobal* vars = VarsGlobal::singleton();
        vars->reset_data();
        eng::Dictionary inventory = vars->game_data.get("player_inventory").to_dictionary();
        inventory.set(int64_t(GVar::INVENTORY_ITEM::POTION_HEALTH), int64_t(3));
        inventory.set(int64_t(GVar::INVENTORY_ITEM::ACIDSULFUR), int64_t(2));
        inventory.set(int64_t(GVar::INVENTORY_ITEM::MINERAL_AG), int64_t(1));
        inventory.set(int64_t(GVar::INVENTORY_ITEM::TEST_TUBE), int64_t(1));
        vars->game_data.set("player_inventory", inventory);
        vars->game_data.set("player_money", int64_t(1234));
        vars->game_data.set("enemies_deaths", eng::Dictionary{{"ahuizote_knife", int64_t(2)}, {"dzolok", int64_t(1)}});
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(std::string("stages/vask/ruins/") + panel.room);
        ASSERT_TRUE(scene);
        eng::Node* room = scene->instance();
        tree->get_root()->add_child(room);
        tree->set_current_scene(room);
        tree->step_frames(SETTLE_FRAMES);
        panel.open(room);
        tree->step_seconds(1.0); // the opening animations and the first entry's focus
        auto* view = static_cast<eng::Viewport*>(tree->get_root());
        eng::expect_golden(view->get_frame(), std::string(panel.room) + "_panel", {},
                           std::filesystem::path(QV_SOURCE_DIR) / "tests/src/stages/vask/ruins/golden");
        eng::Input::get().reset();
        room->free();
        tree->step_frame();
    }
}

} // namespace
} // namespace qv::test
