#include "src/ui_elements/button_inventory_item.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"

namespace qv {
namespace {
constexpr double DISABLED_ALPHA = 0.4;
}

void ButtonInventoryItem::bind_members(eng::ClassBinder<ButtonInventoryItem>& b) {
    b.property("item", &ButtonInventoryItem::get_item, &ButtonInventoryItem::set_item);
    b.method("set_disabled", &ButtonInventoryItem::set_disabled);
}

void ButtonInventoryItem::_ready() { set_item(item); }

void ButtonInventoryItem::set_item(int64_t id) {
    item = id;
    auto* icon = get_node_as<eng::Sprite>("Icon");
    if (!icon) return;
    if (id < 0 || id >= int64_t(icon->get_hframes()) * icon->get_vframes()) {
        eng::log_debug(eng::cat("ButtonInventoryItem: no icon for item ", id));
        return;
    }
    icon->set_frame(int(id));
}

void ButtonInventoryItem::set_disabled(bool disabled) {
    eng::Button::set_disabled(disabled);
    if (auto* icon = get_node_as<eng::CanvasItem>("Icon")) {
        eng::Color c = icon->get_modulate();
        c.a = disabled ? DISABLED_ALPHA : 1.0;
        icon->set_modulate(c);
    }
}

ENG_REGISTER_SCRIPT(ButtonInventoryItem, "src/ui_elements/button_inventory_item");

} // namespace qv
