/*
 * Taking the item appends its number to the equipment list in the game data, then sets the flag,
 * shows a notice and finishes the pickup.
 */
#include "src/game_objects/drop_items/equipment_item.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/autoload/notification.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void EquipmentItem::bind_members(eng::ClassBinder<EquipmentItem>& b) { b.property("item", &EquipmentItem::item); }

void EquipmentItem::_take() {
    _play_pickup_sound();
    if (VarsGlobal* vars = VarsGlobal::singleton()) {
        // A second one of a kind is a second copy.
        eng::Value& slot = vars->game_data[eng::Value("player_equip_items")];
        // Anything but an array is replaced with an empty one, discarding what the slot held,
        // because the next line needs an array to append to.
        if (!slot.as_array()) slot = eng::Array();
        slot.to_array().push_back(item);
    }
    _add_flag();
    if (auto* toast = get_node_as<Notification>("/root/Notification")) toast->show_notif(_title());
    _finish();
}

ENG_REGISTER_SCRIPT(EquipmentItem, "src/game_objects/drop_items/equipment_item");

} // namespace qv
