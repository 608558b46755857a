#pragma once

#include "engine/core/vector2.hpp"
#include "engine/scene/easing.hpp"
#include "engine/scene/tween.hpp"
#include "src/game_objects/enemies/kit/part.hpp"

namespace eng {
class Node2D;
}

namespace qv::kit {

// Glides of a body's global position on the tween node of its scene: lunges, hops and shifts,
// each with its own transition. One runs at a time: a new glide, like `stop`, first removes
// whatever the tween was doing. The tween's own signals tell the member the rest: its
// `tween_started` (where a trail starts) and its `tween_all_completed` (the glide's end, not
// sent for a glide that was stopped or replaced).
class TweenMover {
public:
    explicit TweenMover(const char* tween_path = "Tween") : _tween(tween_path) {}

    // From where the body stands now to `to` (room coordinates) over `seconds`. False, with
    // nothing started, when the scene has no tween.
    bool glide_to(eng::Node2D& body, eng::Vector2 to, double seconds, eng::TransitionType trans,
                  eng::EaseType ease) const;
    // Removes and stops every interpolation of the tween; the body stays where it got to.
    void stop(const eng::Node& body) const;
    // Whether a glide drives the body's position now.
    bool is_moving(const eng::Node& body) const;
    eng::Tween* tween(const eng::Node& body) const { return _tween.of(body); }

private:
    Part<eng::Tween> _tween;
};

} // namespace qv::kit
