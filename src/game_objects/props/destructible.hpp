#pragma once

#include <string>

#include "engine/scene/node2d.hpp"

namespace qv {

// A torch, a pot, a lamp: the first blow breaks it. It keeps no flag, so it is back on every
// visit.
class Destructible : public eng::Node2D {
    ENG_CLASS(Destructible, eng::Node2D)
public:
    std::string destruction_sound_name = "torch_destroyed_slash";

    static void bind_members(eng::ClassBinder<Destructible>& b);
    void _ready() override;

private:
    void _on_HurtboxDestruct_area_entered(eng::Node* area);
    void _on_AnimationPlayer_animation_finished(const std::string& anim_name);

    bool _broken = false;
};

} // namespace qv
