/*
 * Runs Evilvine's whole shot cycle unchanged and swaps in only another projectile scene path.
 */
#include "src/game_objects/enemies/evilvine_aeria.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

EvilvineAeria::EvilvineAeria() : Evilvine("src/game_objects/enemies_weapons/aeriaballcurse") {}

ENG_REGISTER_SCRIPT(EvilvineAeria, "src/game_objects/enemies/evilvine_aeria");

} // namespace qv
