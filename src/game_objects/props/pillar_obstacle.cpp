/*
 * Only registers the script, so that scenes can use it.
 */
#include "src/game_objects/props/pillar_obstacle.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

ENG_REGISTER_SCRIPT(PillarObstacle, "src/game_objects/props/pillar_obstacle");

} // namespace qv
