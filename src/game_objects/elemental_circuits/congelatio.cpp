/*
 * Does its work at once in _ready, calling "congelate" on the water_area_tilemap group, then stays
 * only as light and sound until the light's "show" is over.
 */
#include "src/game_objects/elemental_circuits/congelatio.hpp"

#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

void Congelatio::bind_members(eng::ClassBinder<Congelatio>&) {}

void Congelatio::_ready() {
    get_tree()->call_group("water_area_tilemap", "congelate");
    PlayerAttack::play_then_free(this, PlayerAttack::anim(this, "Lux/AnimLux"), "show");
    PlayerAttack::sfx({"ec_ice_start", "ec_ice_end"});
}

ENG_REGISTER_SCRIPT(Congelatio, "src/game_objects/elemental_circuits/congelatio");

} // namespace qv
