/*
 * Registers the script; its behaviour comes from TimedParticles.
 */
#include "src/game_objects/vfx/rock_particles.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

ENG_REGISTER_SCRIPT(RockParticles, "src/game_objects/vfx/rock_particles");

} // namespace qv
