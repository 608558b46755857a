#pragma once

#include <string>

#include "engine/scene/node2d.hpp"

namespace qv {

// Ahalcana as she stands in the story rooms; her battle drives the figure by its animations.
class Ahalcana : public eng::Node2D {
    ENG_CLASS(Ahalcana, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<Ahalcana>& b);
    void _ready() override;
    void play_anim(const std::string& animname);

private:
    void _on_AnimationPlayer_animation_finished(const std::string& anim_name);
};

} // namespace qv
