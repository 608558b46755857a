#pragma once

#include "src/game_objects/vfx/timed_particles.hpp"

namespace qv {

// A burst of water where the heroine meets the surface. The spawner sets `amount` and, for
// tinted water, `color_ramp` before adding it; it emits once and goes when `TimerFree` ends.
class WaterSplash : public TimedParticles {
    ENG_CLASS(WaterSplash, TimedParticles)
public:
    static void bind_members(eng::ClassBinder<WaterSplash>&) {}
    void _ready() override;
};

} // namespace qv
