/*
 * Ties one inventory number to the shared pickup base, which reads and writes it through
 * get_value() and set_value(), and adds an optional outline settled when the pickup becomes ready.
 */
#pragma once

#include "src/game_objects/drop_items/collectible_pickup.hpp"

namespace qv {

// An inventory item lying in the room.
class ItemInventory : public CollectiblePickup {
    ENG_CLASS(ItemInventory, CollectiblePickup)
public:
    static constexpr const char* SCENE = "src/game_objects/drop_items/item_inventory";

    int64_t item = int64_t(GVar::INVENTORY_ITEM::POTION_HEALTH);
    // Read once in _ready_collectible(); changing it later neither removes nor restores the
    // outline.
    bool outline_vfx = true;

    static void bind_members(eng::ClassBinder<ItemInventory>& b);
    int64_t get_value() const override { return item; }
    void set_value(int64_t v) override { item = v; }

protected:
    GVar::Enum _kind() const override { return GVar::Enum::INVENTORY_ITEM; }
    const char* _flag_suffix() const override { return "_item_inventory_obtained"; }
    void _ready_collectible() override;
    void _take() override;
};

} // namespace qv
