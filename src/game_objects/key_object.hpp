#pragma once

#include "src/game_objects/drop_items/collectible_pickup.hpp"

namespace qv {

// A key, a medallion or a quest object lying in the room. Taking it stops the game for a line
// that says what it is; the fireproof container also deals this play-through's medallion order.
class KeyObject : public CollectiblePickup {
    ENG_CLASS(KeyObject, CollectiblePickup)
public:
    static constexpr const char* SCENE = "src/game_objects/key_object";

    int64_t item = int64_t(GVar::KEYS_OBJECTS::BRONZE_KEY);

    static void bind_members(eng::ClassBinder<KeyObject>& b);
    int64_t get_value() const override { return item; }
    void set_value(int64_t v) override { item = v; }

protected:
    GVar::Enum _kind() const override { return GVar::Enum::KEYS_OBJECTS; }
    const char* _flag_suffix() const override { return ""; }
    bool _owned() const override;
    void _take() override;
};

} // namespace qv
