#pragma once

#include "engine/scene/particles.hpp"

namespace qv {

// Particles that go by themselves when their `TimerFree` ends, unless `auto_delete` is off (an
// owner that keeps them as a part of itself).
class TimedParticles : public eng::CPUParticles2D {
    ENG_CLASS(TimedParticles, eng::CPUParticles2D)
public:
    bool auto_delete = true;

    static void bind_members(eng::ClassBinder<TimedParticles>& b);
    void _ready() override;

private:
    void _on_TimerFree_timeout();
};

} // namespace qv
