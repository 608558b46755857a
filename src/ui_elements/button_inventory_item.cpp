/*
 * Draws an item as one frame of the icon sheet and dims it through its alpha. Entering the tree
 * applies the item set beforehand and the button's disabled state.
 */
#include "src/ui_elements/button_inventory_item.hpp"

#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"

namespace qv {

void ButtonInventoryItem::bind_members(eng::ClassBinder<ButtonInventoryItem>& b) {
    b.property("item", &ButtonInventoryItem::item);
    // A call to set_disabled by name lands here and changes only the icon.
    b.method("set_disabled", &ButtonInventoryItem::set_icon_disabled);
}

void ButtonInventoryItem::_enter_tree() {
    set_item(item);
    set_icon_disabled(is_disabled());
}

void ButtonInventoryItem::set_item(int64_t value) {
    item = value;
    if (auto* sprite = get_node_as<eng::Sprite>("Sprite")) {
        const int frames = sprite->get_hframes() * sprite->get_vframes();
        // A value outside the sheet shows frame 0, while item keeps what it was given.
        sprite->set_frame(item >= 0 && item < frames ? int(item) : 0);
    }
}

void ButtonInventoryItem::set_icon_disabled(bool val) {
    if (auto* sprite = get_node_as<eng::Sprite>("Sprite")) {
        eng::Color c = sprite->get_modulate();
        c.a = val ? DIM_OPACITY : 1.0;
        sprite->set_modulate(c);
    }
}

ENG_REGISTER_SCRIPT(ButtonInventoryItem, "src/ui_elements/button_inventory_item");

} // namespace qv
