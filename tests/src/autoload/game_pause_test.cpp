// The owner-keyed pause: the tree stays paused while anyone holds, a node lets go when it leaves
// the tree, and a scene switch lets go of all but the autoloads. Nothing in the game's code
// pauses the tree past it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "src/autoload/game_pause.hpp"
#include "src/autoload/scene_changer.hpp"
#include "tests/support/game_state.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv::test {
namespace {

class GamePauseTest : public GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        pause = GamePause::singleton();
        ASSERT_NE(pause, nullptr);
    }
    eng::Node* add_node(const char* name, eng::Node* parent = nullptr) {
        auto* n = new eng::Node();
        n->set_name(name);
        (parent ? parent : tree.get_root())->add_child(n);
        return n;
    }
    GamePause* pause = nullptr;
};

TEST_F(GamePauseTest, TheTreeStaysPausedWhileAnyOwnerHolds) {
    eng::Node* menu = add_node("Menu");
    eng::Node* dialog = add_node("Dialog");
    pause->hold(menu);
    pause->hold(dialog);
    pause->hold(dialog); // twice counts once
    EXPECT_TRUE(tree.is_paused());
    EXPECT_EQ(pause->get_hold_count(), 2u);

    pause->release(dialog);
    EXPECT_TRUE(tree.is_paused()) << "the menu still holds";
    EXPECT_TRUE(pause->is_held_by(menu));
    EXPECT_FALSE(pause->is_held_by(dialog));
    pause->release(dialog); // not holding: nothing changes
    EXPECT_TRUE(tree.is_paused());

    pause->release(menu);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_FALSE(pause->is_paused());
}

TEST_F(GamePauseTest, ANodeThatLeavesTheTreeLetsGo) {
    eng::Node* room = add_node("Room");
    eng::Node* notice = add_node("Notice", room);
    eng::Node* menu = add_node("Menu");
    pause->hold(notice);
    pause->hold(menu);

    notice->queue_free();
    tree.step_frame();
    EXPECT_TRUE(tree.is_paused()) << "the menu still holds";
    EXPECT_EQ(pause->get_hold_count(), 1u);

    // Leaving the tree without being freed lets go too; coming back does not hold again.
    tree.get_root()->remove_child(menu);
    EXPECT_FALSE(tree.is_paused());
    room->add_child(menu);
    EXPECT_FALSE(tree.is_paused());
    pause->hold(menu);
    EXPECT_TRUE(tree.is_paused());
    room->free();
    EXPECT_FALSE(tree.is_paused());
}

TEST_F(GamePauseTest, AHoldWithoutOwnerIsRefused) {
    eng::LogCapture log;
    pause->hold(nullptr);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_TRUE(log.contains("without an owner"));
}

TEST_F(GamePauseTest, ClearingKeepsOnlyTheAutoloadsHolds) {
    eng::Node* changer = tree.get_autoload("SceneChanger");
    ASSERT_NE(changer, nullptr);
    eng::Node* inside = changer->get_child(0); // a part of an autoload counts as the autoload
    eng::Node* menu = add_node("Menu");
    pause->hold(menu);
    pause->hold(inside);
    pause->clear();
    EXPECT_TRUE(tree.is_paused());
    EXPECT_FALSE(pause->is_held_by(menu));
    EXPECT_TRUE(pause->is_held_by(inside));
    pause->release(inside);
    EXPECT_FALSE(tree.is_paused());
}

TEST_F(GamePauseTest, ARoomChangeLetsGoOfTheRoomsHoldsButNotTheAutoloads) {
    eng::TempDir content{"qv_game_pause"};
    ASSERT_TRUE(content.ok());
    std::filesystem::create_directories(content.file("rooms"));
    std::ofstream(content.file("rooms/next.scene.json")) << R"({"format": 1, "root": {"name": "Next", "type": "Node"}})";
    ASSERT_EQ(eng::ResourceFS::init(content.str()), eng::Error::OK);
    eng::Node* room = add_node("Room");
    tree.set_current_scene(room);
    eng::Node* left_over = add_node("Holder"); // not part of the room, not an autoload
    eng::Node* autoload = tree.get_autoload("VarsGlobal");
    pause->hold(room);
    pause->hold(left_over);
    pause->hold(autoload);

    ASSERT_TRUE(SceneChanger::singleton()->change_scene("rooms/next"));
    for (int i = 0; i < 120 && SceneChanger::singleton()->changing_scene; ++i) tree.step_frame();
    ASSERT_EQ(std::string(tree.get_current_scene()->get_name().c_str()), "Next");
    EXPECT_FALSE(pause->is_held_by(left_over));
    EXPECT_TRUE(pause->is_held_by(autoload));
    EXPECT_TRUE(tree.is_paused());
    pause->release(autoload);
    EXPECT_FALSE(tree.is_paused());
    left_over->free();
    eng::ResourceLoader::clear_cache();
    eng::ResourceFS::shutdown();
}

// Every pause of the game goes through GamePause: the tree's own switch is named nowhere else.
TEST(GamePauseContent, NoOtherCodePausesTheTree) {
    const char* source = std::getenv("QV_SOURCE_DIR");
    const std::filesystem::path src = std::filesystem::path(source ? source : QV_SOURCE_DIR) / "src";
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".hpp") continue;
        if (entry.path().filename() == "game_pause.cpp") continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (line.find("set_pause(") != std::string::npos)
                found.push_back(std::filesystem::relative(entry.path(), src).string() + ":" + std::to_string(n));
    }
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

} // namespace
} // namespace qv::test
