#pragma once

// The game's singletons of a debug build in a headless tree whose root is the 341 x 192 view,
// with the repository mounted so that the debug menu and the report form come from their
// scenes. Stand-in dialog tools let a test answer the file dialogs.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_server.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/platform/os.hpp"
#include "engine/platform/shell.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/bug_report.hpp"
#include "src/autoload/debug_menu.hpp"
#include "src/autoload/notification.hpp"
#include "src/autoload/vars_global.hpp"
#include "tests/support/game_state.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/ui_fixture.hpp"

namespace qv::test {

// A folder standing in for PATH with a fake `zenity` that prints the given answer.
class FakeDialogTool {
public:
    explicit FakeDialogTool(const std::string& answer, int status = 0) {
        eng::Shell::get().set_search_path(_dir.str());
        const std::string path = _dir.file("zenity");
        std::ofstream script(path);
        script << "#!/bin/sh\nprintf '%s\\n' '" << answer << "'\nexit " << status << "\n";
        script.close();
        ::chmod(path.c_str(), 0755);
    }
    ~FakeDialogTool() {
        eng::Shell::get().reap_helpers(true);
        eng::Shell::get().set_search_path(std::nullopt);
    }
    FakeDialogTool(const FakeDialogTool&) = delete;
    FakeDialogTool& operator=(const FakeDialogTool&) = delete;

private:
    eng::TempDir _dir{"qv_fake_dialog"};
};

inline std::string repository_root() {
    const char* source = std::getenv("QV_SOURCE_DIR");
    return source ? source : QV_SOURCE_DIR;
}

class DebugToolsTest : public eng::UiFixture {
protected:
    void SetUp() override {
        eng::UiFixture::SetUp();
        ASSERT_TRUE(dir.ok());
        ASSERT_EQ(eng::ResourceFS::init(repository_root()), eng::Error::OK);
        eng::set_user_data_dir(dir.str());
        eng::AudioServer::get().reset();
    }
    void TearDown() override {
        tree.reset();
        eng::ResourceLoader::clear_cache();
        eng::ResourceFS::shutdown();
        eng::set_user_data_dir("");
        tags.reset();
        eng::AudioServer::get().reset();
        eng::UiFixture::TearDown();
    }

    // The build tags hold from here on; the singletons are added under them.
    void start(std::initializer_list<std::string> present = {"debug", "pc"},
               std::initializer_list<std::string> absent = {"release"}) {
        tags.emplace(present, absent);
        add_autoloads(*tree);
        vars = VarsGlobal::singleton();
        menu = DebugMenu::singleton();
        form = dynamic_cast<BugReport*>(root()->get_node_or_null("BugReport"));
        settle();
    }

    // A current scene with a file name, as a room would be.
    eng::Node2D* add_scene(const std::string& filename = "res://stages/vask/ruins/ruins_entrance") {
        auto* scene = make<eng::Node2D>("Room", root());
        scene->set_filename(filename);
        tree->set_current_scene(scene);
        return scene;
    }

    template <class T>
    T* node(eng::Node* owner, const char* unique_name) const {
        return dynamic_cast<T*>(owner->get_node_or_null(std::string("%") + unique_name));
    }

    std::string toast() const {
        auto* n = dynamic_cast<Notification*>(root()->get_node_or_null("Notification"));
        return n ? n->get_label()->get_text() : std::string();
    }

    // Presses a focusable control the way a pad or keyboard does: focus, then accept.
    void press(eng::Control* control) {
        ASSERT_NE(control, nullptr);
        control->grab_focus();
        inject_tap("ui_accept");
        settle();
    }

    std::optional<test::FeatureTags> tags;
    eng::TempDir dir{"qv_debug_tools"};
    VarsGlobal* vars = nullptr;
    DebugMenu* menu = nullptr;
    BugReport* form = nullptr;
};

} // namespace qv::test
