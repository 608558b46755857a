#include "src/game_objects/vfx/shine_particle.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

void ShineParticle::bind_members(eng::ClassBinder<ShineParticle>&) {}

void ShineParticle::_ready() { _play_and_free("shine"); }

ENG_REGISTER_SCRIPT(ShineParticle, "src/game_objects/vfx/shine_particle");

} // namespace qv
