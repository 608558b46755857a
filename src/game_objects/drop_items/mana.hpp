#pragma once

#include "src/game_objects/drop_items/homing_pickup.hpp"

namespace qv {

// Mana for the heroine's spells; a double one gives twice as much.
class Mana : public HomingPickup {
    ENG_CLASS(Mana, HomingPickup)
public:
    static constexpr const char* SCENE = "src/game_objects/drop_items/mana";

    bool mana_double = false;

    static void bind_members(eng::ClassBinder<Mana>& b);

protected:
    Feel _feel() const override;
    void _ready_homing() override;
    void _absorb() override;
    const char* _end_particles() const override { return mana_double ? "ParticlesEnd2" : "ParticlesEnd1"; }
};

} // namespace qv
