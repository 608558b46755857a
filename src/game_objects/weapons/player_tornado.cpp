/*
 * Plays the sounds and the "show" animation, whose end frees the node, while one push along dir
 * sets it moving. The blades and the hit box are mirrored separately, so both must be turned to
 * keep the cutting area on the drawn side.
 */
#include "src/game_objects/weapons/player_tornado.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double CREEP = 37.5; // impulse ahead
} // namespace

void PlayerTornado::bind_members(eng::ClassBinder<PlayerTornado>& b) { b.property("dir", &PlayerTornado::dir); }

void PlayerTornado::_ready() {
    PlayerAttack::sfx({"woosh_dust", "woosh_whip_m"});
    PlayerAttack::play_then_free(this, PlayerAttack::anim(this), "show");
    PlayerAttack::face(get_node_as<eng::Node2D>("VoduvezTornadoBlades"), dir);
    PlayerAttack::face(get_node_as<eng::Node2D>("HitboxWeapon"), dir);
    apply_central_impulse({CREEP * double(dir), 0});
}

ENG_REGISTER_SCRIPT(PlayerTornado, "src/game_objects/weapons/player_tornado");

} // namespace qv
