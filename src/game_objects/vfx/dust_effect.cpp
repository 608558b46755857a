/*
 * Plays one animation and, while a target is set, copies its global position on each physics step.
 * Emitter and target must be set before _ready, which reads them once for the connection and the
 * physics switch.
 */
#include "src/game_objects/vfx/dust_effect.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

void DustEffect::bind_members(eng::ClassBinder<DustEffect>& b) {
    b.property("anim_name", &DustEffect::anim_name);
    b.property("node_emitter", &DustEffect::_get_emitter, &DustEffect::_set_emitter);
    b.property("node_target", &DustEffect::_get_target, &DustEffect::_set_target);
    b.method("_on_floor_exited", &DustEffect::_on_floor_exited);
}

void DustEffect::_ready() {
    if (eng::Node* emitter = node_emitter.get(); emitter && emitter->has_signal("floor_exited"))
        emitter->connect("floor_exited", this, "_on_floor_exited");
    set_physics_process(node_target.get() != nullptr);
    _play_and_free(anim_name);
}

void DustEffect::_physics_process(double) {
    auto* target = dynamic_cast<eng::Node2D*>(node_target.get());
    if (target) set_global_position(target->get_global_position());
}

void DustEffect::_on_floor_exited() {
    // The puff stays where it last was while its animation plays on to the end.
    node_target = nullptr;
    set_physics_process(false);
}

ENG_REGISTER_SCRIPT(DustEffect, "src/game_objects/vfx/dust_effect");

} // namespace qv
