#pragma once

#include "src/game_objects/vfx/timed_particles.hpp"

namespace qv {

// A twinkle of light: it emits from the moment it enters and, unless its owner keeps it, goes
// when its timer ends.
class ShineParticle : public TimedParticles {
    ENG_CLASS(ShineParticle, TimedParticles)
public:
    static void bind_members(eng::ClassBinder<ShineParticle>&) {}
};

} // namespace qv
