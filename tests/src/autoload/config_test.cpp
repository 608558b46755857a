// The settings store: defaults written in order, values kept, writes that fail, and what applying
// each setting does to the window, the buses and the action map.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>

#include "engine/audio/audio_server.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/keys.hpp"
#include "engine/io/file_access.hpp"
#include "engine/platform/os.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/game_actions.hpp"
#include "tests/support/game_state.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv {
namespace {

using Args = std::span<const eng::Value>;

// A test-local handler tied to `owner`.
template <class F>
eng::Callable listen(eng::Object* owner, const char* key, F f) {
    return eng::Callable::from_function(owner, [f](Args a) mutable -> eng::Value { f(a); return {}; }, key);
}

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        eng::set_user_data_dir(dir.str());
        eng::OS::get().set_locale_override("en_US");
        eng::OS::get().set_headless_screen({1920, 1080}, 60);
        eng::AudioServer::get().reset();
        eng::InputMap::get().load_default();
        add_autoloads(tree);
        config = Config::singleton();
        ASSERT_NE(config, nullptr);
    }
    void TearDown() override {
        eng::OS::get().set_locale_override(std::nullopt);
        eng::OS::get().clear_feature_overrides();
        eng::set_user_data_dir("");
        eng::InputMap::get().load_default();
        eng::AudioServer::get().reset();
    }

    void start() {
        config->init_config();
        config->check_file();
    }
    std::string settings_text() const {
        std::ifstream in(dir.file("settings.json"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<int64_t> key_codes(const char* action) {
        std::vector<int64_t> out;
        for (const auto& ev : eng::InputMap::get().get_action_list(eng::StringName(action)))
            if (auto* k = dynamic_cast<const eng::InputEventKey*>(ev.get())) out.push_back(k->get_scancode_with_modifiers());
            else if (auto* m = dynamic_cast<const eng::InputEventMouseButton*>(ev.get())) out.push_back(-int64_t(m->get_button_index()));
        return out;
    }

    eng::TempDir dir{"qv_config_test"};
    eng::SceneTree tree;
    Config* config = nullptr;
};

TEST_F(ConfigTest, FirstRunWritesEveryDefaultInTableOrder) {
    config->init_config();
    EXPECT_FALSE(config->is_initial_config_done());
    int checked = 0, ok = 0;
    config->connect("setting_checked", listen(config, "c", [&](Args) { checked++; }));
    config->connect("file_is_ok", listen(config, "o", [&](Args) { ok++; }));
    config->check_file();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(config->get_check_result(), eng::Error::OK);
    EXPECT_TRUE(config->is_initial_config_done());

    std::vector<Config::Entry> defaults = config->default_entries();
    EXPECT_EQ(checked, int(defaults.size()));
    eng::ConfigFile stored;
    ASSERT_EQ(stored.load(dir.file("settings.json")), eng::Error::OK);
    // Keys of each section in the order they were defaulted, then the quiet ones.
    std::map<std::string, std::vector<std::string>> expected;
    for (const auto& e : defaults) expected[e.section].push_back(e.key);
    for (const auto& e : config->quiet_default_entries()) expected[e.section].push_back(e.key);
    for (const auto& [section, keys] : expected) EXPECT_EQ(stored.get_section_keys(section), keys) << section;
    for (const auto& e : defaults) EXPECT_EQ(stored.get_value(e.section, e.key), e.value) << e.section << "/" << e.key;

    EXPECT_EQ(stored.get_value("video", "visual_mode"), eng::Value("fullscreen"));
    EXPECT_EQ(stored.get_value("gameplay", "lang"), eng::Value("en"));
    EXPECT_EQ(stored.get_value("keyboard", "jump"), eng::Value(int64_t('X')));
    EXPECT_EQ(stored.get_value("keyboard", "ui_start"), eng::Value(int64_t(eng::KEY_ENTER)));
    EXPECT_EQ(stored.get_value("controller_helper", "a"), eng::Value(14)); // xb2 scheme on desktop
    EXPECT_EQ(stored.get_value("touch_screen_btn", "X2"), eng::Value(eng::Vector2(-22.308, 8.462)));
    EXPECT_EQ(stored.get_value("touch_screen_btn", "visible"), eng::Value(false));
}

TEST_F(ConfigTest, StoredValuesSurviveAndOnlyMissingKeysAreDefaulted) {
    std::ofstream(dir.file("settings.json")) << R"({"video": {"fps": 30}, "keyboard": {"jump": 65}})";
    start();
    EXPECT_EQ(config->get_value("video", "fps"), eng::Value(30));
    EXPECT_EQ(config->get_value("video", "visual_mode"), eng::Value("fullscreen"));
    EXPECT_EQ(config->display().recorded.max_fps, 30);
    EXPECT_EQ(key_codes("jump").front(), 'A');
}

TEST_F(ConfigTest, BrokenFileIsKeptAsideAndDefaultsWritten) {
    std::ofstream(dir.file("settings.json")) << "{not json";
    start();
    EXPECT_EQ(config->get_check_result(), eng::Error::OK);
    EXPECT_TRUE(config->is_initial_config_done());
    std::ifstream kept(dir.file("settings.json.broken"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{not json");
}

TEST_F(ConfigTest, UnopenableFileStillLetsStartUpGoOnWithDefaults) {
    // A folder where the file should be: it can neither be read nor created.
    std::filesystem::create_directory(dir.file("settings.json"));
    eng::LogCapture log;
    config->init_config();
    EXPECT_FALSE(config->is_file_open());
    int ok = 0;
    config->connect("file_is_ok", listen(config, "o", [&](Args) { ok++; }));
    config->check_file();
    EXPECT_EQ(ok, 1);
    EXPECT_NE(config->get_check_result(), eng::Error::OK);
    EXPECT_TRUE(log.contains(Config::NOT_SAVED_NOTICE));
    EXPECT_EQ(config->get_value("video", "fps"), eng::Value(60));
    // Changes still take effect for this run.
    config->set_value("audio", "bgm", 50.0);
    EXPECT_EQ(config->get_value("audio", "bgm"), eng::Value(0.5));
}

TEST_F(ConfigTest, SetValueConvertsTextsAndPercentages) {
    start();
    std::vector<eng::Array> changes;
    config->connect("value_changed", listen(config, "v", [&](Args a) { changes.push_back(eng::Array{a[0], a[1], a[2]}); }));
    config->set_value("audio", "bgm", 50.0);
    EXPECT_EQ(config->get_value("audio", "bgm").type(), eng::ValueType::REAL);
    EXPECT_DOUBLE_EQ(config->get_value("audio", "bgm").to_real(), 0.5);
    eng::AudioServer& audio = eng::AudioServer::get();
    EXPECT_NEAR(audio.get_bus_volume_db(audio.get_bus_index("Music")), 20 * std::log10(0.5), 1e-9);

    config->set_value("video", "fps", "30");
    EXPECT_EQ(config->get_value("video", "fps").type(), eng::ValueType::INT);
    config->set_value("gameplay", "minimap_opacity", "0.25");
    EXPECT_EQ(config->get_value("gameplay", "minimap_opacity").type(), eng::ValueType::REAL);
    config->set_value("gameplay", "lang", "es");
    EXPECT_EQ(config->get_value("gameplay", "lang"), eng::Value("es"));
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0][2], eng::Value(0.5));

    config->set_value("audio", "sfx", 0);
    EXPECT_TRUE(std::isinf(audio.get_bus_volume_db(audio.get_bus_index("Effects"))));
    // Stored on disk at once.
    eng::ConfigFile stored;
    ASSERT_EQ(stored.load(dir.file("settings.json")), eng::Error::OK);
    EXPECT_EQ(stored.get_value("video", "fps"), eng::Value(30));
}

TEST_F(ConfigTest, FailedWriteNeitherAppliesNorSignals) {
    start();
    int signals = 0;
    config->connect("value_changed", listen(config, "v", [&](Args) { signals++; }));
    config->set_write_blocked_for_test(true);
    eng::LogCapture log;
    config->set_value("video", "fps", 144);
    EXPECT_EQ(signals, 0);
    EXPECT_NE(config->display().recorded.max_fps, 144);
    EXPECT_EQ(config->get_value("video", "fps"), eng::Value(144)); // kept in memory
    EXPECT_TRUE(log.contains("config: error saving configfile: "));
}

TEST(ConfigLocale, SystemLocaleChoosesTheLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"es", "es"},    {"es_MX", "es"}, {"es-AR", "es"}, {"pt", "pt_BR"}, {"pt_PT", "pt_BR"}, {"pt-BR", "pt_BR"},
        {"fr_FR", "en"}, {"en", "en"},    {"est", "en"},   {"ptx", "en"},   {"", "en"},
    };
    for (const auto& [locale, lang] : cases) EXPECT_EQ(Config::lang_for_locale(locale), lang) << locale;
}

TEST_F(ConfigTest, BuildVariantsChangeTheirDefaults) {
    test::FeatureTags tags({"switch"});
    int ok = 0;
    config->connect("file_is_ok", listen(config, "o", [&](Args) { ok++; }));
    start();
    // Consoles pause a moment after each default they write.
    EXPECT_EQ(ok, 0);
    tree.step_seconds(0.1 * double(config->default_entries().size()) + 1.0);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(config->get_value("gamepad", "ui_accept"), eng::Value("b"));
    EXPECT_EQ(config->get_value("gamepad", "ui_cancel"), eng::Value("a"));
    EXPECT_EQ(config->get_value("video", "vfx_level"), eng::Value(1));
    EXPECT_EQ(config->get_value("controller_helper", "a"), eng::Value(15));
}

struct ResolutionCase {
    int64_t value;
    eng::Vector2 size;
};

TEST_F(ConfigTest, WindowResolutionSizesAndCentresTheWindow) {
    start();
    const ResolutionCase cases[] = {
        {-1, {1920, 1080}}, {0, {1364, 768}}, {1, {1023, 576}}, {2, {682, 384}}, {3, {341, 192}}, {7, {341, 192}},
    };
    for (const ResolutionCase& c : cases) {
        config->set_value("video", "window_resolution", c.value);
        const DisplayTarget::Recorded& r = config->display().recorded;
        EXPECT_EQ(r.size, c.size) << c.value;
        EXPECT_EQ(r.position, eng::Vector2(std::floor((1920 - c.size.x) / 2), std::floor((1080 - c.size.y) / 2))) << c.value;
    }
    config->set_value("video", "window_resolution", 2);
    EXPECT_EQ(config->display().recorded.position, eng::Vector2(619, 348));
}

TEST_F(ConfigTest, VisualModeAndScaling) {
    start();
    const std::pair<const char*, eng::WindowMode> modes[] = {
        {"windowed", eng::WindowMode::WINDOWED}, {"borderless", eng::WindowMode::BORDERLESS}, {"fullscreen", eng::WindowMode::FULLSCREEN}};
    for (const auto& [name, mode] : modes) {
        config->set_value("video", "visual_mode", name);
        EXPECT_EQ(config->display().recorded.mode, mode) << name;
    }
    config->set_value("video", "visual_mode", "sideways");
    EXPECT_EQ(config->display().recorded.mode, eng::WindowMode::FULLSCREEN);
    config->set_value("video", "expand_screen", true);
    EXPECT_TRUE(config->display().recorded.expand_aspect);
    config->set_value("video", "expand_screen", false);
    EXPECT_FALSE(config->display().recorded.expand_aspect);
}

TEST_F(ConfigTest, FullscreenToggleKeySwitchesTheMode) {
    start();
    config->set_value("video", "visual_mode", "borderless");
    eng::Input::get().parse_input_event(eng::InputEventKey::make(eng::KEY_F1 + 10, true));
    EXPECT_EQ(config->get_value("video", "visual_mode"), eng::Value("windowed"));
    eng::Input::get().parse_input_event(eng::InputEventKey::make(eng::KEY_F1 + 10, true, true)); // repeats count
    EXPECT_EQ(config->get_value("video", "visual_mode"), eng::Value("fullscreen"));
    eng::Input::get().reset();
}

TEST_F(ConfigTest, KeyboardBindingReplacesOnlyTheFirstKey) {
    start();
    // Two default keys: the stored one replaces the first, the second stays.
    EXPECT_EQ(key_codes("ui_accept"), (std::vector<int64_t>{'X', eng::KEY_ENTER}));
    config->set_value("keyboard", "ui_accept", int64_t('K'));
    EXPECT_EQ(key_codes("ui_accept"), (std::vector<int64_t>{'K', eng::KEY_ENTER}));
    config->set_value("keyboard", "ui_accept", int64_t('J'));
    EXPECT_EQ(key_codes("ui_accept"), (std::vector<int64_t>{'J', eng::KEY_ENTER}));
    // A mouse button in place of the key; joypad bindings untouched.
    const size_t before = eng::InputMap::get().get_action_list("jump").size();
    config->set_value("keyboard", "jump", -1);
    EXPECT_EQ(key_codes("jump"), (std::vector<int64_t>{-1}));
    EXPECT_EQ(eng::InputMap::get().get_action_list("jump").size(), before);
    config->set_value("keyboard", "fullscr_toggle", 65);
    EXPECT_EQ(config->get_value("keyboard", "fullscr_toggle"), eng::Value(65));
    EXPECT_EQ(key_codes("fullscr_toggle").front(), int64_t(eng::KEY_F1 + 10));
}

TEST_F(ConfigTest, StoredKeyNumbersRoundTrip) {
    start();
    const int64_t codes[] = {32, 65, 88, eng::KEY_ESCAPE, eng::KEY_TAB, eng::KEY_ENTER, eng::KEY_LEFT, eng::KEY_DOWN,
                             eng::KEY_SHIFT, eng::KEY_ALT, 'A' | eng::KEY_MASK_SHIFT, 'S' | eng::KEY_MASK_CTRL,
                             eng::KEY_ENTER | eng::KEY_MASK_KPAD, -1, -2, -3, -5};
    EXPECT_EQ(eng::KEY_ENTER, (1 << 24) + 5);
    EXPECT_EQ(eng::KEY_MASK_CTRL, 1u << 28);
    for (int64_t code : codes) {
        config->set_value("keyboard", "attack", code);
        eng::ConfigFile stored;
        ASSERT_EQ(stored.load(dir.file("settings.json")), eng::Error::OK);
        EXPECT_EQ(stored.get_value("keyboard", "attack"), eng::Value(code));
        EXPECT_EQ(key_codes("attack").front(), code);
        // What the map now holds is what a fresh start would store.
        for (const auto& e : config->default_entries())
            if (e.section == "keyboard" && e.key == "attack") {
                EXPECT_EQ(e.value, eng::Value(code));
            }
    }
}

TEST_F(ConfigTest, EveryListedActionHasDefaults) {
    start();
    for (const std::string& a : rebindable_actions()) {
        EXPECT_TRUE(config->get_value("keyboard", a).is_num()) << a;
        EXPECT_TRUE(config->get_value("gamepad", a).is_string()) << a;
    }
    for (const char* a : {"ui_b", "fullscr_toggle", "ui_joy_up", "r_joy_right"}) EXPECT_TRUE(eng::InputMap::get().has_action(a)) << a;
    EXPECT_EQ(config->get_section_keys("controller").front(), "dpup");
}

} // namespace
} // namespace qv
