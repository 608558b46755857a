/*
 * Keeps the binding tables and turns them into input events for the engine's action map or into
 * values in the settings. Installation writes the defaults straight into the map, translating
 * button names to joypad codes and codes to events. The keyboard writers only store settings,
 * while the gamepad reset also strips joypad events from the map and asks Gamepad for a refresh on
 * the next frame. The tables are joined by action name, so a name must be spelled the same in each
 * of them.
 */
#include "src/autoload/game_actions.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/log.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/keys.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/notification.hpp"

namespace qv {

namespace {

using namespace eng;

// Installation walks this table and looks up the others by name, so a key or button listed
// elsewhere for an action missing here never reaches the action map.
const std::vector<RebindableAction> REBINDABLE = {
    {"ui_start", "ACTION_UI_START"},
    {"ui_select", "ACTION_UI_SELECT"},
    {"ui_accept", "ACTION_UI_ACCEPT"},
    {"ui_cancel", "ACTION_UI_CANCEL"},
    {"ui_up", "ACTION_UI_UP"},
    {"ui_down", "ACTION_UI_DOWN"},
    {"ui_left", "ACTION_UI_LEFT"},
    {"ui_right", "ACTION_UI_RIGHT"},
    {"ui_focus_prev", "ACTION_UI_FOCUS_PREV"},
    {"ui_focus_next", "ACTION_UI_FOCUS_NEXT"},
    {"jump", "ACTION_JUMP"},
    {"quickmenu", "ACTION_QUICKMENU"},
    {"attack", "ACTION_ATTACK"},
    {"circuit", "ACTION_CIRCUIT"},
    {"backdash", "ACTION_BACKDASH"},
};

// Bindings name a button from the first column; the second is what parse_joy_code reads, "b" for a
// button index and "a" for an axis index.
const std::vector<ControllerButton> CONTROLLER = {
    {"dpup", "b12"},       {"dpdown", "b13"},      {"dpleft", "b14"},      {"dpright", "b15"},
    {"y", "b3"},           {"a", "b0"},            {"b", "b1"},            {"x", "b2"},
    {"back", "b10"},       {"start", "b11"},       {"leftshoulder", "b4"}, {"rightshoulder", "b5"},
    {"lefttrigger", "a6"}, {"righttrigger", "a7"}, {"leftstick", "b8"},    {"rightstick", "b9"},
    {"lefty", "a1"},       {"leftx", "a0"},        {"righty", "a3"},       {"rightx", "a2"},
};

// The vertical axes are negative upwards, so the up actions take -1 and the down actions +1.
const std::vector<StickAction> STICKS = {
    {"ui_joy_up", "lefty", -1},   {"ui_joy_down", "lefty", 1},  {"ui_joy_left", "leftx", -1},
    {"ui_joy_right", "leftx", 1}, {"r_joy_up", "righty", -1},   {"r_joy_down", "righty", 1},
    {"r_joy_left", "rightx", -1}, {"r_joy_right", "rightx", 1},
};

// Accept and cancel are the only bindings a build changes.
const std::vector<GamepadBinding> GAMEPAD_DEFAULTS = {
    {"ui_accept", "a"},
    {"ui_cancel", "b"},
    {"ui_select", "back"},
    {"ui_start", "start"},
    {"ui_focus_next", "rightshoulder"},
    {"ui_focus_prev", "leftshoulder"},
    {"ui_left", "dpleft"},
    {"ui_right", "dpright"},
    {"ui_up", "dpup"},
    {"ui_down", "dpdown"},
    {"jump", "a"},
    {"backdash", "leftshoulder"},
    {"attack", "x"},
    {"circuit", "rightshoulder"},
    {"quickmenu", "b"},
};

// Works as a filter as well as an order: gamepad_reset_bindings drops a default whose action is
// not listed here.
const char* const GAMEPAD_RESET_ORDER[] = {
    "attack",   "backdash", "circuit",       "jump",          "quickmenu", "ui_down",   "ui_up",     "ui_left",
    "ui_right", "ui_focus_next", "ui_focus_prev", "ui_start", "ui_select", "ui_accept", "ui_cancel",
};

// Mouse buttons are stored negated so that one signed number can hold either a key or a button;
// key_or_mouse reverses this.
constexpr int64_t MOUSE_LEFT = -MOUSE_BUTTON_LEFT;
constexpr int64_t MOUSE_RIGHT = -MOUSE_BUTTON_RIGHT;

// Menu and play actions may share a key: X is both jump and ui_accept, C both attack and
// ui_cancel.
const std::vector<KeyBinding> ARROW_KEYS = {
    {"ui_select", KEY_SHIFT},    {"ui_focus_next", KEY_SPACE}, {"ui_accept", 'X'}, {"ui_start", KEY_ENTER},
    {"ui_left", KEY_LEFT},       {"ui_cancel", 'C'},           {"ui_up", KEY_UP},  {"ui_right", KEY_RIGHT},
    {"ui_focus_prev", 'Z'},      {"ui_down", KEY_DOWN},        {"jump", 'X'},      {"attack", 'C'},
    {"circuit", KEY_SPACE},      {"backdash", 'Z'},            {"quickmenu", 'F'},
};

const std::vector<KeyBinding> KEYS_AND_MOUSE = {
    {"ui_select", 'M'},          {"ui_focus_next", 'E'},       {"ui_accept", KEY_SPACE}, {"ui_start", KEY_TAB},
    {"ui_left", 'A'},            {"ui_cancel", MOUSE_RIGHT},   {"ui_up", 'W'},           {"ui_right", 'D'},
    {"ui_focus_prev", 'Q'},      {"ui_down", 'S'},             {"jump", KEY_SPACE},      {"attack", MOUSE_LEFT},
    {"circuit", MOUSE_RIGHT},    {"backdash", KEY_SHIFT},      {"quickmenu", 'F'},
};

// Keys the action map adds after the stored one; the settings never overwrite them.
const std::pair<const char*, uint32_t> SECOND_KEYS[] = {
    {"ui_accept", KEY_ENTER},
    {"ui_cancel", KEY_BACKSPACE},
    {"ui_start", KEY_ESCAPE},
};

// An unknown name gives an empty string rather than null. is_controller_button tests for that, and
// parse_joy_code rejects it, so such a binding adds no event.
const char* default_code(std::string_view button) {
    for (const ControllerButton& c : CONTROLLER)
        if (button == c.name) return c.code;
    return "";
}

// The sign picks the device: zero and above is a key code, below zero is a mouse button whose sign
// is flipped back.
Ref<InputEvent> key_or_mouse(int64_t code) {
    Ref<InputEvent> e;
    if (code >= 0) e = InputEventKey::make(uint32_t(code), true);
    else e = InputEventMouseButton::make(int(-code), true);
    e->set_device(InputEvent::DEVICE_ALL);
    return e;
}

void add_joypad(const StringName& action, std::string_view code, double direction) {
    if (Ref<InputEvent> e = joypad_event_for_code(code, direction); e.is_valid()) InputMap::get().action_add_event(action, e);
}

// Without a live Config the value is dropped silently.
void store(const char* section, const std::string& key, const Value& value) {
    if (Config* config = Config::singleton()) config->set_value(section, key, value);
}

void announce_reset() {
    // Both singletons can exist before they join the scene tree, so being in the tree is checked
    // as well as being non-null.
    if (Notification* n = Notification::singleton(); n && n->is_inside_tree()) n->show_notif(tr("CONF_BY_DEFAULT_DONE"));
    if (Audio* audio = Audio::singleton(); audio && audio->is_inside_tree()) audio->play_sfx("ui_success");
}

} // namespace

const std::vector<RebindableAction>& rebindable_action_table() { return REBINDABLE; }

const std::vector<std::string>& rebindable_actions() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const RebindableAction& a : REBINDABLE) out.emplace_back(a.action);
        return out;
    }();
    return list;
}

