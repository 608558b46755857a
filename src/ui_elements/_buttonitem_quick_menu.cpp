/*
 * Keeps one quick-menu button in step with its item: the icon frame, the count and the look with
 * and without focus. _ready applies the exported identifier, hooks up both focus handlers and
 * starts in the dimmed look. The handlers share _look, and only gaining focus plays a sound.
 * Setting the item does not refresh the count, so update_amount has to be called after item_ide
 * changes and whenever the held number does.
 */
#include "src/ui_elements/_buttonitem_quick_menu.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/ui/label.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/ui/item_effects.hpp"

namespace qv {
namespace {
constexpr double UNFOCUSED_ALPHA = 0.5;
}

void ButtonItemQuickMenu::bind_members(eng::ClassBinder<ButtonItemQuickMenu>& b) {
    b.property("item_ide", &ButtonItemQuickMenu::get_item_ide, &ButtonItemQuickMenu::set_item_ide);
    b.property("amount_item", &ButtonItemQuickMenu::amount_item);
    b.method("update_amount", &ButtonItemQuickMenu::update_amount);
    b.method("_on_focus_entered", &ButtonItemQuickMenu::_on_focus_entered);
    b.method("_on_focus_exited", &ButtonItemQuickMenu::_on_focus_exited);
}

void ButtonItemQuickMenu::_ready() {
    // The setter returns early without an Icon child, so a value assigned before the child could
    // be reached gets to the sprite here.
    set_item_ide(item_ide);
    connect("focus_entered", eng::callable_mp(this, &ButtonItemQuickMenu::_on_focus_entered));
    connect("focus_exited", eng::callable_mp(this, &ButtonItemQuickMenu::_on_focus_exited));
    _look(false);
}

void ButtonItemQuickMenu::set_item_ide(int64_t id) {
    item_ide = id;
    auto* icon = get_node_as<eng::Sprite>("Icon");
    if (!icon) return;
    const int64_t frames = int64_t(icon->get_hframes()) * icon->get_vframes();
    // A sheet of 10 by 5 has 50 frames, so 0 to 49 pass; for 50 the identifier is still stored,
    // but the icon keeps its former frame.
    if (id < 0 || id >= frames) {
        eng::log_debug(eng::cat("ButtonItemQuickMenu: no icon for item ", id));
        return;
    }
    icon->set_frame(int(id));
}

void ButtonItemQuickMenu::update_amount() {
    amount_item = ItemEffects::count_of(item_ide);
    if (auto* lbl = get_node_as<eng::Label>("LblAmount")) lbl->set_text(eng::cat(amount_item));
}

void ButtonItemQuickMenu::_look(bool focused) {
    if (auto* icon = get_node_as<eng::CanvasItem>("Icon")) {
        // Only the alpha is replaced, so a tint already set on the icon survives focus changes.
        eng::Color c = icon->get_modulate();
        c.a = focused ? 1.0 : UNFOCUSED_ALPHA;
        icon->set_modulate(c);
    }
    if (auto* bg = get_node_as<eng::CanvasItem>("BgUnfocused")) bg->set_visible(!focused);
}

void ButtonItemQuickMenu::_on_focus_entered() {
    _look(true);
    FuncsRoom::play_sfx("ui_changed_value");
}

void ButtonItemQuickMenu::_on_focus_exited() { _look(false); }

ENG_REGISTER_SCRIPT(ButtonItemQuickMenu, "src/ui_elements/_buttonitem_quick_menu");

} // namespace qv
