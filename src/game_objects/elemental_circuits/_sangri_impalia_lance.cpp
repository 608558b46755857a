/*
 * Plays the animation named by anim_start through play_then_free, and passes on each contact of
 * its hitbox as impacted_enemy.
 */
#include "src/game_objects/elemental_circuits/_sangri_impalia_lance.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

void SangriImpaliaLance::bind_members(eng::ClassBinder<SangriImpaliaLance>& b) {
    b.property("anim_start", &SangriImpaliaLance::anim_start);
    b.method("_snd", &SangriImpaliaLance::_snd);
    b.method("_on_HitboxPlayer_area_entered", &SangriImpaliaLance::_on_HitboxPlayer_area_entered);
    b.signal("impacted_enemy");
}

void SangriImpaliaLance::_ready() {
    // Read once here, so another anim_start must be set before the lance enters the tree.
    PlayerAttack::play_then_free(this, PlayerAttack::anim(this), eng::StringName(anim_start));
}

void SangriImpaliaLance::_snd() { PlayerAttack::sfx({"vlad_lance_impale"}); }

// The signal carries no argument: listeners learn of a hit, not of its target.
void SangriImpaliaLance::_on_HitboxPlayer_area_entered(eng::Node*) { emit_signal("impacted_enemy"); }

ENG_REGISTER_SCRIPT(SangriImpaliaLance, "src/game_objects/elemental_circuits/_sangri_impalia_lance");

} // namespace qv
