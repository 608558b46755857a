/*
 * Registers the script; its timed end comes from TimedParticles.
 */
#include "src/game_objects/vfx/shine_particle.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

ENG_REGISTER_SCRIPT(ShineParticle, "src/game_objects/vfx/shine_particle");

} // namespace qv
