#pragma once

#include <string>

#include "engine/core/object.hpp"
#include "src/game_objects/vfx/one_shot_effect.hpp"

namespace qv {

// A puff of dust from the heroine's feet: plays `anim_name` once when added and frees itself at
// its end. A slide's dust follows `node_target` until `node_emitter` says it left the floor.
class DustEffect : public OneShotEffect {
    ENG_CLASS(DustEffect, OneShotEffect)
public:
    std::string anim_name = "show";
    eng::ObjectRef<eng::Node> node_emitter;
    eng::ObjectRef<eng::Node> node_target;

    static void bind_members(eng::ClassBinder<DustEffect>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void _on_floor_exited();

private:
    eng::Node* _get_emitter() const { return node_emitter.get(); }
    void _set_emitter(eng::Node* n) { node_emitter = n; }
    eng::Node* _get_target() const { return node_target.get(); }
    void _set_target(eng::Node* n) { node_target = n; }
};

} // namespace qv
