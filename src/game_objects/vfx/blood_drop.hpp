#pragma once

#include "engine/scene/particles.hpp"

namespace qv {

// A burst of blood drawn into the whip: emits for a moment, then waits for the last drops to
// fade before it goes. Both waits are the scene's timers.
class BloodDrop : public eng::CPUParticles2D {
    ENG_CLASS(BloodDrop, eng::CPUParticles2D)
public:
    static void bind_members(eng::ClassBinder<BloodDrop>& b);
    void _ready() override;

private:
    void _on_TimerStopEmit_timeout() { set_emitting(false); }
    void _on_TimerFree_timeout() { queue_free(); }
};

} // namespace qv
