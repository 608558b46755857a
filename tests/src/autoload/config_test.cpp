// The settings store: defaults written in order, values kept, writes that fail, and what applying
// each setting does to the window, the buses and the action map.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <optional>
#include <set>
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
    // The handler is copied into the callable, and mutable lets it change its own copy. Handlers
    // that capture a test's locals by reference must not be called once the test body has ended,
    // although the connection itself lasts longer.
    return eng::Callable::from_function(owner, [f](Args a) mutable -> eng::Value { f(a); return {}; }, key);
}

// Runs the real settings autoload against a temporary folder, a headless screen and freshly reset
// audio and input. SetUp creates Config but does not read the settings file; that happens in
// start(), so a test can write its own settings.json in between.
class ConfigTest : public ::testing::Test {
protected:
    // The folder, locale, screen, buses and action map are set before add_autoloads(), so the
    // nodes never see the machine's own values. The locale decides the default language, and the
    // 1920 by 1080 screen is what the window positions are worked out from.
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
    // All of these are process-wide, so whatever a test changed would reach the next one. The
    // action map is loaded again because applying keyboard settings rewrites its bindings.
    void TearDown() override {
        eng::OS::get().set_locale_override(std::nullopt);
        eng::OS::get().clear_feature_overrides();
        eng::set_user_data_dir("");
        eng::InputMap::get().load_default();
        eng::AudioServer::get().reset();
    }

