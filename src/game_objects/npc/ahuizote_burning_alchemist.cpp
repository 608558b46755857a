/*
 * Passes animation names on to the AnimationPlayer child and does nothing when there is none.
 */
#include "src/game_objects/npc/ahuizote_burning_alchemist.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

void AhuizoteBurningAlchemist::bind_members(eng::ClassBinder<AhuizoteBurningAlchemist>& b) {
    // A method pointer does not carry C++ default arguments, so the header's "idle" is given to
    // the binder again.
    b.method("play_anim", &AhuizoteBurningAlchemist::play_anim, {eng::Value("idle")});
}

void AhuizoteBurningAlchemist::play_anim(const std::string& anim) {
    if (auto* player = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) player->play(anim);
}

ENG_REGISTER_SCRIPT(AhuizoteBurningAlchemist, "src/game_objects/npc/ahuizote_burning_alchemist");

} // namespace qv
