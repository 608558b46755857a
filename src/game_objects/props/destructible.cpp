/*
 * Breaks a prop on the first area that enters its hurt box, whatever that area is. The blow sets
 * _broken, plays the sound, asks the scenario for hit lines and turns the hurt box off. The
 * "destroyed" animation then delays the removal until its finished handler runs.
 */
#include "src/game_objects/props/destructible.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

void Destructible::bind_members(eng::ClassBinder<Destructible>& b) {
    b.property("destruction_sound_name", &Destructible::destruction_sound_name);
    b.method("_on_HurtboxDestruct_area_entered", &Destructible::_on_HurtboxDestruct_area_entered);
    b.method("_on_AnimationPlayer_animation_finished", &Destructible::_on_AnimationPlayer_animation_finished);
}

void Destructible::_ready() {
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("show");
}

void Destructible::_on_HurtboxDestruct_area_entered(eng::Node*) {
    // Two weapons in one step break it once.
    if (_broken) return;
    _broken = true;
    FuncsRoom::play_sfx(destruction_sound_name);
    if (eng::Node* scenario = FuncsRoom::scenario(); scenario && scenario->has_method("show_hit_lines"))
        scenario->call("show_hit_lines", "hit_low", 1, get_global_position());
    if (eng::Node* hurtbox = get_node_or_null("HurtboxDestruct")) {
        // Deferred because an area's monitoring can't be switched while its own overlap signal is
        // being handled.
        hurtbox->set_deferred("monitoring", false);
        hurtbox->set_deferred("monitorable", false);
    }
    // Without that animation no finished signal would come to free the node, so it goes at once.
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("destroyed"))
        anim->play("destroyed");
    else queue_free();
}

// "show" from _ready can end here too, so the name is checked.
void Destructible::_on_AnimationPlayer_animation_finished(const std::string& anim_name) {
    if (anim_name == "destroyed") queue_free();
}

ENG_REGISTER_SCRIPT(Destructible, "src/game_objects/props/destructible");

} // namespace qv
