#include "src/game_objects/vfx/one_shot_effect.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

void OneShotEffect::bind_members(eng::ClassBinder<OneShotEffect>&) {}

void OneShotEffect::_play_and_free(const std::string& anim_name) {
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    if (!anim || !anim->has_animation(anim_name)) {
        eng::log_error(eng::cat(get_class_name(), ": no animation \"", anim_name, "\""));
        queue_free();
        return;
    }
    auto on_end = eng::callable_mp(this, &OneShotEffect::_on_AnimationPlayer_animation_finished);
    if (!anim->is_connected("animation_finished", on_end)) anim->connect("animation_finished", on_end);
    anim->play(anim_name);
}

void OneShotEffect::_on_AnimationPlayer_animation_finished(const eng::StringName&) { queue_free(); }

ENG_REGISTER_CLASS(OneShotEffect);

} // namespace qv
