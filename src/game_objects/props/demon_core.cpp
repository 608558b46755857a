/*
 * Plays the waking effects when activate is called by name: two sounds, the charge particles and
 * the "activate" animation. It keeps no state, so a further call plays them again, and a missing
 * particle or animation node is skipped.
 */
#include "src/game_objects/props/demon_core.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

void DemonCore::bind_members(eng::ClassBinder<DemonCore>& b) { b.method("activate", &DemonCore::activate); }

void DemonCore::activate() {
    FuncsRoom::play_sfx("atk_blood_completed");
    if (auto* charge = get_node_as<eng::CPUParticles2D>("ParticlesCharge")) charge->set_emitting(true);
    FuncsRoom::play_sfx("crystal_soul_generated2");
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("activate");
}

ENG_REGISTER_SCRIPT(DemonCore, "src/game_objects/props/demon_core");

} // namespace qv
