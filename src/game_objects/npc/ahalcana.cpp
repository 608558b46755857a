/*
 * Plays the figure's animations by name, beginning with "idle", and turns the end of "dead" into
 * the signal animation_dead_finished, so that a listener need not sort through the player's other
 * finished animations.
 */
#include "src/game_objects/npc/ahalcana.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

void Ahalcana::bind_members(eng::ClassBinder<Ahalcana>& b) {
    b.method("play_anim", &Ahalcana::play_anim);
    b.method("_on_AnimationPlayer_animation_finished", &Ahalcana::_on_AnimationPlayer_animation_finished);
    b.signal("animation_dead_finished");
}

void Ahalcana::_ready() { play_anim("idle"); }

void Ahalcana::play_anim(const std::string& animname) {
    // Without an AnimationPlayer child the request is dropped.
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play(animname);
}

void Ahalcana::_on_AnimationPlayer_animation_finished(const std::string& anim_name) {
    if (anim_name == "dead") emit_signal("animation_dead_finished");
}

ENG_REGISTER_SCRIPT(Ahalcana, "src/game_objects/npc/ahalcana");

} // namespace qv
