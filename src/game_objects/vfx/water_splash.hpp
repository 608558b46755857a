#pragma once

#include "engine/scene/particles.hpp"

namespace qv {

// A burst of water where the heroine meets the surface. The spawner sets `amount` and, for
// tinted water, `color_ramp` before adding it; it emits once and goes when `TimerFree` ends.
class WaterSplash : public eng::CPUParticles2D {
    ENG_CLASS(WaterSplash, eng::CPUParticles2D)
public:
    static void bind_members(eng::ClassBinder<WaterSplash>& b);
    void _ready() override;

private:
    void _on_TimerFree_timeout() { queue_free(); }
};

} // namespace qv
