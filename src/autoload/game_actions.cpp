#include "src/autoload/game_actions.hpp"

#include <cstdint>
#include <variant>

#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/keys.hpp"

namespace qv {

namespace {

struct Key {
    uint32_t code;
};
struct Mouse {
    int button;
};
struct JoyButton {
    int button;
};
struct JoyAxis {
    int axis;
    double direction;
};
using Binding = std::variant<Key, Mouse, JoyButton, JoyAxis>;

struct ActionDefaults {
    const char* name;
    std::vector<Binding> bindings;
};

// The keyboard side is the arrow-keys layout; a second key is a convenience the settings file
// never overwrites (only the first key or mouse button of an action is stored).
const std::vector<ActionDefaults>& defaults() {
    using namespace eng;
    static const std::vector<ActionDefaults> table = {
        {"ui_accept", {Key{'X'}, Key{KEY_ENTER}, JoyButton{JOY_BUTTON_A}}},
        {"ui_cancel", {Key{'C'}, Key{KEY_BACKSPACE}, JoyButton{JOY_BUTTON_B}}},
        {"ui_select", {Key{KEY_SHIFT}, JoyButton{JOY_BUTTON_BACK}}},
        {"ui_start", {Key{KEY_ENTER}, Key{KEY_ESCAPE}, JoyButton{JOY_BUTTON_START}}},
        {"ui_focus_next", {Key{KEY_SPACE}, JoyButton{JOY_BUTTON_RIGHT_SHOULDER}}},
        {"ui_focus_prev", {Key{'Z'}, JoyButton{JOY_BUTTON_LEFT_SHOULDER}}},
        {"ui_left", {Key{KEY_LEFT}, JoyButton{JOY_BUTTON_DPAD_LEFT}}},
        {"ui_right", {Key{KEY_RIGHT}, JoyButton{JOY_BUTTON_DPAD_RIGHT}}},
        {"ui_up", {Key{KEY_UP}, JoyButton{JOY_BUTTON_DPAD_UP}}},
        {"ui_down", {Key{KEY_DOWN}, JoyButton{JOY_BUTTON_DPAD_DOWN}}},
        {"ui_b", {Key{'V'}, JoyButton{JOY_BUTTON_B}}},
        {"jump", {Key{'X'}, JoyButton{JOY_BUTTON_A}}},
        {"backdash", {Key{'Z'}, JoyButton{JOY_BUTTON_LEFT_SHOULDER}}},
        {"attack", {Key{'C'}, JoyButton{JOY_BUTTON_X}}},
        {"circuit", {Key{KEY_SPACE}, JoyButton{JOY_BUTTON_RIGHT_SHOULDER}}},
        {"quickmenu", {Key{'F'}, JoyButton{JOY_BUTTON_B}}},
        {"fullscr_toggle", {Key{KEY_F1 + 10}, Key{KEY_ENTER | KEY_MASK_ALT}}},
        {"ui_joy_up", {JoyAxis{JOY_AXIS_LEFT_Y, -1}}},
        {"ui_joy_down", {JoyAxis{JOY_AXIS_LEFT_Y, 1}}},
        {"ui_joy_left", {JoyAxis{JOY_AXIS_LEFT_X, -1}}},
        {"ui_joy_right", {JoyAxis{JOY_AXIS_LEFT_X, 1}}},
        {"r_joy_up", {JoyAxis{JOY_AXIS_RIGHT_Y, -1}}},
        {"r_joy_down", {JoyAxis{JOY_AXIS_RIGHT_Y, 1}}},
        {"r_joy_left", {JoyAxis{JOY_AXIS_RIGHT_X, -1}}},
        {"r_joy_right", {JoyAxis{JOY_AXIS_RIGHT_X, 1}}},
    };
    return table;
}

eng::Ref<eng::InputEvent> make_event(const Binding& b) {
    using namespace eng;
    if (const Key* k = std::get_if<Key>(&b)) {
        Ref<InputEventKey> e = InputEventKey::make(k->code, true);
        e->set_device(InputEvent::DEVICE_ALL);
        return e;
    }
    if (const Mouse* m = std::get_if<Mouse>(&b)) {
        Ref<InputEventMouseButton> e = InputEventMouseButton::make(m->button, true);
        e->set_device(InputEvent::DEVICE_ALL);
        return e;
    }
    if (const JoyButton* j = std::get_if<JoyButton>(&b)) return InputEventJoypadButton::make(j->button, true, InputEvent::DEVICE_ALL);
    const JoyAxis& a = std::get<JoyAxis>(b);
    return InputEventJoypadMotion::make(a.axis, a.direction, InputEvent::DEVICE_ALL);
}

} // namespace

const std::vector<std::string>& rebindable_actions() {
    static const std::vector<std::string> list = {
        "ui_start", "ui_select", "ui_accept", "ui_cancel", "ui_up", "ui_down", "ui_left", "ui_right",
        "ui_focus_prev", "ui_focus_next", "jump", "quickmenu", "attack", "circuit", "backdash",
    };
    return list;
}

const std::vector<StickAction>& stick_actions() {
    static const std::vector<StickAction> list = {
        {"ui_joy_up", "lefty", -1},  {"ui_joy_down", "lefty", 1},  {"ui_joy_left", "leftx", -1},
        {"ui_joy_right", "leftx", 1}, {"r_joy_up", "righty", -1},  {"r_joy_down", "righty", 1},
        {"r_joy_left", "rightx", -1}, {"r_joy_right", "rightx", 1},
    };
    return list;
}

void install_game_actions() {
    eng::InputMap& map = eng::InputMap::get();
    for (const ActionDefaults& a : defaults()) {
        eng::StringName name(a.name);
        map.erase_action(name);
        map.add_action(name);
        for (const Binding& b : a.bindings) map.action_add_event(name, make_event(b));
    }
}

} // namespace qv
