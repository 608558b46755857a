#pragma once

#include "src/game_objects/enemies/kit/state_set.hpp"

namespace qv {
class EnemyBody;
}

namespace qv::kit {

// Stroke swimming: a light gravity sinks the swimmer, each stroke of its animation lifts it
// toward the heroine, and between strokes its sideways speed eases away. It swims sideways at its
// speed only while it rises.
struct StrokeSwim {
    const char* swim = "swim";
    double stroke_up = 50.0;    // px/s upward, toward a heroine above it
    double stroke_level = 20.0; // px/s upward, toward one level with it or below
    double ease = 0.1;          // of the sideways speed lost each physics frame while not rising

    void step(EnemyBody& body, double delta) const;
    // One stroke: it turns to the heroine and rises.
    void stroke(EnemyBody& body) const;
};

// Slides through the water with no floor of its own to keep: the cruisers' and stroke swimmers'
// move, stopping dead once defeated. Touching anything (wall, floor or ceiling) is the result.
bool swim_and_slide(EnemyBody& body, double delta);

} // namespace qv::kit
