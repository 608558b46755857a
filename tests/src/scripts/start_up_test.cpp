// The start-up scene: settings, gamepads, mods, the pointer, then the first screen, in that order;
// a splash screen that is not there yet is refused cleanly and the start-up stays.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/message_queue.hpp"
#include "engine/input/input.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/classes/mod_loader.hpp"
#include "src/scripts/start_up.hpp"
#include "tests/support/game_state.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Runs the start-up scene against a content folder and a user folder built under one temporary
// directory, then reads the outcome from the log, the mouse mode and the tree's current scene.
// SetUp lays out the folders and points the engine at them; a test then writes the extra files it
// needs, calls start() and, in most cases, steps frames. Files and feature tags have to be in
// place before start(), because adding the scene to the tree is what sets it going. The resource
// file system, its cache, the user folder and the mouse mode are shared by the whole process, so
// TearDown puts them back.
class StartUpTest : public test::GameStateTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        fs::create_directories(dir.file("user"));
        write("content/rooms/first.scene.json", R"({"format": 1, "root": {"name": "First", "type": "Node2D"}})");
        // The write above has already created content/, so the folder exists when the file system
        // opens on it.
        ASSERT_EQ(eng::ResourceFS::init(dir.file("content")), eng::Error::OK);
        // The cache outlives a test, and a scene loaded earlier from another folder could
        // otherwise answer for the same path.
        eng::ResourceLoader::clear_cache();
        eng::set_user_data_dir(dir.file("user"));
        eng::Input::get().set_mouse_mode(eng::MouseMode::VISIBLE);
        // Runs last, so that whatever the base fixture builds already finds the content and user
        // folders of this test.
        test::GameStateTest::SetUp();
    }
    void TearDown() override {
        eng::Input::get().set_mouse_mode(eng::MouseMode::VISIBLE);
        eng::set_user_data_dir("");
        eng::ResourceFS::shutdown();
        eng::ResourceLoader::clear_cache();
        test::GameStateTest::TearDown();
    }
    // Creates the missing parent folders, replaces an existing file and writes the bytes exactly
    // as given. The stream is a temporary that closes at the end of its statement, so the text is
    // in the file when this returns.
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories(fs::path(dir.file(rel)).parent_path());
        std::ofstream(dir.file(rel), std::ios::binary) << text;
    }
    // Adds the start-up scene as the game does, with its mods folder in the test's folder.
    StartUp* start(const std::string& first_scene = "") {
        auto* s = new StartUp();
        s->set_name("StartUp");
        s->first_scene = first_scene;
        // The paths and first_scene are set before add_child below, since the start-up begins its
        // work on entering the tree. The mod loader must therefore exist as soon as the scene is
        // constructed.
        s->get_mod_loader()->mods_folder = dir.file("documents/mods");
        s->get_mod_loader()->main_pack = dir.file("game/qn_vask.pck");
        tree.get_root()->add_child(s);
        tree.set_current_scene(s);
        return s;
    }
    // Gives the index of the first record that contains the fragment, or npos if none does. npos
    // is the largest size_t, so a missing line would count as later than any other; callers rule
    // it out before they compare.
    static size_t line_of(const eng::LogCapture& log, const std::string& fragment) {
        for (size_t i = 0; i < log.records().size(); ++i)
            if (log.records()[i].text.find(fragment) != std::string::npos) return i;
        return std::string::npos;
    }

    eng::TempDir dir{"qv_start_up"};
};

TEST_F(StartUpTest, SettingsThenModsThenTheSplashWhichIsRefusedWhileMissing) {
    write("documents/mods/broken.pck", "not an archive"); // makes the mod step leave a line
    eng::LogCapture log;
    StartUp* s = start();
    tree.step_frames(60);

    EXPECT_EQ(Config::singleton()->get_check_result(), eng::Error::OK);
    EXPECT_TRUE(Config::singleton()->is_file_open());
    // The user folder is new and empty, so this run finds no settings file and has to create one.
    const size_t settings = line_of(log, "config: ERR_FILE_NOT_FOUND creating new configfile");
    const size_t mods = line_of(log, "Error loading mod file: ");
    const size_t splash = line_of(log, "Failed to change scene, src/screens/splashscreen doesn't exists.");
    ASSERT_NE(settings, std::string::npos);
    ASSERT_NE(mods, std::string::npos);
    ASSERT_NE(splash, std::string::npos);
    EXPECT_LT(settings, mods);
    EXPECT_LT(mods, splash);
    // SetUp left the pointer visible, so only the start-up can have hidden it.
    EXPECT_EQ(eng::Input::get().get_mouse_mode(), eng::MouseMode::HIDDEN);
    EXPECT_EQ(tree.get_current_scene(), s) << "a missing splash leaves the start-up in place";
    EXPECT_FALSE(SceneChanger::singleton()->changing_scene);
    EXPECT_FALSE(s->LblNewFile->is_visible());
}

