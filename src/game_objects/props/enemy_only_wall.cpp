/*
 * Only registers the script; the header holds the wall's behaviour.
 */
#include "src/game_objects/props/enemy_only_wall.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

ENG_REGISTER_SCRIPT(EnemyOnlyWall, "src/game_objects/props/enemy_only_wall");

} // namespace qv
