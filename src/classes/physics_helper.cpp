/*
 * Computes a launch velocity from the time to rise to the apex plus the time to fall to the
 * target.
 */
#include "src/classes/physics_helper.hpp"

#include <cmath>

namespace qv {

eng::Vector2 PhysicsHelper::calculate_arc_vel(eng::Vector2 point_a, eng::Vector2 point_b, double arc_height,
                                              double up_gravity, double down_gravity) {
    const eng::Vector2 d = point_b - point_a;
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(d.y > arc_height)) return eng::Vector2();
    if (!(arc_height <= 0.0) || !(up_gravity > 0.0) || !(down_gravity > 0.0)) return eng::Vector2();
    const double t_up = std::sqrt(-2.0 * arc_height / up_gravity);
    const double t_down = std::sqrt(2.0 * (d.y - arc_height) / down_gravity);
    // For d = (30, 0), height -10 and gravities of 5, both times are 2, so the result is (7.5,
    // -10).
    const double t = t_up + t_down;
    if (!(t > 0.0) || !std::isfinite(t)) return eng::Vector2();
    return eng::Vector2(d.x / t, -std::sqrt(-2.0 * up_gravity * arc_height));
}

} // namespace qv