    // The two steps are separate so that a test can connect signals between them; such tests call
    // them directly. Calling start() again reads the file anew and stands for the next run of the
    // game.
    void start() {
        config->init_config();
        config->check_file();
    }
    std::string settings_text() const {
        std::ifstream in(dir.file("settings.json"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Lists an action's keys and mouse buttons in map order, in the numbers that the keyboard
    // settings use. A key is its code with modifier bits, and a mouse button is its index made
    // negative, so button 1 becomes -1 and can never collide with a key. Joypad events are
    // skipped. The front of the list is the binding that a setting replaces.
    static std::vector<int64_t> key_codes(const char* action) {
        std::vector<int64_t> out;
        for (const auto& ev : eng::InputMap::get().get_action_list(eng::StringName(action)))
            if (auto* k = dynamic_cast<const eng::InputEventKey*>(ev.get())) out.push_back(k->get_scancode_with_modifiers());
            else if (auto* m = dynamic_cast<const eng::InputEventMouseButton*>(ev.get())) out.push_back(-int64_t(m->get_button_index()));
        return out;
    }

    eng::TempDir dir{"qv_config_test"};
    // Declared after dir, so the tree and its nodes are destroyed before the folder is.
    eng::SceneTree tree;
    // Owned by the tree, which keeps it alive for the whole test.
    Config* config = nullptr;
};

// One expected row. The type of the value counts as well as its amount, so 60 is written as a
// whole number and 0.9 as a real one.
struct Setting {
    const char* section;
    std::string key;
    eng::Value value;
};

// The settings table of a desktop build with an English system, in the order it is checked. The
// keyboard rows are the action map's first key or mouse button of each action, read from the map.
std::vector<Setting> desktop_defaults() {
    // The order is part of what is tested: the first-run test compares the order of sections and
    // keys with the stored file, so a row moved here must also have moved in the settings table.
    // The visual mode has to stay first, because storing it marks the initial configuration as
    // done.
    std::vector<Setting> t = {
        {"video", "visual_mode", "fullscreen"},
        {"video", "fps", 60},
        {"video", "window_resolution", 1},
        {"video", "filter", "none"},
        {"video", "vfx_level", 2},
        {"video", "expand_screen", false},
        {"gameplay", "lang", "en"},
        {"gameplay", "icons_buttons", "keyboard"},
        {"gameplay", "camera_shake", true},
        {"gameplay", "show_minimap", true},
        {"gameplay", "minimap_opacity", 0.7},
        {"gameplay", "player_afterimage", true},
        {"gameplay", "quickmenu_details", false},
        {"gameplay", "show_death_counter", false},
        {"gameplay", "low_health_alert", true},
        {"gameplay", "show_enemy_name", true},
        {"gameplay", "player_jump_floaty", false},
        {"difficulty", "unbreakable_will", true},
        {"difficulty", "dynamic_knockback", true},
        {"difficulty", "desperation_attack", true},
        {"difficulty", "enemyinforealtime", false},
        {"difficulty", "smolvoduvez_nodeath", false},
        {"misc", "jump_gravity_floaty", false},
        {"audio", "sfx", 0.9},
        {"audio", "bgm", 0.9},
        {"audio", "voice", 0.9},
    };
    eng::InputMap& map = eng::InputMap::get();
    for (const eng::StringName& action : map.get_actions()) {
        // Only the first key or mouse button of an action makes a row, hence the break. Joypad
        // events are passed over with continue, so an action that has nothing else gets no row.
        // The map is read as it stands, so the table has to be built before a test changes any
        // binding.
        for (const auto& ev : map.get_action_list(action)) {
            int64_t code = 0;
            if (auto* k = dynamic_cast<const eng::InputEventKey*>(ev.get())) code = k->get_scancode_with_modifiers();
            else if (auto* m = dynamic_cast<const eng::InputEventMouseButton*>(ev.get())) code = -int64_t(m->get_button_index());
            else continue;
            t.push_back({"keyboard", std::string(action), code});
            break;
        }
    }
    // Joined after the keyboard rows. The controller values follow the SDL mapping form, b for a
    // button and a for an axis. The gamepad section appears twice: vibration opens it before
    // controller_helper, and its action rows come later, so in the file it stands ahead of
    // controller_helper with all its keys together.
    const std::vector<Setting> rest = {
        {"controller", "dpup", "b12"},        {"controller", "dpdown", "b13"},
        {"controller", "dpleft", "b14"},      {"controller", "dpright", "b15"},
        {"controller", "y", "b3"},            {"controller", "a", "b0"},
        {"controller", "b", "b1"},            {"controller", "x", "b2"},
        {"controller", "back", "b10"},        {"controller", "start", "b11"},
        {"controller", "leftshoulder", "b4"}, {"controller", "rightshoulder", "b5"},
        {"controller", "lefttrigger", "a6"},  {"controller", "righttrigger", "a7"},
        {"controller", "leftstick", "b8"},    {"controller", "rightstick", "b9"},
        {"controller", "lefty", "a1"},        {"controller", "leftx", "a0"},
        {"controller", "righty", "a3"},       {"controller", "rightx", "a2"},
        {"controller", "mapping_string", ""},
        {"gamepad", "vibration", true},
        {"gamepad", "joystick_enabled", true},
        // The xb2 scheme, in its button order.
        {"controller_helper", "a", 14},       {"controller_helper", "b", 15},
        {"controller_helper", "back", 18},    {"controller_helper", "dpdown", 65},
        {"controller_helper", "dpleft", 62},  {"controller_helper", "dpright", 64},
        {"controller_helper", "dpup", 63},    {"controller_helper", "leftshoulder", 20},
        {"controller_helper", "leftstick", 44}, {"controller_helper", "lefttrigger", 22},
        {"controller_helper", "rightshoulder", 21}, {"controller_helper", "rightstick", 45},
        {"controller_helper", "righttrigger", 23}, {"controller_helper", "start", 19},
        {"controller_helper", "x", 16},       {"controller_helper", "y", 17},
        {"gamepad", "ui_accept", "a"},        {"gamepad", "ui_cancel", "b"},
        {"gamepad", "ui_select", "back"},     {"gamepad", "ui_start", "start"},
        {"gamepad", "ui_focus_next", "rightshoulder"}, {"gamepad", "ui_focus_prev", "leftshoulder"},
        {"gamepad", "ui_left", "dpleft"},     {"gamepad", "ui_right", "dpright"},
        {"gamepad", "ui_up", "dpup"},         {"gamepad", "ui_down", "dpdown"},
        {"gamepad", "jump", "a"},             {"gamepad", "backdash", "leftshoulder"},
        {"gamepad", "attack", "x"},           {"gamepad", "circuit", "rightshoulder"},
        {"gamepad", "quickmenu", "b"},
        {"touch_screen_btn", "opacity", 0.6}, {"touch_screen_btn", "size", 1.3},
        {"touch_screen_btn", "Start", eng::Vector2(4, -113)},  {"touch_screen_btn", "Select", eng::Vector2(51, -113)},
        {"touch_screen_btn", "Dpad", eng::Vector2(50, -9)},    {"touch_screen_btn", "B", eng::Vector2(-17, -104)},
        {"touch_screen_btn", "A", eng::Vector2(-5, -29)},      {"touch_screen_btn", "L", eng::Vector2(-40, -54)},
        {"touch_screen_btn", "X", eng::Vector2(-45, -11)},     {"touch_screen_btn", "X2", eng::Vector2(-22.308, 8.462)},
        {"touch_screen_btn", "R", eng::Vector2(-3, -71)},      {"touch_screen_btn", "C", eng::Vector2(-102, 4)},
    };
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

// Stored after the others, without being applied.
const Setting QUIET_DEFAULTS[] = {
    {"touch_screen_btn", "visible", false},
    {"touch_screen_btn", "always_visible", false},
    {"touch_screen_btn", "joystick", true},
    {"touch_screen_btn", "joystick_dinamic", false},
};

// Starts with no file at all. init_config() alone must not count as a finished set-up; the
// defaults are stored during check_file(), which is why the handlers are connected between the two
// calls.
TEST_F(ConfigTest, FirstRunWritesEveryDefaultInTableOrder) {
    const std::vector<Setting> table = desktop_defaults();
    // A table that came out nearly empty would make the comparisons below pass without testing
    // much.
    ASSERT_GT(table.size(), 100u);
    config->init_config();
    EXPECT_FALSE(config->is_initial_config_done());
    int checked = 0, ok = 0;
    bool mode_stored_first = false;
    config->connect("setting_checked", listen(config, "c", [&](Args) {
        // Looks at the flag during the very first signal only. It can be true by then only if the
        // visual mode was stored before anything else.
        if (checked++ == 0) mode_stored_first = config->is_initial_config_done();
    }));
    config->connect("file_is_ok", listen(config, "o", [&](Args) { ok++; }));
    config->check_file();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(config->get_check_result(), eng::Error::OK);
    EXPECT_TRUE(mode_stored_first) << "the visual mode is the first setting stored";
    EXPECT_EQ(checked, int(table.size())) << "each setting is checked once, the quiet ones not";

    // The file holds exactly the table: its sections in order of first use, each one's keys in
    // table order, then the quiet ones.
    std::vector<std::string> sections;
    // The map sorts its sections by name, so their order of first use is kept apart in the vector
    // above. Within a section the vector of names keeps the table order.
    std::map<std::string, std::vector<std::string>> keys;
    auto add = [&](const Setting& st) {
        if (std::find(sections.begin(), sections.end(), st.section) == sections.end()) sections.push_back(st.section);
        keys[st.section].push_back(st.key);
    };
    for (const Setting& st : table) add(st);
    for (const Setting& st : QUIET_DEFAULTS) add(st);
    eng::ConfigFile stored;
    ASSERT_EQ(stored.load(dir.file("settings.json")), eng::Error::OK);
    EXPECT_EQ(stored.get_sections(), sections);
    for (const auto& [section, names] : keys) EXPECT_EQ(stored.get_section_keys(section), names) << section;
    auto same = [&](const Setting& st) {
        const eng::Value v = stored.get_value(st.section, st.key);
        EXPECT_TRUE(v.strict_equal(st.value)) << st.section << "/" << st.key << ": " << v << ", not " << st.value;
    };
    for (const Setting& st : table) same(st);
    for (const Setting& st : QUIET_DEFAULTS) same(st);
    // These two are spelled out because the table's keyboard rows come from the same action map
    // that Config reads. A wrong map would agree with itself, but not with these.
    EXPECT_EQ(stored.get_value("keyboard", "jump"), eng::Value(int64_t('X')));
    EXPECT_EQ(stored.get_value("keyboard", "ui_start"), eng::Value(int64_t(eng::KEY_ENTER)));
}

// Each wrong value of a file goes back to its default, in memory and on disk, with one warning
// naming it; every other value, unknown ones included, stays.
TEST_F(ConfigTest, WrongValuesAreReplacedByTheirDefaultsAndTheRestKept) {
    // json is the raw text written to the file, so a string carries its own quotes; fallback is
    // the value that must replace it.
    struct Case {
        const char* section;
        const char* key;
        const char* json;
        eng::Value fallback;
    };
    // The rows cover a wrong type, a number out of range, a fraction where a whole number is
    // needed, an unknown choice, null, and 1e20, which is beyond the range of a 64-bit integer.
    // Some of the keys, such as aditional_glow and firstrun, are in neither table of defaults
    // above: they are not written on a first run, yet they are checked when a file has them.
    const Case bad[] = {
        {"video", "visual_mode", "\"sideways\"", "fullscreen"},
        {"video", "fps", "-5", 60},
        {"video", "window_resolution", "9", 1},
        {"video", "filter", "\"vhs\"", "none"},
        {"video", "vfx_level", "2.5", 2},
        {"video", "expand_screen", "\"yes\"", false},
        {"video", "aditional_glow", "1", false},
        {"gameplay", "lang", "\"../../etc/passwd\"", "en"},
        {"gameplay", "icons_buttons", "\"joystick\"", "keyboard"},
        {"gameplay", "camera_shake", "1", true},
        {"gameplay", "minimap_opacity", "7", 0.7},
        {"audio", "bgm", "50", 0.9},
        {"audio", "sfx", "-0.1", 0.9},
        {"gameplay", "show_enemy_name", "null", true},
        {"keyboard", "jump", "-100", int64_t('X')},
        {"keyboard", "attack", "1e20", int64_t('C')},
        {"controller", "a", "\"b99\"", "b0"},
        {"controller", "leftx", "\"z1\"", "a0"},
        {"controller", "mapping_string", "[]", ""},
        {"gamepad", "jump", "\"turbo\"", "a"},
        {"gamepad", "vibration", "\"off\"", true},
        {"controller_helper", "a", "1000", 14},
        {"touch_screen_btn", "size", "0", 1.3},
        {"touch_screen_btn", "X2", R"({"x": 1e9, "y": 0})", eng::Vector2(-22.308, 8.462)},
        {"touch_screen_btn", "Start", "5", eng::Vector2(4, -113)},
        {"touch_screen_btn", "visible", "\"no\"", false},
        {"misc", "firstrun", "\"done\"", false},
        {"helper_btn_icon", "jump", "-3", 0},
    };
    struct Kept {
        const char* section;
        const char* key;
        const char* json;
        eng::Value value;
    };
    // Valid values that differ from their defaults where there is one, so a needless reset would
    // show. The mods section is unknown to the settings table and has to survive the repair
    // untouched.
    const Kept kept[] = {
        {"video", "screen_scaling", "true", true},
        {"gameplay", "show_minimap", "false", false},
        {"audio", "voice", "0.25", 0.25},
        {"difficulty", "enemyinforealtime", "true", true},
        {"keyboard", "ui_accept", "75", 75},
        {"controller", "b", "\"b7\"", "b7"},
        {"gamepad", "attack", "\"y\"", "y"},
        {"touch_screen_btn", "A", R"({"x": 1, "y": 2})", eng::Vector2(1, 2)},
        {"misc", "firsttime_created_savegame", "true", true},
        {"helper_btn_icon", "attack", "12", 12},
        {"mods", "anything", "\"kept\"", "kept"},
    };
    // One object per section; a key is either wrong or kept, never both.
    std::map<std::string, std::string> bodies;
    std::vector<std::string> order;
    // Gathers the pairs by section, because a section written twice would be a duplicate key in
    // JSON. The first pair of a section also records its place in order; later ones are joined
    // with a comma, so audio grows into "bgm": 50, "sfx": -0.1, "voice": 0.25.
    auto put = [&](const char* section, const char* key, const char* json) {
        std::string& body = bodies[section];
        if (body.empty()) order.push_back(section);
        else body += ", ";
        body += eng::cat('"', key, "\": ", json);
    };
    for (const Case& c : bad) put(c.section, c.key, c.json);
    for (const Kept& k : kept) put(k.section, k.key, k.json);
    std::string text = "{";
    // The text already holds its opening brace, so a size above 1 means a section has been written
    // and a comma is due.
    for (const std::string& section : order) text += eng::cat(text.size() > 1 ? ", " : "", '"', section, "\": {", bodies[section], "}");
    std::ofstream(dir.file("settings.json")) << text << "}";

    // Must exist before start(), or the warnings would be gone before anything listens.
    eng::LogCapture log;
    start();
    ASSERT_EQ(config->get_check_result(), eng::Error::OK);
    eng::ConfigFile stored;
    ASSERT_EQ(stored.load(dir.file("settings.json")), eng::Error::OK);
    for (const Case& c : bad) {
        SCOPED_TRACE(eng::cat(c.section, "/", c.key, " = ", c.json));
        EXPECT_TRUE(config->get_value(c.section, c.key).strict_equal(c.fallback)) << config->get_value(c.section, c.key);
        EXPECT_TRUE(stored.get_value(c.section, c.key).strict_equal(c.fallback)) << stored.get_value(c.section, c.key);
        // The search text stops after the equals sign, so it matches the warning whatever value is
        // printed. Exactly one is wanted: none would hide the change from the user, and two would
        // mean that the value was checked twice.
        EXPECT_EQ(log.count(eng::cat("config: ", c.section, "/", c.key, " = ")), 1u);
    }
    for (const Kept& k : kept) {
        SCOPED_TRACE(eng::cat(k.section, "/", k.key));
        EXPECT_TRUE(config->get_value(k.section, k.key).strict_equal(k.value)) << config->get_value(k.section, k.key);
        EXPECT_TRUE(stored.get_value(k.section, k.key).strict_equal(k.value)) << stored.get_value(k.section, k.key);
    }
    // What is applied is the default, or the kept value.
    EXPECT_EQ(config->display().recorded.max_fps, 60);
    eng::AudioServer& audio = eng::AudioServer::get();
    // A volume is stored as a fraction and applied in decibels: 0.9 gives about -0.92 dB, and 0.25
    // gives about -12.04 dB.
    EXPECT_NEAR(audio.get_bus_volume_db(audio.get_bus_index("Music")), 20 * std::log10(0.9), 1e-9);
    EXPECT_NEAR(audio.get_bus_volume_db(audio.get_bus_index("Voice")), 20 * std::log10(0.25), 1e-9);
    EXPECT_EQ(key_codes("jump").front(), 'X') << "the default binding, not -100";
    EXPECT_EQ(key_codes("ui_accept").front(), 75);

    // The repaired file starts the next run without a word.
    log.clear();
    // Reads the repaired file back from disk. The log was cleared first, so any complaint would
    // come from this second run.
    start();
    EXPECT_FALSE(log.contains("is not a valid setting"));
}

// The file is valid JSON and only one section has the wrong type, so it is repaired in place:
// video returns to its defaults with one warning, while the volume and the language stay as
// stored. This differs from a file that cannot be read at all, which is kept aside whole.
TEST_F(ConfigTest, ASectionOfTheWrongTypeResetsOnlyThatSection) {
    std::ofstream(dir.file("settings.json")) << R"({"video": 5, "audio": {"bgm": 0.25}, "gameplay": {"lang": "es"}})";
    eng::LogCapture log;
    start();
    EXPECT_EQ(config->get_check_result(), eng::Error::OK);
    EXPECT_EQ(log.count("config: section \"video\""), 1u);
    EXPECT_EQ(config->get_value("video", "fps"), eng::Value(60));
    EXPECT_EQ(config->get_value("audio", "bgm"), eng::Value(0.25));
    EXPECT_EQ(config->get_value("gameplay", "lang"), eng::Value("es"));
    eng::ConfigFile stored;
    ASSERT_EQ(stored.load(dir.file("settings.json")), eng::Error::OK) << "the file is a settings file again";
    EXPECT_EQ(stored.get_value("video", "visual_mode"), eng::Value("fullscreen"));
    EXPECT_EQ(stored.get_value("audio", "bgm"), eng::Value(0.25));
    EXPECT_FALSE(std::filesystem::exists(dir.file("settings.json.broken"))) << "nothing was lost to keep aside";
}

TEST_F(ConfigTest, ASecondBrokenFileNeverOverwritesTheFirstCopy) {
    // Three ways to be unreadable: not JSON, JSON whose top level is a list and not an object, and
    // text with a byte that UTF-8 does not allow.
    const char* files[] = {"{not json", "[\"second\"]", "third \xff"};
    for (const char* text : files) {
        std::ofstream(dir.file("settings.json"), std::ios::trunc) << text;
        // Each start sets the broken file aside and writes a good one in its place, which the next
        // round overwrites. The copies take the first free name: .broken, then .broken.1, then
        // .broken.2.
        start();
        EXPECT_EQ(config->get_check_result(), eng::Error::OK) << text;
    }
    auto read = [&](const char* name) {
        // Opened in binary so that the comparison is byte for byte, with no line ending translated
        // on the way.
        std::ifstream in(dir.file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read("settings.json.broken"), files[0]);
    EXPECT_EQ(read("settings.json.broken.1"), files[1]);
    EXPECT_EQ(read("settings.json.broken.2"), files[2]);
}

// The file has two settings, and everything else is missing. Code 65 is the letter A. The stored
// values must also be applied, so the frame limit and the action map are checked besides the
// values themselves.
TEST_F(ConfigTest, StoredValuesSurviveAndOnlyMissingKeysAreDefaulted) {
    std::ofstream(dir.file("settings.json")) << R"({"video": {"fps": 30}, "keyboard": {"jump": 65}})";
    start();
    EXPECT_EQ(config->get_value("video", "fps"), eng::Value(30));
    EXPECT_EQ(config->get_value("video", "visual_mode"), eng::Value("fullscreen"));
    EXPECT_EQ(config->display().recorded.max_fps, 30);
    EXPECT_EQ(key_codes("jump").front(), 'A');
}

// After the bad file is set aside, the run must end like a first run: result OK, defaults stored
// and the set-up marked as done.
TEST_F(ConfigTest, BrokenFileIsKeptAsideAndDefaultsWritten) {
    std::ofstream(dir.file("settings.json")) << "{not json";
    start();
    EXPECT_EQ(config->get_check_result(), eng::Error::OK);
    EXPECT_TRUE(config->is_initial_config_done());
    std::ifstream kept(dir.file("settings.json.broken"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{not json");
}

// Start-up waits on file_is_ok, so that signal has to come exactly once even when nothing can be
// stored. The failure is reported through the check result and a notice in the log, while the
// defaults are held in memory.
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
    // 50 percent was turned into 0.5 and kept, although there is no file to write it to.
    EXPECT_EQ(config->get_value("audio", "bgm"), eng::Value(0.5));
}

// A volume arrives as a percentage and is divided by 100, and a text takes the type of its
// setting: "30" becomes a whole number and "0.25" a real one. Without this the file would hold
// values that the next start rejects as wrong.
TEST_F(ConfigTest, SetValueConvertsTextsAndPercentages) {
    start();
    std::vector<eng::Array> changes;
    // The arguments are copied into an array of their own because the span is valid only during
    // the call.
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
    // Four changes so far: bgm, fps, minimap_opacity and lang. The signal carries the converted
    // value, so the first one reports 0.5 and not 50.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0][2], eng::Value(0.5));

    config->set_value("audio", "sfx", 0);
    // The logarithm of zero is minus infinity, which is how a silent bus is expressed in decibels.
    EXPECT_TRUE(std::isinf(audio.get_bus_volume_db(audio.get_bus_index("Effects"))));
    // Stored on disk at once.
    eng::ConfigFile stored;
    ASSERT_EQ(stored.load(dir.file("settings.json")), eng::Error::OK);
    EXPECT_EQ(stored.get_value("video", "fps"), eng::Value(30));
}

// When the write fails, the value in memory has already changed, but the display keeps its old
// limit and no signal goes out. Code that needs the applied value cannot therefore rely on
// get_value() alone after an error.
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

// Needs no fixture, since the look-up is static. Only the part before the underscore or hyphen
// counts and it must match whole: es_MX gives es and every pt gives pt_BR, while est and ptx
// merely begin alike and fall back to en, as does an empty locale.
TEST(ConfigLocale, SystemLocaleChoosesTheLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"es", "es"},    {"es_MX", "es"}, {"es-AR", "es"}, {"pt", "pt_BR"}, {"pt_PT", "pt_BR"}, {"pt-BR", "pt_BR"},
        {"fr_FR", "en"}, {"en", "en"},    {"est", "en"},   {"ptx", "en"},   {"", "en"},
    };
    for (const auto& [locale, lang] : cases) EXPECT_EQ(Config::lang_for_locale(locale), lang) << locale;
}

TEST_F(ConfigTest, BuildVariantsChangeTheirDefaults) {
    // Set before start(), because the defaults are chosen while the file is checked. The tags last
    // until the end of the test, so the simulated frames below still run as this build.
    test::FeatureTags tags({"switch"});
    int ok = 0;
    config->connect("file_is_ok", listen(config, "o", [&](Args) { ok++; }));
    start();
    // Consoles pause a moment after each default they write.
    EXPECT_EQ(ok, 0);
    // Steps simulated time: a tenth of a second for each default, plus one second to spare. With
    // 120 entries that is 13 seconds, without any real waiting. The signal may come only once all
    // the pauses are over.
    tree.step_seconds(0.1 * double(config->default_entries().size()) + 1.0);
    EXPECT_EQ(ok, 1);
    // This build swaps accept and cancel, starts with a lower effects level and uses other icon
    // numbers, so here "a" has icon 15 where the desktop table has 14.
    EXPECT_EQ(config->get_value("gamepad", "ui_accept"), eng::Value("b"));
    EXPECT_EQ(config->get_value("gamepad", "ui_cancel"), eng::Value("a"));
    EXPECT_EQ(config->get_value("video", "vfx_level"), eng::Value(1));
    EXPECT_EQ(config->get_value("controller_helper", "a"), eng::Value(15));
}

// A setting's look-up builds only the parts of the table that can hold its section: for every
// build, each listed setting must still find its own entry, with its default and its limits.
TEST_F(ConfigTest, EveryListedSettingFindsItsOwnEntry) {
    // The empty name stands for the plain desktop build, which runs without any tags.
    for (const char* variant : {"", "switch", "mobile", "ps"}) {
        SCOPED_TRACE(*variant ? variant : "pc");
        // Lives for one round only, so the tags of one variant are gone before the next is set up.
        // For the desktop build it stays empty.
        std::optional<test::FeatureTags> tags;
        // The list type is written out because emplace() cannot deduce it from bare braces.
        if (*variant) tags.emplace(std::initializer_list<std::string>{variant});
        std::vector<Config::Entry> listed = config->default_entries();
        for (Config::Entry& e : config->quiet_default_entries()) listed.push_back(std::move(e));
        for (Config::Entry& e : Config::checked_only_entries()) listed.push_back(std::move(e));
        ASSERT_GT(listed.size(), 50u);
        // Remembers each section and key already met, since a look-up returns the first entry and
        // a later repeat could differ from it.
        std::set<std::pair<std::string, std::string>> seen;
        for (const Config::Entry& entry : listed) {
            // The icon editor's sections answer with their own entry; repeats answer with the first.
            if (entry.section == "controller_helper" || !seen.insert({entry.section, entry.key}).second) continue;
            SCOPED_TRACE(entry.section + "/" + entry.key);
            std::optional<Config::Entry> found = config->find_entry(entry.section, entry.key);
            ASSERT_TRUE(found.has_value());
            EXPECT_TRUE(found->value.strict_equal(entry.value)) << found->value;
            // A default has to pass its own limits, or it would be thrown out as wrong at the next
            // start.
            EXPECT_TRUE(Config::accepts(*found, entry.value));
            // Limits cannot be compared directly, so both entries are asked about the same odd
            // text. Some settings do accept free text; what matters is that the found entry and
            // the listed one agree.
            EXPECT_EQ(Config::accepts(*found, eng::Value("not a setting")), Config::accepts(entry, eng::Value("not a setting")));
        }
        // The section and the key must both match: a known section with an unknown key finds
        // nothing, and neither does a known key under an unknown section.
        EXPECT_FALSE(config->find_entry("video", "no_such_setting").has_value());
        EXPECT_FALSE(config->find_entry("no_such_section", "fps").has_value());
    }
}

// A stored window_resolution and the window size it must lead to.
struct ResolutionCase {
    int64_t value;
    eng::Vector2 size;
};

// The sizes are multiples of 341 by 192: setting 0 gives four times that, 1 three times, 2 twice
// and 3 once. Larger numbers such as 7 stay at the single size, and -1 fills the whole screen.
TEST_F(ConfigTest, WindowResolutionSizesAndCentresTheWindow) {
    start();
    const ResolutionCase cases[] = {
        {-1, {1920, 1080}}, {0, {1364, 768}}, {1, {1023, 576}}, {2, {682, 384}}, {3, {341, 192}}, {7, {341, 192}},
    };
    for (const ResolutionCase& c : cases) {
        config->set_value("video", "window_resolution", c.value);
        const DisplayTarget::Recorded& r = config->display().recorded;
        EXPECT_EQ(r.size, c.size) << c.value;
        // The window is centred and rounded down to whole pixels: a width of 341 leaves 1579, half
        // of which is 789.5, so x is 789.
        EXPECT_EQ(r.position, eng::Vector2(std::floor((1920 - c.size.x) / 2), std::floor((1080 - c.size.y) / 2))) << c.value;
    }
    config->set_value("video", "window_resolution", 2);
    // Worked by hand, so the check does not lean on the same formula: (1920 - 682) / 2 is 619 and
    // (1080 - 384) / 2 is 348.
    EXPECT_EQ(config->display().recorded.position, eng::Vector2(619, 348));
}

// Reads what was asked of the window from the recorded display, as there is no real window here. A
// mode name that is not known ends in fullscreen, the default, and expand_screen must work in both
// directions.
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

// Eleven keys up from F1 minus one is F11. From borderless the first press leads to windowed and
// the next one to fullscreen, and the setting changes along with the window.
TEST_F(ConfigTest, FullscreenToggleKeySwitchesTheMode) {
    start();
    config->set_value("video", "visual_mode", "borderless");
    eng::Input::get().parse_input_event(eng::InputEventKey::make(eng::KEY_F1 + 10, true));
    EXPECT_EQ(config->get_value("video", "visual_mode"), eng::Value("windowed"));
    eng::Input::get().parse_input_event(eng::InputEventKey::make(eng::KEY_F1 + 10, true, true)); // repeats count
    EXPECT_EQ(config->get_value("video", "visual_mode"), eng::Value("fullscreen"));
    // The key was pressed but never released, and the input state is shared, so it is cleared here
    // before another test runs.
    eng::Input::get().reset();
}

// An action may have several keys, and the setting owns only the first. Setting K and then J must
// leave J and Enter: if the new key were added and not swapped in, K would still be in the list.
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
    // Here -1 is mouse button 1. The number of events is the same before and after, so one event
    // was exchanged for another and the joypad bindings are still there.
    config->set_value("keyboard", "jump", -1);
    EXPECT_EQ(key_codes("jump"), (std::vector<int64_t>{-1}));
    EXPECT_EQ(eng::InputMap::get().get_action_list("jump").size(), before);
    // This action takes the stored number but keeps its built-in binding, F11, so a changed file
    // cannot take away the key that switches the window mode.
    config->set_value("keyboard", "fullscr_toggle", 65);
    EXPECT_EQ(config->get_value("keyboard", "fullscr_toggle"), eng::Value(65));
    EXPECT_EQ(key_codes("fullscr_toggle").front(), int64_t(eng::KEY_F1 + 10));
}

// Covers plain letters, special keys, keys with modifier bits, a keypad key and mouse buttons.
// Each code must come back the same from the file, from the action map and from the table of
// defaults.
TEST_F(ConfigTest, StoredKeyNumbersRoundTrip) {
    start();
    const int64_t codes[] = {32, 65, 88, eng::KEY_ESCAPE, eng::KEY_TAB, eng::KEY_ENTER, eng::KEY_LEFT, eng::KEY_DOWN,
                             eng::KEY_SHIFT, eng::KEY_ALT, 'A' | eng::KEY_MASK_SHIFT, 'S' | eng::KEY_MASK_CTRL,
                             eng::KEY_ENTER | eng::KEY_MASK_KPAD, -1, -2, -3, -5};
    // These numbers are pinned because they are stored in players' files. Enter is 16777221 and
    // the Control bit is 268435456; were either to change, a stored number would silently mean
    // another key.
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
                // The keyboard defaults are read from the live action map, so after the change the
                // table has to show the new code and no longer the original one.
                EXPECT_EQ(e.value, eng::Value(code));
            }
    }
}

// Every action that can be rebound needs both kinds of default: a number for the keyboard and a
// button name for the gamepad. An action added to the list without them fails here by name.
TEST_F(ConfigTest, EveryListedActionHasDefaults) {
    start();
    for (const std::string& a : rebindable_actions()) {
        EXPECT_TRUE(config->get_value("keyboard", a).is_num()) << a;
        EXPECT_TRUE(config->get_value("gamepad", a).is_string()) << a;
    }
    // These actions are checked in the action map itself and not through a setting. The line after
    // it pins the order of the controller section, which must begin with dpup.
    for (const char* a : {"ui_b", "fullscr_toggle", "ui_joy_up", "r_joy_right"}) EXPECT_TRUE(eng::InputMap::get().has_action(a)) << a;
    EXPECT_EQ(config->get_section_keys("controller").front(), "dpup");
}

} // namespace
} // namespace qv
