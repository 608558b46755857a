/*
 * Plays "show" once ready and offers two sound methods to that animation; it has no end of its
 * own, since the spell holds it as a child.
 */
#include "src/game_objects/elemental_circuits/_frigus_pilar_pilar.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

void FrigusPilarPilar::bind_members(eng::ClassBinder<FrigusPilarPilar>& b) {
    // Animation tracks call methods by name, so renaming either string means changing the scene
    // too.
    b.method("sfx_start", &FrigusPilarPilar::sfx_start);
    b.method("sfx_end", &FrigusPilarPilar::sfx_end);
}

void FrigusPilarPilar::_ready() {
    if (eng::AnimationPlayer* anim = PlayerAttack::anim(this)) anim->play("show");
}

void FrigusPilarPilar::sfx_start() { PlayerAttack::sfx({"ec_ice_start"}); }

void FrigusPilarPilar::sfx_end() { PlayerAttack::sfx({"ec_ice_end"}); }

ENG_REGISTER_SCRIPT(FrigusPilarPilar, "src/game_objects/elemental_circuits/_frigus_pilar_pilar");

} // namespace qv
