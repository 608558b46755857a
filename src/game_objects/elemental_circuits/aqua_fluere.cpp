/*
 * Starts two players side by side, AnimLoop with "loop" and the main one with "show", then leaves
 * the stream running until TimerEnd hands it to play_then_free.
 */
#include "src/game_objects/elemental_circuits/aqua_fluere.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

void AquaFluere::bind_members(eng::ClassBinder<AquaFluere>& b) {
    b.method("_on_TimerEnd_timeout", &AquaFluere::_on_TimerEnd_timeout);
}

void AquaFluere::_ready() {
    PlayerAttack::sfx({"water_splash_in3"});
    if (eng::AnimationPlayer* loop = PlayerAttack::anim(this, "AnimLoop")) loop->play("loop");
    if (eng::AnimationPlayer* anim = PlayerAttack::anim(this)) anim->play("show");
}

void AquaFluere::_on_TimerEnd_timeout() {
    PlayerAttack::sfx({"water_splash_out2"});
    // Leaving names "show" again, so an edit to that animation changes both entrance and exit.
    PlayerAttack::play_then_free(this, PlayerAttack::anim(this), "show", 1.0, true);
}

ENG_REGISTER_SCRIPT(AquaFluere, "src/game_objects/elemental_circuits/aqua_fluere");

} // namespace qv
