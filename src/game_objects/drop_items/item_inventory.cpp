/*
 * Taking the item raises its count in the inventory dictionary, which maps item number to amount,
 * and tells the interface. The flag is set before the game data is touched, and _finish() runs
 * even when there is no game data.
 */
#include "src/game_objects/drop_items/item_inventory.hpp"

#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void ItemInventory::bind_members(eng::ClassBinder<ItemInventory>& b) {
    b.property("item", &ItemInventory::item);
    b.property("outline_vfx", &ItemInventory::outline_vfx);
}

void ItemInventory::_ready_collectible() {
    // The outline is part of the scene, so it is removed when unwanted rather than added when
    // wanted.
    if (outline_vfx) return;
    if (eng::Node* outline = get_node_or_null("WhiteOutlineSpriteIndicator")) outline->queue_free();
}

void ItemInventory::_take() {
    _play_pickup_sound();
    _add_flag();
    VarsGlobal* vars = VarsGlobal::singleton();
    if (vars) {
        eng::Value& slot = vars->game_data[eng::Value("player_inventory")];
        if (!slot.as_dictionary()) slot = eng::Dictionary();
        eng::Dictionary inventory = slot.to_dictionary();
        // An item not yet held reads as 0, so the first one stores 1 and the next 2.
        inventory.set(item, inventory.get(item, 0).to_int() + 1);
        if (eng::Node* ui = vars->GameInterface.get()) {
            ui->call("show_notif_item_obtained", eng::format_text("%s: %s", {eng::tr("OBJECT"), _title()}));
            // With the inventory disabled, this one item also asks the interface to refresh its
            // values.
            if (item == int64_t(GVar::INVENTORY_ITEM::JADEKEY) && vars->inventory_disabled)
                ui->call("update_hud_values", false);
        }
    }
    _finish();
}

ENG_REGISTER_SCRIPT(ItemInventory, "src/game_objects/drop_items/item_inventory");

} // namespace qv