bool is_rebindable_action(std::string_view action) {
    return std::any_of(REBINDABLE.begin(), REBINDABLE.end(), [&](const RebindableAction& a) { return action == a.action; });
}

std::string action_caption(std::string_view action) {
    for (const RebindableAction& a : REBINDABLE)
        if (action == a.action) return a.caption;
    // Actions outside the table still get a key: "ui_b" gives "ACTION_UI_B". The cast to unsigned
    // char is needed because toupper is undefined for negative values.
    std::string out = "ACTION_";
    for (char c : action) out += char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

const std::vector<ControllerButton>& controller_buttons() { return CONTROLLER; }

bool is_controller_button(std::string_view name) { return *default_code(name) != '\0'; }

bool is_stick_axis(std::string_view name) {
    return name == "leftx" || name == "lefty" || name == "rightx" || name == "righty";
}

const std::vector<StickAction>& stick_actions() { return STICKS; }

std::vector<GamepadBinding> default_gamepad_bindings() {
    const bool swap = Features::check("switch");
    std::vector<GamepadBinding> out = GAMEPAD_DEFAULTS;
    // The swap goes by action, not by button, so jump stays on "a" and quickmenu on "b" in every
    // build.
    for (GamepadBinding& b : out) {
        if (swap && std::string_view(b.action) == "ui_accept") b.button = "b";
        else if (swap && std::string_view(b.action) == "ui_cancel") b.button = "a";
    }
    return out;
}

// Sorts by scanning the defaults once for each name in the reset order: "attack" comes out first
// although it is thirteenth in the defaults.
std::vector<GamepadBinding> gamepad_reset_bindings() {
    const std::vector<GamepadBinding> defaults = default_gamepad_bindings();
    std::vector<GamepadBinding> out;
    for (const char* action : GAMEPAD_RESET_ORDER)
        for (const GamepadBinding& b : defaults)
            if (std::string_view(b.action) == action) out.push_back(b);
    return out;
}

const std::vector<KeyBinding>& keyboard_preset(KeyboardPreset preset) {
    return preset == KeyboardPreset::ARROW_KEYS ? ARROW_KEYS : KEYS_AND_MOUSE;
}

bool parse_joy_code(std::string_view code, char& kind, int& index) {
    if (code.size() < 2 || (code[0] != 'b' && code[0] != 'a')) return false;
    // The number must run to the end of the text: "b12" gives 'b' and 12, "b1x" stops at the x and
    // fails, "a-1" fails as negative. On failure index may already have been changed, while kind
    // is set only on success.
    auto [p, ec] = std::from_chars(code.data() + 1, code.data() + code.size(), index);
    if (ec != std::errc() || p != code.data() + code.size() || index < 0) return false;
    kind = code[0];
    return true;
}

Ref<InputEvent> joypad_event_for_code(std::string_view code, double direction) {
    char kind = 0;
    int index = 0;
    if (!parse_joy_code(code, kind, index)) return {};
    // The direction matters only for axis codes; a button ignores it.
    if (kind == 'b') return InputEventJoypadButton::make(index, true, InputEvent::DEVICE_ALL);
    return InputEventJoypadMotion::make(index, direction, InputEvent::DEVICE_ALL);
}

void install_game_actions() {
    InputMap& map = InputMap::get();
    // Erasing first discards any events the action already had, so those added afterwards are its
    // only ones and their order is known.
    auto fresh = [&](const StringName& name) {
        map.erase_action(name);
        map.add_action(name);
    };
    const std::vector<GamepadBinding> pad = default_gamepad_bindings();
    // Stored key first, then the second key, then the joypad control: ui_accept gets X, Enter and
    // the button "a", or "b" on switch.
    for (const RebindableAction& a : REBINDABLE) {
        const StringName name(a.action);
        fresh(name);
        for (const KeyBinding& k : ARROW_KEYS)
            if (std::string_view(k.action) == a.action) map.action_add_event(name, key_or_mouse(k.code));
        for (const auto& [action, key] : SECOND_KEYS)
            if (std::string_view(action) == a.action) map.action_add_event(name, key_or_mouse(key));
        for (const GamepadBinding& b : pad)
            if (std::string_view(b.action) == a.action) add_joypad(name, default_code(b.button), 1.0);
    }
    // Held to open the quick menu; not among the bindings the settings keep.
    fresh("ui_b");
    map.action_add_event("ui_b", key_or_mouse('V'));
    // Fixed to "b" and not taken from the build's defaults, so it does not follow ui_cancel to "a"
    // on switch.
    add_joypad("ui_b", default_code("b"), 1.0);
    fresh("fullscr_toggle");
    map.action_add_event("fullscr_toggle", key_or_mouse(KEY_F1 + 10));
    map.action_add_event("fullscr_toggle", key_or_mouse(KEY_ENTER | KEY_MASK_ALT));
    for (const StickAction& s : STICKS) {
        fresh(s.action);
        // Two actions share each axis and differ only in sign: ui_joy_left and ui_joy_right both
        // read "a0", with -1 and +1.
        add_joypad(s.action, default_code(s.axis_name), double(s.direction));
    }
}

void write_keyboard_preset(KeyboardPreset preset) {
    for (const KeyBinding& k : keyboard_preset(preset)) store("keyboard", k.action, k.code);
}

void reset_keyboard_bindings() {
    announce_reset();
    write_keyboard_preset(KeyboardPreset::ARROW_KEYS);
}

void reset_gamepad_bindings() {
    announce_reset();
    store("gamepad", "vibration", true);
    store("gamepad", "joystick_enabled", true);
    // Only what the rebuild binds again loses its joypad controls; the quick menu's own button
    // and the dialogue player's actions keep theirs.
    InputMap& map = InputMap::get();
    // Actions not in the map are skipped, so the reset also runs when some were never installed.
    // Only joypad events go; the keyboard and mouse bindings stay.
    for (const std::string& action : rebindable_actions())
        if (map.has_action(action)) map.action_erase_joypad_events(action);
    for (const StickAction& s : STICKS)
        if (map.has_action(s.action)) map.action_erase_joypad_events(s.action);
    // Button names are stored here, not joypad codes, and already carry the switch swap of accept
    // and cancel.
    for (const GamepadBinding& b : gamepad_reset_bindings()) store("gamepad", b.action, b.button);
    // Requested last, once the new bindings are stored. Without a Gamepad the settings are still
    // written, but no refresh is asked for.
    if (Gamepad* gamepad = Gamepad::singleton()) gamepad->refresh_mapping_next_frame();
}

} // namespace qv
