/*
 * Shows a letter on a focusable button: the `equip` setter writes it to the label, and the focus
 * signals pass through _look, which switches background and opacity together.
 */
#include "src/ui_elements/_buttonequip_quick_menu.hpp"

#include "engine/scene/script_registry.hpp"
#include "engine/ui/label.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {
namespace {
constexpr double UNFOCUSED_ALPHA = 0.5;
}

void ButtonEquipQuickMenu::bind_members(eng::ClassBinder<ButtonEquipQuickMenu>& b) {
    b.property("equip", &ButtonEquipQuickMenu::get_equip, &ButtonEquipQuickMenu::set_equip);
    b.method("_on_focus_entered", &ButtonEquipQuickMenu::_on_focus_entered);
    b.method("_on_focus_exited", &ButtonEquipQuickMenu::_on_focus_exited);
}

// Applies the letter again, since a value assigned before the label could be found would not have
// reached it, and starts in the unfocused look.
void ButtonEquipQuickMenu::_ready() {
    set_equip(equip);
    connect("focus_entered", eng::callable_mp(this, &ButtonEquipQuickMenu::_on_focus_entered));
    connect("focus_exited", eng::callable_mp(this, &ButtonEquipQuickMenu::_on_focus_exited));
    _look(false);
}

void ButtonEquipQuickMenu::set_equip(const std::string& letter) {
    equip = letter;
    if (auto* lbl = get_node_as<eng::Label>("LblEquip")) lbl->set_text(letter);
}

// Changes the alpha alone and keeps the label's tint, so the letter is dimmed to half without
// focus.
void ButtonEquipQuickMenu::_look(bool focused) {
    if (auto* bg = get_node_as<eng::CanvasItem>("BGUnfocused")) bg->set_visible(!focused);
    if (auto* lbl = get_node_as<eng::CanvasItem>("LblEquip")) {
        eng::Color c = lbl->get_modulate();
        c.a = focused ? 1.0 : UNFOCUSED_ALPHA;
        lbl->set_modulate(c);
    }
}

void ButtonEquipQuickMenu::_on_focus_entered() {
    _look(true);
    FuncsRoom::play_sfx("ui_changed_value");
}

void ButtonEquipQuickMenu::_on_focus_exited() { _look(false); }

ENG_REGISTER_SCRIPT(ButtonEquipQuickMenu, "src/ui_elements/_buttonequip_quick_menu");

} // namespace qv
