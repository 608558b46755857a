/*
 * Ties one equipment number to the shared pickup base: the base reads and writes it through
 * get_value() and set_value(), and _take() supplies what happens on collection.
 */
#pragma once

#include "src/game_objects/drop_items/collectible_pickup.hpp"

namespace qv {

// A piece of equipment lying in the room.
class EquipmentItem : public CollectiblePickup {
    ENG_CLASS(EquipmentItem, CollectiblePickup)
public:
    static constexpr const char* SCENE = "src/game_objects/drop_items/equipment_item";

    int64_t item = int64_t(GVar::EQUIPMENT::NONE);

    static void bind_members(eng::ClassBinder<EquipmentItem>& b);
    int64_t get_value() const override { return item; }
    // Stores the number without a range check, so callers must pass a valid one.
    void set_value(int64_t v) override { item = v; }

protected:
    GVar::Enum _kind() const override { return GVar::Enum::EQUIPMENT; }
    const char* _flag_suffix() const override { return "_equipment_obtained"; }
    void _take() override;
};

} // namespace qv
