/*
 * Starts the torch's "loop" animation when the node is ready; without an AnimationPlayer child it
 * does nothing.
 */
#include "stages/doomclone/deco_torch.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

void DecoTorch::_ready() {
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("loop");
}

ENG_REGISTER_SCRIPT(DecoTorch, "stages/doomclone/deco_torch");

} // namespace qv
