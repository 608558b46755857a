#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref_counted.hpp"
#include "engine/core/string_name.hpp"

namespace eng {
class InputEvent;
}

namespace qv {

// The one table of what can be bound: the actions players rebind, the controller buttons and
// their joypad codes, the default gamepad bindings and both keyboard presets. The action map's
// defaults, the settings' start-up defaults and the resets all read it.

// An action players can rebind and the translation key of its caption.
struct RebindableAction {
    const char* action;
    const char* caption;
};
// In the order the remap screens and the prompt icons offer them.
const std::vector<RebindableAction>& rebindable_action_table();
const std::vector<std::string>& rebindable_actions();
bool is_rebindable_action(std::string_view action);
// The caption key of an action: "ACTION_" and the name in upper case.
std::string action_caption(std::string_view action);

// A standard controller button and the joypad code it stands for by default ("b0", "a6").
struct ControllerButton {
    const char* name;
    const char* code;
};
// All twenty, in the order the settings store them.
const std::vector<ControllerButton>& controller_buttons();
bool is_controller_button(std::string_view name);
// The stick axes feed the stick actions and are never the target of an action binding.
bool is_stick_axis(std::string_view name);

// A joypad code: "b" and a button index, or "a" and an axis index. False for anything else.
bool parse_joy_code(std::string_view code, char& kind, int& index);
// The event a code binds, for every device: a button, or the axis on the side of `direction`.
// Null for a code that is neither.
eng::Ref<eng::InputEvent> joypad_event_for_code(std::string_view code, double direction);

// The stick actions and the controller axis each follows, with the direction (-1 or +1).
struct StickAction {
    const char* action;
    const char* axis_name; // a key of the settings section "controller"
    int direction;
};
const std::vector<StickAction>& stick_actions();

// An action and the controller button it is bound to.
struct GamepadBinding {
    const char* action;
    const char* button;
};
// The defaults of this build (accept and cancel swap on `switch`), in the settings' order.
std::vector<GamepadBinding> default_gamepad_bindings();
// The same bindings in the order the gamepad reset stores them.
std::vector<GamepadBinding> gamepad_reset_bindings();

enum class KeyboardPreset { ARROW_KEYS, KEYS_AND_MOUSE };
// An action and its stored keyboard value: a key code, or minus a mouse button.
struct KeyBinding {
    const char* action;
    int64_t code;
};
// The fifteen bindings of a preset, in the order they are written.
const std::vector<KeyBinding>& keyboard_preset(KeyboardPreset preset);

// Puts the game's actions into the engine's action map: the arrow-keys preset as each action's
// first key, the default gamepad bindings as its joypad control. The interface actions of the
// engine are replaced by ours so that the first key of each (what the settings file stores) is
// known; the engine's paging actions stay as they are.
void install_game_actions();

// Writes a preset into the settings section `keyboard`, binding by binding (the first-run wizard).
void write_keyboard_preset(KeyboardPreset preset);
// The options screen's resets. Keyboard: the arrow-keys preset. Gamepad: vibration and the stick
// on, the default bindings stored in the reset order, the joypad bindings rebuilt a frame later;
// the controller codes and the calibration mapping stay.
void reset_keyboard_bindings();
void reset_gamepad_bindings();

} // namespace qv
