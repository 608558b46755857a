#include <gtest/gtest.h>

#include <cmath>

#include "src/classes/physics_helper.hpp"

namespace qv {
namespace {

// Steps a launch forward the way the callers do (velocity += gravity each step, rising on
// `up`, falling on `down`) and says where it crosses the target's height on the way down.
double landing_x(eng::Vector2 a, eng::Vector2 v, double target_y, double up, double down) {
    eng::Vector2 p = a;
    double t = 0;
    const double dt = 1e-4;
    while (t < 100) {
        const double g = v.y < 0 ? up : down;
        p += v * dt;
        v.y += g * dt;
        t += dt;
        if (v.y > 0 && p.y >= target_y) return p.x;
    }
    return NAN;
}

TEST(PhysicsHelper, ArcRisesToItsHeightAndLandsOnTheTarget) {
    const eng::Vector2 a(0, 0), b(120, 20);
    const double height = -64, up = 350, down = 500;
    eng::Vector2 v = PhysicsHelper::calculate_arc_vel(a, b, height, up, down);
    EXPECT_DOUBLE_EQ(v.y, -std::sqrt(2 * up * 64));
    // Apex: v^2 / (2g) above the start.
    EXPECT_NEAR(v.y * v.y / (2 * up), 64, 1e-9);
    EXPECT_NEAR(landing_x(a, v, b.y, up, down), b.x, 0.5);
}

TEST(PhysicsHelper, DownGravityDefaultsToTheUpGravity) {
    const eng::Vector2 a(10, 5), b(-40, 30);
    EXPECT_EQ(PhysicsHelper::calculate_arc_vel(a, b, -32, 7), PhysicsHelper::calculate_arc_vel(a, b, -32, 7, 7));
    EXPECT_EQ(PhysicsHelper::calculate_arc_vel(a, b, -32), PhysicsHelper::calculate_arc_vel(a, b, -32, 5, 5));
}

TEST(PhysicsHelper, NoArcGivesTheZeroVector) {
    const eng::Vector2 a(0, 0);
    EXPECT_EQ(PhysicsHelper::calculate_arc_vel(a, eng::Vector2(50, -64), -64), eng::Vector2()) << "target at the apex";
    EXPECT_EQ(PhysicsHelper::calculate_arc_vel(a, eng::Vector2(50, -100), -64), eng::Vector2()) << "above it";
    // Values that would take the root of a negative number.
    EXPECT_EQ(PhysicsHelper::calculate_arc_vel(a, eng::Vector2(50, 40), 16), eng::Vector2());
    EXPECT_EQ(PhysicsHelper::calculate_arc_vel(a, eng::Vector2(50, 40), -16, 0), eng::Vector2());
    EXPECT_EQ(PhysicsHelper::calculate_arc_vel(a, eng::Vector2(50, 40), -16, 5, -5), eng::Vector2());
}

} // namespace
} // namespace qv
