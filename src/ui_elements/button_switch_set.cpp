/*
 * Shows which equipment set is in use and steps to another one. The index lives in VarsGlobal;
 * current_set is a working copy that refresh_letter reads back and switch_set writes out. A press
 * goes through _on_pressed to switch_set, which changes the letter and announces the change, while
 * the colour of the light changes only in refresh_letter.
 */
#include "src/ui_elements/button_switch_set.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_arrays.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

namespace {
// The light of each set; the last two keep the eight digits they were picked as, alpha first.
constexpr std::pair<const char*, const char*> LIGHTS[] = {
    {"A", "ff00b9"}, {"B", "08ffff"}, {"C", "f91ff900"}, {"D", "f9f9de00"}};
} // namespace

void ButtonSwitchSet::bind_members(eng::ClassBinder<ButtonSwitchSet>& b) {
    b.property("current_set", &ButtonSwitchSet::current_set);
    b.property("sets", &ButtonSwitchSet::sets);
    b.method("refresh_letter", &ButtonSwitchSet::refresh_letter);
    // The defaults are repeated here for calls made by name, which cannot see those of the C++
    // declaration.
    b.method("switch_set", &ButtonSwitchSet::switch_set, {eng::Value("next"), eng::Value(true)});
    b.method("_on_pressed", &ButtonSwitchSet::_on_pressed);
    b.signal("set_changed", {"current_set"});
}

void ButtonSwitchSet::_enter_tree() {
    // Only hides: nothing here shows the button again if the ability is gained while it is in the
    // tree.
    if (!ElementalCircuits::has(int64_t(GVar::EC_MODE::ABILITY), int64_t(GVar::EC_ABILITY::MULTIPLE_EQUIPMENT))) hide();
    refresh_letter();
}

void ButtonSwitchSet::_ready() {
    if (!is_connected("pressed", this, "_on_pressed")) connect("pressed", this, "_on_pressed");
}

std::string ButtonSwitchSet::letter_of(int64_t set) const {
    // The list is an open property, so an entry may be something other than a string; such an
    // entry reads as no letter and gets the white light.
    const eng::Value letter = sets.get(set);
    return letter.type() == eng::ValueType::STRING ? letter.to_string() : std::string();
}

eng::Color ButtonSwitchSet::light_of(const std::string& letter) {
    for (const auto& [name, colour] : LIGHTS)
        if (letter == name) return eng::Color::html(colour);
    return eng::Color(1, 1, 1, 1);
}

void ButtonSwitchSet::_show_letter() {
    if (auto* label = get_node_as<eng::Label>("Label")) label->set_text(letter_of(current_set));
}

void ButtonSwitchSet::refresh_letter() {
    VarsGlobal* vars = VarsGlobal::singleton();
    current_set = vars ? vars->get_current_set() : 0;
    // A stored index outside the list falls back to the first set, for example 4 with the four
    // default sets. The correction stays local and is not written back to VarsGlobal.
    if (current_set < 0 || current_set >= int64_t(sets.size())) current_set = 0;
    _show_letter();
    if (auto* light = get_node_as<eng::CanvasItem>("LightSet")) light->set_modulate(light_of(letter_of(current_set)));
}

void ButtonSwitchSet::switch_set(const std::string& dir, bool emit_sign) {
    if (sets.empty()) {
        eng::log_debug("ButtonSwitchSet: no sets to switch through");
        return;
    }
    // current_set can be set from outside without a check, so the step starts from 0 when it does
    // not fit the list.
    const int64_t from = current_set >= 0 && current_set < int64_t(sets.size()) ? current_set : 0;
    current_set = FuncsArrays::get_new_position_on_array(sets, from, dir);
    _show_letter();
    // Stored before the signal goes out, because a listener that answers with refresh_letter reads
    // the index back from VarsGlobal and would otherwise return to the old set.
    if (VarsGlobal* vars = VarsGlobal::singleton()) vars->game_data.set("player_current_set", current_set);
    FuncsRoom::play_sfx("ui_big_btn_focused");
    if (emit_sign) emit_signal("set_changed", current_set);
}

ENG_REGISTER_SCRIPT(ButtonSwitchSet, "src/ui_elements/button_switch_set");

} // namespace qv
