#pragma once

#include "src/game_objects/drop_items/collectible_pickup.hpp"

namespace qv {

// A treasure lying in the room (or a boss's reward). It is kept even once sold, so it never comes
// back; the last of the set unlocks its achievement.
class TreasureObject : public CollectiblePickup {
    ENG_CLASS(TreasureObject, CollectiblePickup)
public:
    static constexpr const char* SCENE = "src/game_objects/treasure_object";
    static constexpr const char* ALL_TREASURES_ACH = "ach28";

    int64_t item = int64_t(GVar::TREASURES::FRAGANCE);

    static void bind_members(eng::ClassBinder<TreasureObject>& b);
    int64_t get_value() const override { return item; }
    void set_value(int64_t v) override { item = v; }

    // Whether `owned` (treasure id -> sold flag) holds every treasure of the set.
    static bool has_every_treasure(const eng::Dictionary& owned);

protected:
    GVar::Enum _kind() const override { return GVar::Enum::TREASURES; }
    const char* _flag_suffix() const override { return ""; }
    bool _owned() const override;
    void _take() override;
};

} // namespace qv
