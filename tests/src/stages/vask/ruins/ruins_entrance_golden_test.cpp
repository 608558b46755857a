// The demo room as a player first sees it: the heroine at her start, the stone, the back wall,
// the low roof and the planks, drawn headless and compared with golden/ruins_entrance.png; and
// the pause menu opened over it on its first tab (golden/ruins_entrance_pause_menu.png).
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
#include "src/autoload/autoloads.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/ui/game_interface.hpp"
#include "tests/engine/render/golden_frame.hpp"
#include "tests/support/tree_fixture.hpp"

namespace qv::test {
namespace {

constexpr int SETTLE_FRAMES = 120; // the spawn, the camera's first placement and the title fade
constexpr int MENU_FRAMES = 10;     // the pages' focus lands a frame after they are built

class DemoRoomGolden : public ::testing::Test {
protected:
    void SetUp() override {
        const char* source = std::getenv("QV_SOURCE_DIR");
        ASSERT_EQ(eng::ResourceFS::init(source ? source : QV_SOURCE_DIR), eng::Error::OK);
        eng::InputMap::get().load_default();
        tree = _checks.start();
        tree.reset();
        tree = std::make_unique<eng::SceneTree>(new eng::Viewport());
        add_autoloads(*tree);
    }
    void TearDown() override {
        tree.reset();
        eng::ResourceLoader::clear_cache();
        eng::ResourceFS::shutdown();
        eng::InputMap::get().load_default(); // the game's actions go with it
        _checks.finish(tree);
    }

    std::unique_ptr<eng::SceneTree> tree;

private:
    eng::TreeChecks _checks;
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

TEST_F(DemoRoomGolden, ThePauseMenuOpensOverTheRoomWithTheStatusPanelFilled) {
    eng::TranslationServer::get().load_folder();
    eng::TranslationServer::get().set_locale("en");
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("stages/vask/ruins/ruins_entrance");
    ASSERT_TRUE(scene);
    eng::Node* room = scene->instance();
    tree->get_root()->add_child(room);
    tree->set_current_scene(room);
    tree->step_frames(SETTLE_FRAMES);
    eng::Input::get().action_press("ui_start");
    tree->step_frame();
    eng::Input::get().action_release("ui_start");
    tree->step_frames(MENU_FRAMES);
    auto* ui = dynamic_cast<GameInterface*>(VarsGlobal::singleton()->GameInterface.get());
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->is_menu_open());
    auto* view = static_cast<eng::Viewport*>(tree->get_root());
    eng::expect_golden(view->get_frame(), "ruins_entrance_pause_menu", {},
                       std::filesystem::path(QV_SOURCE_DIR) / "tests/src/stages/vask/ruins/golden");
    eng::Input::get().reset();
}

} // namespace
} // namespace qv::test
