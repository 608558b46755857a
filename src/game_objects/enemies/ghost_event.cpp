/*
 * Gives the shriek animation a method to call by its bound name, so the cry starts at the
 * animation's chosen moment.
 */
#include "src/game_objects/enemies/ghost_event.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

void GhostEvent::bind_members(eng::ClassBinder<GhostEvent>& b) { b.method("play_shriek", &GhostEvent::play_shriek); }

void GhostEvent::play_shriek() { kit::play_sound("ghost_shriek"); }

ENG_REGISTER_SCRIPT(GhostEvent, "src/game_objects/enemies/ghost_event");

} // namespace qv
