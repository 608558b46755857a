/*
 * Plays the "show" animation once and frees the node when it finishes.
 */
#include "src/ui_elements/supercarpatitia_vfx.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

void SupercarpatitiaVfx::bind_members(eng::ClassBinder<SupercarpatitiaVfx>&) {}

void SupercarpatitiaVfx::_ready() {
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    // Without the animation no finish signal would come to free the node, so it goes at once.
    if (!anim || !anim->has_animation("show")) {
        queue_free();
        return;
    }
    anim->connect("animation_finished", this, "queue_free");
    anim->play("show");
}

ENG_REGISTER_SCRIPT(SupercarpatitiaVfx, "src/ui_elements/supercarpatitia_vfx");

} // namespace qv