TEST_F(StartUpTest, EachBuildGoesToItsOwnSplashAndDebugBuildsKeepThePointer) {
    write("content/src/screens/splashscreen.scene.json", R"({"format": 1, "root": {"name": "Splash", "type": "Node2D"}})");
    write("content/src/screens/publisher_splashscreen_nintendo.scene.json",
          R"({"format": 1, "root": {"name": "PublisherSplash", "type": "Node2D"}})");
    struct Case {
        // The strings behind each list live as long as the cases array, because its elements are
        // initialised in place. A Case copied elsewhere would still point at these same strings,
        // hence the loop by reference.
        std::initializer_list<std::string> present;
        const char* splash;
        eng::MouseMode pointer;
    };
    const Case cases[] = {
        {{"pc"}, "Splash", eng::MouseMode::HIDDEN},
        {{"switch", "console"}, "PublisherSplash", eng::MouseMode::HIDDEN},
        {{"pc", "debug"}, "Splash", eng::MouseMode::VISIBLE},
    };
    SceneChanger* changer = SceneChanger::singleton();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.splash);
        // The case before leaves the pointer hidden; without this line the debug case would
        // inherit that instead of showing that the start-up left it alone.
        eng::Input::get().set_mouse_mode(eng::MouseMode::VISIBLE);
        test::FeatureTags tags(c.present);
        // The start-up is freed when its splash takes over, so the loop asks a reference that
        // notices this rather than a raw pointer.
        eng::ObjectRef<StartUp> s(start());
        // A console's first run waits for its settings file before it goes on.
        for (int i = 0; i < 60 * 60 && (s.is_valid() || changer->changing_scene); ++i) tree.step_frame();
        // The wait ends when the start-up is gone and the change is over, or after 3600 frames; a
        // start-up still alive by then fails the check below.
        eng::Node* scene = tree.get_current_scene();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(std::string(scene->get_name().c_str()), c.splash);
        EXPECT_FALSE(s.is_valid()) << "the start-up made way for it";
        EXPECT_EQ(eng::Input::get().get_mouse_mode(), c.pointer);
        // Removes this case's splash from the root before the next case adds its own start-up.
        scene->free();
    }
}

TEST_F(StartUpTest, AFirstRunShowsTheNoticeUntilTheSettingsAreCheckedAndOnlyThenGoesOn) {
    test::FeatureTags tags({"switch", "console"}); // consoles pause after each default they write
    eng::LogCapture log;
    StartUp* s = start();
    // No frame has been stepped yet, so the notice must already be up when add_child returns.
    EXPECT_TRUE(s->LblNewFile->is_visible());
    EXPECT_TRUE(s->CtrlLoading->is_visible());
    EXPECT_FALSE(log.contains("Failed to change scene")) << "nothing goes on before file_is_ok";
    // No splash scene was written, so the refusal in the log marks the moment the start-up goes
    // on. If it never comes, the loop stops after 3600 frames and the last check fails.
    for (int i = 0; i < 60 * 60 && !log.contains("Failed to change scene"); ++i) tree.step_frame();
    EXPECT_FALSE(s->LblNewFile->is_visible());
    EXPECT_TRUE(log.contains("Failed to change scene, src/screens/publisher_splashscreen_nintendo doesn't exists."));
}

TEST_F(StartUpTest, LeftoversOfInterruptedWritesAreRemovedAndTheFilesKept) {
    write("user/saves/vask-0.quenvarsave", "the save");
    write("user/saves/vask-0.quenvarsave.tmpk2Lm9QzX", "half a save");
    // No finished ach.data lies beside this one: a leftover goes even when there is no whole file
    // to keep.
    write("user/ach.data.tmp0a1B2c3D", "half a list");
    write("user/settings.json", R"({"video": {"fps": 30}})");
    // Cut off in the middle and with another fps, so reading 30 below proves that the whole file
    // was used.
    write("user/settings.json.tmpXyZ01234", R"({"video": {"fps": 1)");
    start();
    // Checked without stepping a frame, so the cleaning has to be done within start().
    EXPECT_FALSE(fs::exists(dir.file("user/saves/vask-0.quenvarsave.tmpk2Lm9QzX")));
    EXPECT_FALSE(fs::exists(dir.file("user/ach.data.tmp0a1B2c3D")));
    EXPECT_FALSE(fs::exists(dir.file("user/settings.json.tmpXyZ01234")));
    std::ifstream save(dir.file("user/saves/vask-0.quenvarsave"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(save), {}), "the save");
    EXPECT_EQ(Config::singleton()->get_value("video", "fps"), eng::Value(30)) << "the settings are the whole file";
}

TEST_F(StartUpTest, AGivenRoomTakesOverAtOnceWithoutTheFade) {
    start("rooms/first");
    // A single frame is enough only if the room is put in place directly; a fade would still be
    // running.
    tree.step_frame();
    ASSERT_NE(tree.get_current_scene(), nullptr);
    EXPECT_EQ(std::string(tree.get_current_scene()->get_name().c_str()), "First");
    EXPECT_FALSE(SceneChanger::singleton()->changing_scene);
}

TEST_F(StartUpTest, TheModLoaderGoesWithTheStartUpScene) {
    StartUp* s = start();
    EXPECT_NE(s->get_mod_loader(), nullptr);
    // Removing does not free, so the start-up can still be asked for its loader afterwards.
    // Outside the tree it belongs to the test, which frees it.
    tree.get_root()->remove_child(s);
    EXPECT_EQ(s->get_mod_loader(), nullptr);
    s->free();
}

} // namespace
} // namespace qv
