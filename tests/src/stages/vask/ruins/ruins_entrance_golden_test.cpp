// The demo room as a player first sees it: the heroine at her start, the stone, the back wall,
// the low roof and the planks, drawn headless and compared with golden/ruins_entrance.png; and
// the pause menu opened over it on its first tab (golden/ruins_entrance_pause_menu.png), and the
// map screen on its map (golden/ruins_entrance_map_screen.png).
// tools/update_golden.sh rewrites the reference after a deliberate change in the art or the room.

#include <gtest/gtest.h>

#include <cstdlib>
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
#include "src/ui/game_interface.hpp"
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

} // namespace
} // namespace qv::test
