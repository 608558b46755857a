#pragma once

// The game's singletons in a headless 341 x 192 tree with the repository mounted, the settings
// checked into a fresh user folder and the translation tables loaded, so that the front end's
// widgets and screens come from their scenes as the game builds them. The interface sounds are
// in the bank, so a test can count which ones started.

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/platform/os.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/notification.hpp"
#include "tests/support/game_state.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/ui_fixture.hpp"

namespace qv::test {

class FrontEndTest : public eng::UiFixture {
protected:
    void SetUp() override {
        eng::UiFixture::SetUp();
        ASSERT_TRUE(dir.ok());
        const char* source = std::getenv("QV_SOURCE_DIR");
        ASSERT_EQ(eng::ResourceFS::init(source ? source : QV_SOURCE_DIR), eng::Error::OK);
        eng::set_user_data_dir(dir.str());
        eng::OS::get().set_locale_override("en_US");
        eng::AudioServer::get().reset();
        eng::TranslationServer::get().clear();
    }
    void TearDown() override {
        tree.reset();
        eng::ResourceLoader::clear_cache();
        eng::ResourceFS::shutdown();
        eng::TranslationServer::get().clear();
        eng::OS::get().set_locale_override(std::nullopt);
        eng::set_user_data_dir("");
        tags.reset();
        eng::AudioServer::get().reset();
        eng::UiFixture::TearDown();
    }

    // The start-up's steps up to the first screen, under these build tags.
    void start(std::initializer_list<std::string> present = {"pc"}, std::initializer_list<std::string> absent = {}) {
        tags.emplace(present, absent);
        add_autoloads(*tree);
        config = Config::singleton();
        gamepad = Gamepad::singleton();
        config->init_config();
        bool checked = false;
        config->connect("file_is_ok", eng::Callable::from_function(nullptr, [&checked](std::span<const eng::Value>) -> eng::Value {
                            checked = true;
                            return {};
                        }, "front-end-checked"), {}, eng::CONNECT_ONESHOT);
        config->check_file();
        // Consoles take their time over each default.
        for (int frame = 0; !checked && frame < 6000; ++frame) tree->step_frame();
        ASSERT_TRUE(checked);
        gamepad->init_gamepad_conf();
        Audio::singleton()->load_bank(
            R"({"sfx": ["ui_accept", "ui_cancel", "ui_success", "ui_incorrect", "ui_changed_value", "ui_btn_focused",
                     "ui_big_btn_focused"], "music": [], "voice": []})");
        settle();
    }

    // A first start all over again: a new tree, no settings file.
    void restart(std::initializer_list<std::string> present = {"pc"}, std::initializer_list<std::string> absent = {}) {
        start_again(present, absent, true);
    }
    // The game started again: a new tree over the settings file the last run left (or none).
    void start_again(std::initializer_list<std::string> present = {"pc"}, std::initializer_list<std::string> absent = {},
                     bool forget_settings = false) {
        tree.reset();
        tags.reset();
        if (forget_settings) std::filesystem::remove(dir.file("settings.json"));
        tree = std::make_unique<eng::SceneTree>(new eng::Viewport());
        view()->set_render_disabled(true);
        start(present, absent);
    }

    // A scene of the game, instanced under the root and made the current scene.
    template <class T = eng::Node>
    T* open(const std::string& path) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(path);
        if (!scene) {
            ADD_FAILURE() << "no scene at " << path;
            return nullptr;
        }
        eng::Node* node = scene->instance();
        root()->add_child(node);
        tree->set_current_scene(node);
        settle();
        T* typed = dynamic_cast<T*>(node);
        EXPECT_NE(typed, nullptr) << path;
        return typed;
    }

    static size_t sounds(const char* name) {
        eng::NullAudioBackend* null = eng::AudioServer::get().get_null_backend();
        return null ? null->count_starts(eng::cat("assets/sfx/", name, ".ogg")) : 0;
    }
    std::string toast() const {
        auto* n = dynamic_cast<Notification*>(root()->get_node_or_null("Notification"));
        return n ? n->get_label()->get_text() : std::string();
    }
    // Counts Config's value_changed, by "section/key".
    void count_writes() {
        config->connect("value_changed", eng::Callable::from_function(nullptr, [this](std::span<const eng::Value> a) -> eng::Value {
                            writes.push_back(a[0].to_string() + "/" + a[1].to_string());
                            return {};
                        }, "front-end-writes"));
    }

    eng::TempDir dir{"qv_front_end"};
    std::optional<FeatureTags> tags;
    Config* config = nullptr;
    Gamepad* gamepad = nullptr;
    std::vector<std::string> writes;
};

} // namespace qv::test
