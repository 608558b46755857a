/*
 * Hands the node, its "AnimationPlayer" child and the animation name to
 * PlayerAttack::play_then_free, which does the playing and the freeing.
 */
#include "src/game_objects/vfx/one_shot_effect.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

void OneShotEffect::bind_members(eng::ClassBinder<OneShotEffect>&) {}

void OneShotEffect::_play_and_free(const std::string& anim_name) {
    PlayerAttack::play_then_free(this, get_node_as<eng::AnimationPlayer>("AnimationPlayer"), eng::StringName(anim_name));
}

ENG_REGISTER_CLASS(OneShotEffect);

} // namespace qv
