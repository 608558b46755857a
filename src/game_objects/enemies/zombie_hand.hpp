#pragma once

#include "engine/core/value.hpp"
#include "src/game_objects/enemies/kit/stationary_body.hpp"

namespace qv {

// A hand that lies buried in the floor until the heroine steps near, then rises out of it to
// grab; it wakes only once.
class ZombieHand : public StationaryBody {
    ENG_CLASS(ZombieHand, StationaryBody)
public:
    static void bind_members(eng::ClassBinder<ZombieHand>& b);
    void _ready() override;

    void _on_AreaDetectPlayer_area_entered(const eng::Value& area);
};

} // namespace qv
