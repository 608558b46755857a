#include "src/ui_elements/gamepad_input.hpp"

#include <utility>

#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

const std::pair<const char*, const char*> MARKS[] = {
    {"ui_left", "<"},    {"ui_up", "^"},         {"ui_down", "v"},      {"ui_right", ">"},
    {"jump", "JMP"},     {"attack", "ATK"},      {"circuit", "CIR"},    {"backdash", "BDS"},
    {"ui_start", "STA"}, {"ui_select", "SEL"},   {"quickmenu", "QM"},
};

} // namespace

ENG_REGISTER_SCRIPT(GamepadInput, "src/ui_elements/gamepad_input");

GamepadInput::GamepadInput() { set_translate(false); }

std::string GamepadInput::held_text() {
    std::string out;
    eng::Input& input = eng::Input::get();
    for (const auto& [action, mark] : MARKS) {
        // Tests and stripped builds may lack some game actions; those simply show nothing.
        if (!eng::InputMap::get().has_action(action) || !input.is_action_pressed(action)) continue;
        if (!out.empty()) out += ' ';
        out += mark;
    }
    return out;
}

void GamepadInput::_process(double) {
    if (is_visible_in_tree()) set_text(held_text());
}

} // namespace qv
