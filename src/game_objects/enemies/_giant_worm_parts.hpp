#pragma once

#include "engine/scene/animation_player.hpp"
#include "engine/scene/node2d.hpp"
#include "src/game_objects/enemies/kit/part.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// One segment of the giant worm's body: it plays its own swaying, the head's or a body
// segment's, and leaves after-images while the worm's animations ask for them.
class GiantWormParts : public eng::Node2D {
    ENG_CLASS(GiantWormParts, eng::Node2D)
public:
    bool is_head = true;
    bool play_backwards = false;

    static void bind_members(eng::ClassBinder<GiantWormParts>& b);
    void _ready() override;

    void trail_on();
    void trail_off();

private:
    kit::Part<eng::AnimationPlayer> _anim{"AnimationPlayer"};
    kit::Part<GhostTrail> _trail{"GhostTrail"};
};

} // namespace qv
