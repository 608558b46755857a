/*
 * Runs the Caloris sprite and the main player's "show" side by side, then waits for TimerActive,
 * which turns to "hide" and ends the node through play_then_free.
 */
#include "src/game_objects/elemental_circuits/permetri_caloris.hpp"

#include "engine/scene/animated_sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

void PermetriCaloris::bind_members(eng::ClassBinder<PermetriCaloris>& b) {
    // Bound by name so that the scene's timer signal can reach it.
    b.method("_on_TimerActive_timeout", &PermetriCaloris::_on_TimerActive_timeout);
}

void PermetriCaloris::_ready() {
    if (auto* caloris = get_node_as<eng::AnimatedSprite>("Caloris")) caloris->play("default");
    if (eng::AnimationPlayer* anim = PlayerAttack::anim(this)) anim->play("show");
}

void PermetriCaloris::_on_TimerActive_timeout() { PlayerAttack::play_then_free(this, PlayerAttack::anim(this), "hide"); }

ENG_REGISTER_SCRIPT(PermetriCaloris, "src/game_objects/elemental_circuits/permetri_caloris");

} // namespace qv
