/*
 * Displays what is pressed on the gamepad in one of two ways, chosen by whether a child
 * `GamepadTester` exists. Without it, `_process` rewrites the label from the polled actions. With
 * it, `_input` compares joypad events with the codes that `_ready` read from the configuration and
 * shows or hides the indicator of that name, while `_process` polls the stick directions.
 */
#include "src/ui_elements/gamepad_input.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/config.hpp"

namespace qv {

namespace {

const std::pair<const char*, const char*> MARKS[] = {
    {"ui_left", "<"},    {"ui_up", "^"},         {"ui_down", "v"},      {"ui_right", ">"},
    {"jump", "JMP"},     {"attack", "ATK"},      {"circuit", "CIR"},    {"backdash", "BDS"},
    {"ui_start", "STA"}, {"ui_select", "SEL"},   {"quickmenu", "QM"},
};

// Stick indicators and the action each one follows.
const std::pair<const char*, const char*> STICKS[] = {
    {"l_joy_left", "ui_joy_left"}, {"l_joy_right", "ui_joy_right"}, {"l_joy_up", "ui_joy_up"}, {"l_joy_down", "ui_joy_down"},
    {"r_joy_left", "r_joy_left"},  {"r_joy_right", "r_joy_right"},  {"r_joy_up", "r_joy_up"},  {"r_joy_down", "r_joy_down"},
};

// Goes by the last letter alone, so a button named "y" passes too; `_input` therefore tests the
// code's first letter before it asks.
bool is_stick_axis(const std::string& name) {
    return !name.empty() && (name.back() == 'x' || name.back() == 'y');
}

} // namespace

ENG_REGISTER_SCRIPT(GamepadInput, "src/ui_elements/gamepad_input");

// The marks are literal text and must not be looked up as translation keys.
GamepadInput::GamepadInput() { set_translate(false); }

std::string GamepadInput::held_text() {
    std::string out;
    eng::Input& input = eng::Input::get();
    for (const auto& [action, mark] : MARKS) {
        // Tests and stripped builds may lack some game actions; those simply show nothing.
        if (!eng::InputMap::get().has_action(action) || !input.is_action_pressed(action)) continue;
        // The blank goes before each mark but the first: `ui_left` and `jump` held together give
        // "< JMP".
        if (!out.empty()) out += ' ';
        out += mark;
    }
    return out;
}

eng::Node* GamepadInput::_tester() const { return get_node_or_null("GamepadTester"); }

void GamepadInput::_ready() {
    eng::Node* tester = _tester();
    if (!tester) return;
    // Read once: a binding changed later is not seen until `_ready` runs again.
    if (Config* config = Config::singleton())
        for (const std::string& name : config->get_section_keys("controller"))
            _codes.emplace_back(name, Config::read_checked("controller", name, "b0").to_string());
    for (eng::Node* child : tester->get_children()) _show(child->get_name(), false);
}

void GamepadInput::_show(const std::string& indicator, bool shown) {
    eng::Node* tester = _tester();
    auto* item = tester ? dynamic_cast<eng::CanvasItem*>(tester->get_node_or_null(indicator)) : nullptr;
    if (item) item->set_visible(shown);
}

bool GamepadInput::is_lit(const std::string& indicator) const {
    eng::Node* tester = _tester();
    auto* item = tester ? dynamic_cast<eng::CanvasItem*>(tester->get_node_or_null(indicator)) : nullptr;
    return item && item->is_visible();
}

void GamepadInput::_process(double) {
    if (!is_visible_in_tree()) return;
    if (!_tester()) {
        set_text(held_text());
        return;
    }
    eng::Input& input = eng::Input::get();
    // A stick action missing from the input map keeps its indicator hidden and is not queried.
    for (const auto& [indicator, action] : STICKS)
        _show(indicator, eng::InputMap::get().has_action(action) && input.is_action_pressed(action));
}

void GamepadInput::_input(const eng::Ref<eng::InputEvent>& event) {
    if (!_tester()) return;
    std::string code;
    if (auto* button = dynamic_cast<const eng::InputEventJoypadButton*>(event.get())) code = eng::cat("b", button->get_button_index());
    else if (auto* motion = dynamic_cast<const eng::InputEventJoypadMotion*>(event.get())) code = eng::cat("a", motion->get_axis());
    else return;
    // Button 3 gives "b3" and axis 2 gives "a2"; the first name stored with that code decides, and
    // the search stops there even if nothing is lit.
    for (const auto& [name, stored] : _codes) {
        if (stored != code) continue;
        // The sticks' axes light their direction indicators instead.
        if (code[0] == 'b' || !is_stick_axis(name)) _show(name, event->is_pressed());
        return;
    }
}

} // namespace qv
