/*
 * Loads the game's settings from a file, repairs them against a table of typed defaults with
 * limits, and pushes them into the window, audio buses, action map and translations. init_config
 * picks and opens the file, then check_file repairs it, adds missing defaults, applies the
 * settings and saves, so the two must run in that order. Afterwards set_value converts, stores,
 * saves, applies and announces one change. The file contents live in _file, while _file_open
 * decides whether changes are saved or last only for the run. Static readers go through g_config
 * and return their fallback when no instance exists.
 */
#include "src/autoload/config.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_server.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/keys.hpp"
#include "engine/io/file_access.hpp"
#include "engine/platform/os.hpp"
#include "engine/platform/store_services.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/game_actions.hpp"
#include "src/autoload/notification.hpp"

namespace qv {

namespace {

// Limits of stored settings; past them a value means nothing to the game.
constexpr double FPS_MAX = 1000;              // frames per second (0 is no cap)
constexpr double ICON_FRAME_MAX = 99;         // frames of the prompt-icon sheet
constexpr double TOUCH_SIZE_MIN = 0.25;       // scale of the on-screen gamepad
constexpr double TOUCH_SIZE_MAX = 4.0;
constexpr double TOUCH_OFFSET_MAX = 1000;     // px from a touch button's anchor, either way
constexpr double KEY_CODE_MAX = (1 << 30) - 1; // a key with every modifier and the keypad bit
constexpr double MOUSE_INDEX_MAX = eng::MOUSE_BUTTON_XBUTTON2;
constexpr size_t LOCALE_LENGTH_MAX = 16;      // "pt_BR", "zh_Hant_TW"
constexpr size_t SHOWN_VALUE_MAX = 40;        // characters of a refused value in its warning

// Points at the first Config constructed and owns nothing; a later instance does not take its
// place, and the registered one clears it when destroyed.
Config* g_config = nullptr;

// Both ends are inclusive. accepts applies them to ints and reals, and to x and y separately for a
// vector.
Config::Limits range(double lo, double hi) {
    Config::Limits l;
    l.min = lo;
    l.max = hi;
    return l;
}

// A non-empty list settles the matter in accepts: the text must equal one of these exactly, and
// text_ok is not consulted.
Config::Limits one_of(std::vector<std::string> texts) {
    Config::Limits l;
    l.texts = std::move(texts);
    return l;
}

// Takes a plain function pointer, so the test cannot capture state; it is asked only when the
// entry has no list of texts.
Config::Limits shaped(bool (*ok)(std::string_view)) {
    Config::Limits l;
    l.text_ok = ok;
    return l;
}

// Checks the form of a locale, not whether a translation for it exists: "pt_BR" passes, while
// "pt.BR" and an empty text do not. The cast to unsigned char matters because isalnum is undefined
// for negative char values.
bool locale_ok(std::string_view text) {
    if (text.empty() || text.size() > LOCALE_LENGTH_MAX) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// A joypad code of a control the platform can report.
bool joy_code_ok(std::string_view text) {
    // Kind 'b' is compared with the number of buttons and any other kind that parses with the
    // number of axes; the index is zero-based, so the limit itself is refused.
    char kind = 0;
    int index = -1;
    if (!parse_joy_code(text, kind, index)) return false;
    return index < (kind == 'b' ? int(eng::JOY_BUTTON_MAX) : int(eng::JOY_AXIS_MAX));
}

std::vector<std::string> controller_button_names() {
    std::vector<std::string> out;
    for (const ControllerButton& c : controller_buttons()) out.emplace_back(c.name);
    return out;
}

// The frame the icon editor chose for an action.
Config::Entry icon_choice_entry(const std::string& action) { return {"helper_btn_icon", action, 0, range(0, ICON_FRAME_MAX)}; }

// A value as a warning quotes it: short, and without the control characters a file may hold.
std::string shown(const eng::Value& v) {
    // Strings get quotes so a warning can tell the text "60" from the number 60. The opening quote
    // counts towards the 40 characters, and a text that is cut loses its closing quote to the
    // dots.
    std::string text = v.is_string() ? eng::cat('"', v.to_string(), '"') : v.to_string();
    if (text.size() > SHOWN_VALUE_MAX) text = text.substr(0, SHOWN_VALUE_MAX) + "...";
    // A line break in a stored value would otherwise split the log line.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

using Scheme = std::vector<std::pair<std::string, int>>;

// The frames of the prompt-icon sheet per controller button, in the order they are checked.
const std::vector<std::pair<std::string, Scheme>>& schemes() {
    // The position in this list is the column in frames, and the position in names is its row, so
    // a change to one array must be made in the others too. For example "start" is column 13,
    // which for "ps5_scheme" holds frame 55.
    static const char* const buttons[16] = {"a",        "b",        "back",          "dpdown",    "dpleft",    "dpright",
                                            "dpup",     "leftshoulder", "leftstick", "lefttrigger", "rightshoulder", "rightstick",
                                            "righttrigger", "start", "x",            "y"};
    static const int frames[8][16] = {
        {0, 1, 18, 65, 62, 64, 63, 6, 44, 8, 7, 45, 9, 19, 2, 3},         // xb
        {14, 15, 18, 65, 62, 64, 63, 20, 44, 22, 21, 45, 23, 19, 16, 17}, // xb2
        {10, 11, 54, 39, 36, 38, 37, 32, 47, 34, 33, 46, 35, 55, 12, 13}, // ps5
        {24, 25, 29, 39, 36, 38, 37, 32, 47, 34, 33, 46, 35, 28, 26, 27}, // ps4
        {24, 25, 30, 39, 36, 38, 37, 32, 47, 34, 33, 46, 35, 31, 26, 27}, // ps2
        {15, 14, 49, 65, 62, 64, 63, 40, 44, 42, 41, 45, 43, 48, 17, 16}, // sw
        {52, 51, 30, 39, 36, 38, 37, 32, 47, 34, 33, 46, 35, 31, 53, 50}, // generic
        {14, 15, 56, 65, 62, 64, 63, 32, 47, 34, 33, 46, 35, 57, 16, 17}, // deck
    };
    static const char* const names[8] = {"xb_scheme",  "xb2_scheme", "ps5_scheme",     "ps4_scheme",
                                         "ps2_scheme", "sw_scheme",  "generic_scheme", "deck_scheme"};
    // Built once, on the first call, and not changed afterwards, which is why prompt_scheme can
    // hand out pointers into it.
    static const std::vector<std::pair<std::string, Scheme>> table = [] {
        std::vector<std::pair<std::string, Scheme>> out;
        for (int s = 0; s < 8; ++s) {
            Scheme scheme;
            for (int b = 0; b < 16; ++b) scheme.emplace_back(buttons[b], frames[s][b]);
            out.emplace_back(names[s], std::move(scheme));
        }
        return out;
    }();
    return table;
}

// The store is asked about the device only once it is known to be running; without it the answer
// is false.
bool on_handheld() {
    eng::StoreServices& store = eng::store_services();
    return store.is_running() && store.is_on_handheld();
}

bool has(std::string_view f) { return Features::check(f); }

} // namespace

// Tries a whole number first, then a real, and each must use up the full text: "60" becomes an
// int, "0.5" and "1e3" become reals, and "12px" stays text. Digits too many for 64 bits fall
// through to a real. "inf" and "nan" do parse as reals, so the isfinite test is what keeps them as
// text.
eng::Value Config::number_from_text(const std::string& text) {
    if (text.empty()) return eng::Value(text);
    int64_t i = 0;
    const char* end = text.data() + text.size();
    if (auto [p, ec] = std::from_chars(text.data(), end, i); ec == std::errc() && p == end) return eng::Value(i);
    double d = 0;
    if (auto [p, ec] = std::from_chars(text.data(), end, d); ec == std::errc() && p == end && std::isfinite(d))
        return eng::Value(d);
    return eng::Value(text);
}

Config::Config() : _display(std::make_unique<DisplayTarget>()) {
    set_name("Config");
    if (!g_config) g_config = this;
}

// The comparison keeps a second instance from unregistering the first when it goes away.
Config::~Config() {
    if (g_config == this) g_config = nullptr;
}

void Config::bind_members(eng::ClassBinder<Config>& b) {
    b.property("joystick_enabled", &Config::joystick_enabled);
    b.property("vfx_level", &Config::vfx_level);
    b.property("icons_buttons", &Config::icons_buttons);
    b.property("camera_shake", &Config::camera_shake);
    b.property("gamepad_vibration", &Config::gamepad_vibration);
    b.method("get_value", &Config::_get_value_bound, {eng::Value()});
    b.method("set_value", &Config::set_value);
    b.method("is_initial_config_done", &Config::is_initial_config_done);
    b.signal("value_changed", {"section", "key", "value"});
    b.signal("file_is_ok");
    b.signal("setting_checked");
}

Config* Config::singleton() { return g_config; }

// Returns the stored value without testing its type or range; read_checked is the variant that
// tests both.
eng::Value Config::read(std::string_view section, std::string_view key, const eng::Value& fallback) {
    return g_config ? g_config->get_value(section, key, fallback) : fallback;
}

void Config::_ready() {
    // Inside the editor nothing else starts the store.
    if (has("editor")) {
        // check_file looks at _file_open, which init_config sets, so the order matters.
        init_config();
        check_file();
    }
}

void Config::_input(const eng::Ref<eng::InputEvent>& event) {
    if (!has("pc") || !eng::InputMap::get().has_action("fullscr_toggle")) return;
    if (!event->is_action_pressed("fullscr_toggle", true)) return;
    // Any mode other than "windowed", borderless included, switches to windowed, so toggling twice
    // from borderless ends in fullscreen. Going through set_value also saves the new mode and
    // emits value_changed.
    std::string mode = get_value("video", "visual_mode", "fullscreen").to_string();
    set_value("video", "visual_mode", mode == "windowed" ? "fullscreen" : "windowed");
}

// Chooses the path before opening, since handhelds keep a settings file of their own. Translations
// are loaded here so that they are present when check_file applies gameplay/lang.
void Config::init_config() {
    _path = on_handheld() ? HANDHELD_FILE_NAME : FILE_NAME;
    eng::TranslationServer::get().load_folder();
    _file_open = open_file(_path) == eng::Error::OK;
}

// An empty path means the current one. A missing file is created empty and an unparsable one is
// set aside and replaced, so in both cases the result is that of the save; other load errors are
// returned as they are. The result also goes into _last_error for check_file to report.
eng::Error Config::open_file(const std::string& path) {
    const std::string target = path.empty() ? _path : path;
    std::vector<std::string> dropped;
    eng::Error err = _file.load(target, &dropped);
    // Only such a section goes back to its defaults (check_file writes them); the others stay.
    for (const std::string& section : dropped)
        eng::log_warning(eng::cat("config: section \"", section, "\" of ", target,
                                  " is not a group of settings; it goes back to its defaults"));
    if (err == eng::Error::ERR_FILE_NOT_FOUND) {
        eng::log_debug("config: ERR_FILE_NOT_FOUND creating new configfile");
        _file.clear();
        if (target.rfind("user://", 0) == 0) eng::ensure_user_data_dir();
        err = _file.save(target);
    } else if (err == eng::Error::ERR_PARSE_ERROR) {
        // Keep what the player had beside the new file rather than writing over it, and never
        // over a copy kept from an earlier start.
        std::string text;
        // The raw text has to be read before the save below replaces the file, as it is what the
        // kept copy is made from.
        eng::read_file_text(target, text);
        std::string kept;
        eng::Error kept_err = eng::keep_broken_copy(target, text, &kept);
        eng::log_error(eng::cat("config: ", target, " is not a settings file; ",
                                kept_err == eng::Error::OK ? "kept as " + kept : std::string("no copy could be kept"),
                                ", starting with defaults"));
        _file.clear();
        // The broken file is overwritten only when its copy was kept. Otherwise the copy's error
        // is returned, init_config leaves _file_open false, and the run goes on in memory with the
        // player's file untouched.
        err = kept_err == eng::Error::OK ? _file.save(target) : kept_err;
    }
    _last_error = err;
    // _path moves only on success, so a failed open does not redirect later saves.
    if (err == eng::Error::OK) _path = target;
    return err;
}

// A newly created file lacks this key and check_file adds it, so the answer tells a first run
// apart only when asked before check_file.
bool Config::is_initial_config_done() const { return _file.has_section_key("video", "visual_mode"); }

std::string Config::lang_for_locale(std::string_view locale) {
    // Matches a whole language part, followed by nothing or by a separator: "es" and "es_MX" begin
    // with "es", but "est" does not. The comparison is case-sensitive.
    auto begins = [&](std::string_view lang) {
        return locale == lang || (locale.size() > lang.size() && locale.substr(0, lang.size()) == lang &&
                                  (locale[lang.size()] == '_' || locale[lang.size()] == '-'));
    };
    // Maps to the three languages handled here: "pt_PT" gives "pt_BR", and a locale that is
    // neither Spanish nor Portuguese gives "en".
    if (begins("es")) return "es";
    if (begins("pt")) return "pt_BR";
    return "en";
}

// The pointer refers to the static table, so the caller must not free it and may keep it. An
// unknown name gives null, which callers have to test.
const std::vector<std::pair<std::string, int>>* Config::prompt_scheme(std::string_view name) {
    for (const auto& [n, s] : schemes())
        if (n == name) return &s;
    return nullptr;
}

// Turns a player's choice into a name for prompt_scheme: "psb" gives "ps4_scheme", whose "a" is
// frame 24. An unknown choice gives an empty string, for which prompt_scheme returns null.
std::string Config::scheme_for_choice(std::string_view choice) {
    static const std::pair<const char*, const char*> map[] = {
        {"xbox", "xb_scheme"}, {"xbox2", "xb2_scheme"}, {"ps", "ps5_scheme"},   {"psb", "ps4_scheme"},
        {"psc", "ps2_scheme"}, {"switch", "sw_scheme"}, {"deck", "deck_scheme"}, {"generic", "generic_scheme"},
    };
    for (const auto& [c, s] : map)
        if (choice == c) return s;
    return "";
}

// The first match wins: console features come before the handheld query, and other platforms get
// the xb2 icons.
std::string Config::active_scheme_name() const {
    if (has("switch")) return "sw_scheme";
    if (has("ps")) return "ps5_scheme";
    if (on_handheld()) return "deck_scheme";
    return "xb2_scheme";
}

namespace {

// Whether a part of the defaults holding `sections` is wanted: all are when `only` is empty.
bool wanted(std::string_view only, std::initializer_list<std::string_view> sections) {
    if (only.empty()) return true;
    for (std::string_view s : sections)
        if (s == only) return true;
    return false;
}

// The defaults in check_file's order, a part at a time; with `only` set, just the parts that can
// hold that section (a setting's look-up builds only what it may find).
void add_default_entries(const Config& config, std::string_view only, std::vector<Config::Entry>& e) {
    using Entry = Config::Entry;
    const Config::Limits fraction = range(0, 1);
    // These five sections are built together, so asking for "audio" also yields the video entries;
    // find_entry therefore still compares the section of each one.
    if (wanted(only, {"video", "gameplay", "difficulty", "misc", "audio"})) {
        const bool light = has("web") || has("mobile") || has("switch");
        const bool mobile = has("mobile");
        // The type of each default is part of the rule, since accepts requires it of stored
        // values: 60 makes fps an int, so 59.5 is refused, while 0.9 makes a volume a real, which
        // also takes a whole 1.
        const Entry fixed[] = {
            {"video", "visual_mode", "fullscreen", one_of({"windowed", "borderless", "fullscreen"})},
            {"video", "fps", 60, range(0, FPS_MAX)},
            {"video", "window_resolution", 1, range(-1, 3)},
            {"video", "filter", "none", one_of({"none", "filmgrain", "crt_curved", "crt_no_curve", "crt_simple"})},
            {"video", "vfx_level", light ? 1 : 2, range(0, 2)},
            {"video", "expand_screen", false},
            {"gameplay", "lang", Config::lang_for_locale(eng::OS::get().get_locale()), shaped(locale_ok)},
            {"gameplay", "icons_buttons", "keyboard", one_of({"keyboard", "gamepad"})},
            {"gameplay", "camera_shake", true},
            {"gameplay", "show_minimap", true},
            {"gameplay", "minimap_opacity", 0.7, fraction},
            {"gameplay", "player_afterimage", true},
            {"gameplay", "quickmenu_details", false},
            {"gameplay", "show_death_counter", false},
            {"gameplay", "low_health_alert", true},
            {"gameplay", "show_enemy_name", true},
            {"gameplay", "player_jump_floaty", mobile},
            {"difficulty", "unbreakable_will", true},
            {"difficulty", "dynamic_knockback", true},
            {"difficulty", "desperation_attack", true},
            {"difficulty", "enemyinforealtime", false},
            {"difficulty", "smolvoduvez_nodeath", false},
            {"misc", "jump_gravity_floaty", mobile},
            {"audio", "sfx", 0.9, fraction},
            {"audio", "bgm", 0.9, fraction},
            {"audio", "voice", 0.9, fraction},
        };
        e.insert(e.end(), std::begin(fixed), std::end(fixed));
    }
    if (wanted(only, {"keyboard"})) {
        // One default per action: the first key or mouse button of the action map.
        eng::InputMap& map = eng::InputMap::get();
        // Keys and mouse buttons share one number: a key is its code with modifiers, zero or
        // above, and a mouse button is its negated index, so button 2 is stored as -2.
        // _apply_keyboard decodes by the same sign.
        for (const eng::StringName& action : map.get_actions()) {
            eng::Ref<eng::InputEvent> ev = map.action_get_first_key_or_mouse_event(action);
            // Without a key or mouse button there is nothing to store, so such an action gets no
            // entry.
            if (ev.is_null()) continue;
            int64_t code = 0;
            if (auto* k = dynamic_cast<const eng::InputEventKey*>(ev.get())) code = k->get_scancode_with_modifiers();
            else if (auto* m = dynamic_cast<const eng::InputEventMouseButton*>(ev.get())) code = -int64_t(m->get_button_index());
            e.push_back({"keyboard", std::string(action), code, range(-MOUSE_INDEX_MAX, KEY_CODE_MAX)});
        }
    }
    if (wanted(only, {"controller"})) {
        for (const ControllerButton& c : controller_buttons()) e.push_back({"controller", c.name, c.code, shaped(joy_code_ok)});
        // Has no limits, so accepts takes any string for it.
        e.push_back({"controller", "mapping_string", ""});
    }
    if (wanted(only, {"gamepad"})) {
        // The gamepad section is added in two steps: these switches here, and the bindings after
        // the icon frames. A look-up for "gamepad" passes through both.
        e.push_back({"gamepad", "vibration", true});
        e.push_back({"gamepad", "joystick_enabled", true});
    }
    if (wanted(only, {"controller_helper"}))
        if (const auto* scheme = Config::prompt_scheme(config.active_scheme_name()))
            for (const auto& [button, frame] : *scheme) e.push_back({"controller_helper", button, frame, range(0, ICON_FRAME_MAX)});
    if (wanted(only, {"gamepad"})) {
        // A binding stores the name of a controller button, so the allowed texts are the names
        // from controller_buttons, the same list that supplies the controller section's keys.
        const Config::Limits button = one_of(controller_button_names());
        for (const GamepadBinding& b : default_gamepad_bindings()) e.push_back({"gamepad", b.action, b.button, button});
    }
    if (wanted(only, {"touch_screen_btn"})) {
        e.push_back({"touch_screen_btn", "opacity", 0.6, fraction});
        e.push_back({"touch_screen_btn", "size", 1.3, range(TOUCH_SIZE_MIN, TOUCH_SIZE_MAX)});
        for (const auto& [k, v] : Config::default_virtualpad_positions())
            e.push_back({"touch_screen_btn", k, v, range(-TOUCH_OFFSET_MAX, TOUCH_OFFSET_MAX)});
    }
}

} // namespace

// Rebuilt on each call from the current features, system locale and action map, so the keyboard
// part follows the bindings in the map at that moment.
std::vector<Config::Entry> Config::default_entries() const {
    std::vector<Entry> e;
    add_default_entries(*this, {}, e);
    return e;
}

const std::vector<std::pair<std::string, eng::Vector2>>& Config::default_virtualpad_positions() {
    static const std::vector<std::pair<std::string, eng::Vector2>> pads = {
        {"Start", {4, -113}}, {"Select", {51, -113}}, {"Dpad", {50, -9}}, {"B", {-17, -104}},
        {"A", {-5, -29}},     {"L", {-40, -54}},      {"X", {-45, -11}},  {"X2", {-22.308, 8.462}},
        {"R", {-3, -71}},     {"C", {-102, 4}},
    };
    return pads;
}

// check_file adds these when they are missing, but does not pass them to apply_setting or emit
// setting_checked for them.
std::vector<Config::Entry> Config::quiet_default_entries() const {
    return {
        {"touch_screen_btn", "visible", has("mobile")},
        {"touch_screen_btn", "always_visible", false},
        {"touch_screen_btn", "joystick", true},
        {"touch_screen_btn", "joystick_dinamic", false},
    };
}

// These are checked when the file has them, but check_file does not add them when they are absent.
std::vector<Config::Entry> Config::checked_only_entries() {
    return {
        {"video", "screen_scaling", false},
        {"video", "aditional_glow", false},
        {"misc", "firstrun", false},
        {"misc", "controller_mapped_first_time", false},
        {"misc", "firsttime_created_savegame", false},
    };
}

// The type of the entry's default decides the test; the value is not converted. With the fps
// entry, 144 passes, 1001 is out of range and the text "60" has the wrong type. Types without a
// case of their own, such as bool, need only the same type.
bool Config::accepts(const Entry& entry, const eng::Value& value) {
    const Limits& l = entry.limits;
    auto in_range = [&l](double x) { return std::isfinite(x) && x >= l.min && x <= l.max; };
    switch (entry.value.type()) {
    case eng::ValueType::INT: return value.type() == eng::ValueType::INT && in_range(double(value.to_int()));
    // Whole numbers read back as ints.
    case eng::ValueType::REAL: return value.is_num() && in_range(value.to_real());
    case eng::ValueType::VECTOR2:
        return value.type() == eng::ValueType::VECTOR2 && in_range(value.to_vector2().x) && in_range(value.to_vector2().y);
    case eng::ValueType::STRING: {
        const std::string* text = value.as_string();
        if (!text) return false;
        // An exact list comes first, then the shape test; an entry with neither takes any string.
        if (!l.texts.empty()) return std::find(l.texts.begin(), l.texts.end(), *text) != l.texts.end();
        return !l.text_ok || l.text_ok(*text);
    }
    default: return value.type() == entry.value.type();
    }
}

// Replaces refused values in `file` only, without saving or applying them, and returns how many it
// replaced. Missing keys are skipped, because adding them is check_file's work.
size_t Config::repair(eng::ConfigFile& file) const {
    size_t replaced = 0;
    auto check = [&](const Entry& entry) {
        if (!file.has_section_key(entry.section, entry.key)) return;
        const eng::Value stored = file.get_value(entry.section, entry.key);
        if (accepts(entry, stored)) return;
        eng::log_warning(eng::cat("config: ", entry.section, "/", entry.key, " = ", shown(stored),
                                  " is not a valid setting; using the default ", shown(entry.value)));
        file.set_value(entry.section, entry.key, entry.value);
        ++replaced;
    };
    for (const Entry& entry : default_entries()) check(entry);
    for (const Entry& entry : quiet_default_entries()) check(entry);
    for (const Entry& entry : checked_only_entries()) check(entry);
    // The keys here are action names that no default table lists, so they are taken from the file
    // itself.
    for (const std::string& action : file.get_section_keys("helper_btn_icon")) check(icon_choice_entry(action));
    return replaced;
}

// Gives the type and limits a stored key must meet, or nothing when no table knows the key;
// read_checked then falls back on the caller's type.
std::optional<Config::Entry> Config::find_entry(std::string_view section, std::string_view key) const {
    // Any key of these holds a frame of the icon sheet.
    if (section == "helper_btn_icon" || section == "controller_helper") {
        Entry entry = icon_choice_entry(std::string(key));
        // icon_choice_entry fills in "helper_btn_icon", which would be wrong for a
        // controller_helper key.
        entry.section = section;
        return entry;
    }
    // Each table is built only when the ones before it lack the key (reads come often).
    auto match = [&](std::vector<Entry>&& list) -> std::optional<Entry> {
        for (Entry& entry : list)
            if (entry.section == section && entry.key == key) return std::move(entry);
        return std::nullopt;
    };
    std::vector<Entry> defaults;
    add_default_entries(*this, section, defaults);
    if (std::optional<Entry> entry = match(std::move(defaults))) return entry;
    if (std::optional<Entry> entry = match(quiet_default_entries())) return entry;
    return match(checked_only_entries());
}

// Like read, but a stored value that fails its entry's test gives the fallback too. The file is
// left as it is, and the fallback itself is not tested.
eng::Value Config::read_checked(std::string_view section, std::string_view key, const eng::Value& fallback) {
    if (!g_config || !g_config->_file.has_section_key(section, key)) return fallback;
    const eng::Value stored = g_config->get_value(section, key);
    std::optional<Entry> entry = g_config->find_entry(section, key);
    // A setting the table does not know needs the caller's type.
    if (!entry) entry = Entry{std::string(section), std::string(key), fallback};
    if (accepts(*entry, stored)) return stored;
    eng::log_debug(eng::cat("config: ", section, "/", key, " = ", shown(stored), " is not a valid setting; reading ",
                            shown(fallback), " instead"));
    return fallback;
}

// A coroutine: on a console build with a file it pauses for each default it adds, so it can return
// to the caller before the settings are all applied. file_is_ok marks the point where they are,
// and is emitted with or without a file.
eng::Task Config::check_file() {
    const bool console = has("console");
    const bool memory_only = !_file_open;
    if (memory_only) {
        // Waiting for a file that will never open would hold start-up for ever: go on in memory.
        eng::log_error(eng::cat("config: cannot open or create ", _path, " (error ", int(_last_error), ")"));
        _notify(NOT_SAVED_NOTICE);
    }
    // A value the game cannot use goes back to its default; the other values stay as they are.
    repair(_file);
    // The list is built once, before the first setting is applied. That matters for the keyboard,
    // whose defaults are read from the action map that apply_setting changes inside this loop.
    for (const Entry& entry : default_entries()) {
        if (!_file.has_section_key(entry.section, entry.key)) {
            _file.set_value(entry.section, entry.key, entry.value);
            if (console && !memory_only) co_await eng::wait(0.1);
        }
        // Reads the value back, so a stored setting and a default just added are applied the same
        // way.
        apply_setting(entry.section, entry.key, _file.get_value(entry.section, entry.key));
        emit_signal("setting_checked");
    }
    for (const Entry& entry : quiet_default_entries())
        if (!_file.has_section_key(entry.section, entry.key)) _file.set_value(entry.section, entry.key, entry.value);
    if (memory_only) {
        // A run without a file must not report OK, even when no open attempt left an error behind.
        _check_result = _last_error == eng::Error::OK ? eng::Error::ERR_FILE_CANT_OPEN : _last_error;
        emit_signal("file_is_ok");
        co_return;
    }
    // Sent before the save, so it says that the settings are ready in memory; whether they reached
    // the file is in _check_result.
    emit_signal("file_is_ok");
    _check_result = write_file();
}

eng::Value Config::get_value(std::string_view section, std::string_view key, const eng::Value& fallback) const {
    return _file.get_value(section, key, fallback);
}

std::vector<std::string> Config::get_section_keys(std::string_view section) const {
    return _file.get_section_keys(section);
}

// Saves the whole of _file, not one setting. With _write_blocked set it reports a failed write and
// leaves the disk alone.
eng::Error Config::write_file() {
    eng::Error err = _write_blocked ? eng::Error::ERR_FILE_CANT_WRITE : _file.save(_path);
    if (err != eng::Error::OK) eng::log_debug(eng::cat("config: error saving configfile: ", int(err)));
    return err;
}

// Volumes arrive as percentages and are stored as fractions: the text "80" becomes the number 80,
// then 0.8. get_value returns that 0.8, so a caller has to multiply by 100 before handing it back.
// Text is converted first because the division applies only to numbers.
void Config::set_value(const std::string& section, const std::string& key, eng::Value value) {
    if (value.is_string()) value = number_from_text(value.to_string());
    if (section == "audio" && (key == "sfx" || key == "bgm" || key == "voice") && value.is_num())
        value = eng::Value(value.to_real() / 100.0);
    _file.set_value(section, key, value);
    // Without a file the settings live in memory: they still take effect for this run.
    if (_file_open && write_file() != eng::Error::OK) return;
    apply_setting(section, key, value);
    emit_signal("value_changed", section, key, value);
}

// Takes ownership. Null restores a plain DisplayTarget, so _display can be used without a null
// test.
void Config::set_display(std::unique_ptr<DisplayTarget> display) {
    _display = display ? std::move(display) : std::make_unique<DisplayTarget>();
}

// Puts a value in its stored form into effect, so volumes are fractions here. It neither stores
// nor saves, and a section or key without a branch has no effect.
void Config::apply_setting(std::string_view section, std::string_view key, const eng::Value& value) {
    if (section == "video") {
        if (key == "visual_mode") {
            // An unknown mode leaves the window as it is.
            const std::string mode = value.to_string();
            if (mode == "windowed") _display->set_mode(eng::WindowMode::WINDOWED);
            else if (mode == "borderless") _display->set_mode(eng::WindowMode::BORDERLESS);
            else if (mode == "fullscreen") _display->set_mode(eng::WindowMode::FULLSCREEN);
        } else if (key == "expand_screen") {
            _display->set_expand_aspect(value.to_bool());
        } else if (key == "fps") {
            const int fps = int(value.to_int());
            eng::Engine::get().set_target_fps(fps);
            _display->set_max_fps(fps);
        } else if (key == "vfx_level") {
            vfx_level = int(value.to_int());
        } else if (key == "window_resolution") {
            // -1 takes the full screen size, and 0 to 3 give four down to one times 341x192, so 1
            // is 1023x576. Other values keep the current size.
            const eng::Vector2 screen = _display->get_screen_size();
            if (value.is_num()) {
                const int64_t r = value.to_int();
                if (r == -1) _display->set_size(screen);
                else if (r >= 0 && r <= 3) _display->set_size(eng::Vector2(341.0 * (4 - r), 192.0 * (4 - r)));
            }
            // The size is read back after the change so that the window is centred by its actual
            // size. On a 1920x1080 screen a 1023x576 window goes to (448, 252), with 448.5 rounded
            // down.
            const eng::Vector2 size = _display->get_size();
            _display->set_position(eng::Vector2(std::floor((screen.x - size.x) / 2), std::floor((screen.y - size.y) / 2)));
        }
    } else if (section == "audio") {
        // A key other than these three gives null, and nothing is set.
        const char* bus = key == "sfx" ? "Effects" : key == "bgm" ? "Music" : key == "voice" ? "Voice" : nullptr;
        if (bus && value.is_num()) {
            eng::AudioServer& audio = eng::AudioServer::get();
            const double fraction = value.to_real();
            // Converts a fraction to decibels: 1 is 0 dB and 0.5 about -6 dB. Zero has no finite
            // logarithm, so it and anything below it become minus infinity, which is silence.
            audio.set_bus_volume_db(audio.get_bus_index(bus), fraction > 0 ? 20.0 * std::log10(fraction) : -INFINITY);
        }
    } else if (section == "keyboard") {
        _apply_keyboard(key, value);
    } else if (section == "gamepad") {
        // Only the two switches act here; the button bindings of this section are stored but have
        // no branch.
        if (key == "joystick_enabled") joystick_enabled = value.to_bool();
        else if (key == "vibration") gamepad_vibration = value.to_bool();
    } else if (section == "gameplay") {
        if (key == "lang") eng::TranslationServer::get().set_locale(value.to_string());
        else if (key == "icons_buttons") icons_buttons = value.to_string();
        else if (key == "camera_shake") camera_shake = value.to_bool();
    }
}

// Swaps one stored binding into the action map. The fullscreen toggle keeps its built-in key, and
// unknown actions and values that are not numbers are ignored.
void Config::_apply_keyboard(std::string_view action_name, const eng::Value& value) {
    eng::StringName action{std::string(action_name)};
    eng::InputMap& map = eng::InputMap::get();
    if (action_name == "fullscr_toggle" || !map.has_action(action) || !value.is_num()) return;
    eng::Ref<eng::InputEvent> replacement;
    // The sign tells the kinds apart: zero and above is a key code with its modifiers, below zero
    // a mouse button, so -2 becomes button 2.
    const int64_t code = value.to_int();
    if (code >= 0) replacement = eng::InputEventKey::make(uint32_t(code), true);
    else replacement = eng::InputEventMouseButton::make(int(-code), true);
    replacement->set_device(eng::InputEvent::DEVICE_ALL);
    // Only the first key or mouse button is the stored binding; the others keep their places.
    std::vector<eng::Ref<eng::InputEvent>> events = map.get_action_list(action);
    bool replaced = false;
    for (eng::Ref<eng::InputEvent>& ev : events) {
        if (dynamic_cast<const eng::InputEventKey*>(ev.get()) || dynamic_cast<const eng::InputEventMouseButton*>(ev.get())) {
            ev = replacement;
            replaced = true;
            break;
        }
    }
    // An action with neither a key nor a mouse button has no place for the binding, so its events
    // stay untouched.
    if (!replaced) return;
    // The list is erased and added again in order, which keeps the new binding in the old one's
    // position. If the new key was already a later event of the action, the test in the loop adds
    // it only once.
    map.action_erase_events(action);
    for (const eng::Ref<eng::InputEvent>& ev : events)
        if (!map.action_has_event(action, ev)) map.action_add_event(action, ev);
}

// Outside the tree, or with no Notification instance, the text goes to the log so that the message
// is not lost.
void Config::_notify(const std::string& text) {
    Notification* notif = is_inside_tree() ? Notification::singleton() : nullptr;
    if (notif) notif->show_notif(text, 4.0);
    else eng::log_warning(text);
}

ENG_REGISTER_CLASS(Config);

} // namespace qv
