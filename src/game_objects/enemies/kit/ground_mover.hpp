#pragma once

#include <span>
#include <string_view>

#include "engine/core/vector2.hpp"

namespace eng {
class Node2D;
}

namespace qv {
class EnemyBody;
}

namespace qv::kit {

// The horizontal velocity of one state: `factor` times the body's speed along its facing (0
// stops it), in some members only while it stands on the floor.
struct StateSpeed {
    std::string_view state;
    double factor = 0.0;
    bool on_floor_only = false;
};

// Walks in "walk" and stands in "idle" and "dead": the plain walkers' speeds.
inline constexpr StateSpeed WALK_SPEEDS[] = {{"walk", 1.0}, {"idle", 0.0}, {"dead", 0.0}};

// Gravity fall, the mover of the ground walkers and runners: the horizontal velocity from the
// state (states not listed keep the last value), gravity, then a slide with up as the floor
// normal that stops on slopes and keeps the velocity it returns. Turns come after `step`.
struct GroundMover {
    std::span<const StateSpeed> speeds;
    double snap = 0.0; // px pulled back onto the floor (against `up`) after the slide, to hug slopes; not while rising
    eng::Vector2 up = eng::Vector2(0, -1);

    void step(EnemyBody& body, double delta) const {
        set_horizontal(body);
        fall_and_slide(body, delta);
    }
    void set_horizontal(EnemyBody& body) const;
    void fall_and_slide(EnemyBody& body, double delta) const;
};

// Leans the sprite along the floor the body stands on (upright on level ground); in the air it
// keeps its last lean. Called after the slide.
void lean_with_floor(const EnemyBody& body, eng::Node2D* sprite);

} // namespace qv::kit
