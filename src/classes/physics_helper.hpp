#pragma once

#include "engine/core/vector2.hpp"

namespace qv {

class PhysicsHelper {
public:
    // Launch velocity of a lobbed projectile that rises to `arc_height` above `point_a` (y grows
    // downward, so the height is negative) and comes down on `point_b`. The gravities are in the
    // callers' velocity units per step. The zero vector when the target lies at or above the apex,
    // and for heights or gravities that give no real arc (a positive height, a gravity of 0 or
    // less), so a bad export never sends a projectile off with a NaN velocity.
    static eng::Vector2 calculate_arc_vel(eng::Vector2 point_a, eng::Vector2 point_b, double arc_height,
                                          double up_gravity, double down_gravity);
    static eng::Vector2 calculate_arc_vel(eng::Vector2 point_a, eng::Vector2 point_b, double arc_height,
                                          double up_gravity = 5.0) {
        return calculate_arc_vel(point_a, point_b, arc_height, up_gravity, up_gravity);
    }
};

} // namespace qv
