#pragma once

#include "src/game_objects/vfx/timed_particles.hpp"

namespace qv {

// The burst of stones a broken wall leaves: whoever places it starts its emission.
class RockParticles : public TimedParticles {
    ENG_CLASS(RockParticles, TimedParticles)
public:
    static void bind_members(eng::ClassBinder<RockParticles>&) {}
};

} // namespace qv
