#pragma once

#include "engine/scene/particles.hpp"

namespace qv {

// Particles that are already under way when the room shows: on entering the tree they emit once
// while hidden, within the same step, so the first frame is not an empty emitter.
class CPUParticles2DCustom : public eng::CPUParticles2D {
    ENG_CLASS(CPUParticles2DCustom, eng::CPUParticles2D)
public:
    bool pre_emit = true;

    static void bind_members(eng::ClassBinder<CPUParticles2DCustom>& b);
    void _enter_tree() override;
};

} // namespace qv
