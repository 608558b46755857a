// The shape-pair geometry under the movers: contacts, sweeps and rays, and the box short cut
// checked against the general path.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.hpp"
#include "engine/physics/collision_geometry.hpp"

namespace eng::collision {

namespace {

// Compares contacts, sweeps, rays and point tests with answers worked out by hand, and the quick
// box path with the general one on random pairs. The builders make each WorldShape from a
// ShapeCore, which is a set of points with an optional radius around them, placed by a transform.
// Named tables of such shapes then feed the parameterized tests. The expected numbers rest on
// three conventions: y grows downwards, a contact normal points from the second shape towards the
// first, and a negative distance is the depth of an overlap.
WorldShape rect(Vector2 centre, Vector2 extents) {
    ShapeCore core;
    core.points = {{-extents.x, -extents.y}, {extents.x, -extents.y}, {extents.x, extents.y}, {-extents.x, extents.y}};
    WorldShape w;
    w.build(core, Transform2D(0, centre));
    return w;
}

// A single point with a radius: the general form shrunk to its simplest case.
WorldShape circle(Vector2 centre, double r) {
    ShapeCore core;
    core.points = {{0, 0}};
    core.radius = r;
    WorldShape w;
    w.build(core, Transform2D(0, centre));
    return w;
}

// The points are in world coordinates, as the transform is the identity. They go through the hull
// first, so a caller need not care about their order.
WorldShape polygon(std::vector<Vector2> pts) {
    ShapeCore core;
    core.points = geometry::convex_hull(std::move(pts));
    WorldShape w;
    w.build(core, Transform2D());
    return w;
}

// The height is the distance between the centres of the two round ends, not the full length. With
// radius 2 and height 10 the capsule reaches 5 + 2 = 7 from its centre, so one centred at y = 10
// is met from above at y = 3.
WorldShape capsule(Vector2 centre, double r, double height) {
    ShapeCore core;
    core.points = {{0, -height / 2}, {0, height / 2}};
    core.radius = r;
    WorldShape w;
    w.build(core, Transform2D(0, centre));
    return w;
}

} // namespace

// The distance is signed. Boxes of half size 5 set 8 apart give 8 - 10 = -2; the corner pair has
// gaps of 3 and 4, hence distance 5 and normal (-0.6, -0.8).
struct ContactCase {
    const char* name;
    WorldShape a, b;
    double distance;
    Vector2 normal;
};

class ContactTest : public ::testing::TestWithParam<ContactCase> {};

TEST_P(ContactTest, DistanceAndNormal) {
    const ContactCase& c = GetParam();
    Contact k = contact(c.a, {}, c.b);
    EXPECT_NEAR(k.distance, c.distance, 1e-9);
    EXPECT_TRUE(k.normal.is_equal_approx(c.normal)) << k.normal;
    // The reported points are that far apart along the normal.
    EXPECT_NEAR((k.point_a - k.point_b).dot(k.normal), c.distance, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ContactTest,
    ::testing::Values(
        ContactCase{"BoxesApartSideways", rect({0, 0}, {5, 5}), rect({20, 0}, {5, 5}), 10, Vector2::LEFT},
        ContactCase{"BoxesOverlapping", rect({0, 0}, {5, 5}), rect({0, 8}, {5, 5}), -2, Vector2::UP},
        ContactCase{"BoxesCornerToCorner", rect({0, 0}, {5, 5}), rect({13, 14}, {5, 5}), 5, Vector2(-0.6, -0.8)},
        ContactCase{"CircleOverBox", circle({0, -10}, 4), rect({0, 5}, {10, 5}), 6, Vector2::UP},
        ContactCase{"CircleInsideBox", circle({0, 1}, 2), rect({0, 5}, {10, 5}), -3, Vector2::UP},
        ContactCase{"CirclesApart", circle({0, 0}, 1), circle({0, 5}, 2), 2, Vector2::UP},
        ContactCase{"CapsuleBesideBox", capsule({-20, 0}, 3, 10), rect({0, 0}, {5, 5}), 12, Vector2::LEFT},
        // The box's lower right corner (7, -8) is 1 / sqrt(2) above the face x + y = 0.
        ContactCase{"BoxOverSlope", rect({5, -10}, {2, 2}), polygon({{0, 0}, {10, -10}, {10, 0}}),
                    1.0 / std::sqrt(2.0), Vector2(-1, -1).normalized()}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Geometry, BoxShortCutAgreesWithTheGeneralPath) {
    Random rng;
    rng.seed(42);
    for (int i = 0; i < 2000; ++i) {
        WorldShape a = rect({rng.randf_range(-30, 30), rng.randf_range(-30, 30)},
                            {rng.randf_range(0.5, 15), rng.randf_range(0.5, 15)});
        WorldShape b = rect({rng.randf_range(-30, 30), rng.randf_range(-30, 30)},
                            {rng.randf_range(0.5, 15), rng.randf_range(0.5, 15)});
        // Without both flags set, the first call might not take the short cut and the comparison
        // would prove nothing.
        ASSERT_TRUE(a.box && b.box);
        Contact fast = contact(a, {}, b);
        // Clearing the flag on one shape is enough to turn the pair away from the short cut. Its
        // points stay the same, so both answers describe the same boxes.
        a.box = false;
        Contact slow = contact(a, {}, b);
        ASSERT_NEAR(fast.distance, slow.distance, 1e-9) << i;
        // When the boxes barely touch, the direction between their nearest points is lost in
        // rounding, so only the distance is compared there.
        if (std::abs(fast.distance) > 1e-6) {
            ASSERT_TRUE(fast.normal.is_equal_approx(slow.normal)) << i;
        }
    }
}

TEST(Geometry, CastStopsTheGapShortOfContact) {
    WorldShape mover = rect({0, 0}, {5, 5});
    WorldShape wall = rect({30, 0}, {5, 5});
    Cast c = cast(mover, {}, {40, 0}, wall, 0.1);
    ASSERT_TRUE(c.hit);
    // The faces start 30 - 5 - 5 = 20 apart and the sweep stops 0.1 earlier, at 19.9 of 40, so t
    // is about 0.4975. The 15 px sweep below never gets that far.
    EXPECT_NEAR(c.t * 40, 20 - 0.1, 1e-5);
    EXPECT_TRUE(c.contact.normal.is_equal_approx(Vector2::LEFT));
    EXPECT_FALSE(cast(mover, {}, {15, 0}, wall, 0.1).hit); // stops short of it
    EXPECT_FALSE(cast(mover, {}, {-40, 0}, wall, 0.1).hit); // going away
}

TEST(Geometry, TouchingPairOnlyStopsMotionIntoIt) {
    WorldShape body = rect({0, -5.05}, {5, 5}); // resting 0.05 above a floor
    WorldShape floor = rect({0, 10}, {100, 10});
    // The body is already closer than the 0.08 gap, so nearness alone must not count as a hit, or
    // something resting on a floor could neither slide nor lift off.
    EXPECT_FALSE(cast(body, {}, {10, 0}, floor, 0.08).hit); // along it
    EXPECT_FALSE(cast(body, {}, {0, -10}, floor, 0.08).hit); // off it
    Cast down = cast(body, {}, {1, 3}, floor, 0.08);
    ASSERT_TRUE(down.hit);
    // Exactly zero: the motion has a part into the floor and the gap is used up already, so
    // nothing of it is allowed, not even the sideways part.
    EXPECT_EQ(down.t, 0.0);
}

TEST(Geometry, CastAroundACornerOfASlope) {
    WorldShape ball = circle({-20, -5}, 2);
    WorldShape slope = polygon({{0, 0}, {10, -10}, {10, 0}});
    Cast c = cast(ball, {}, {40, 0}, slope, 0.0);
    ASSERT_TRUE(c.hit);
    // The ball at height -5 meets the slope face x + y = 0 pushed out by its radius.
    double x_hit = 5 - 2 * std::sqrt(2.0);
    // At y = -5 the face lies at x = 5. Pushing it out by radius 2 moves it 2 * sqrt(2) to the
    // left at that height, so the centre stops near x = 2.17.
    EXPECT_NEAR(-20 + c.t * 40, x_hit, 1e-4);
    EXPECT_TRUE(c.contact.normal.is_equal_approx(Vector2(-1, -1).normalized()));
}

struct RayCase {
    const char* name;
    WorldShape shape;
    Vector2 from, to;
    bool hit;
    Vector2 point, normal;
};

class RayShapeTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayShapeTest, EntryPointAndNormal) {
    const RayCase& c = GetParam();
    RayHit h;
    // A ray that starts inside a shape counts as a miss, as the StartsInside row shows.
    ASSERT_EQ(intersect_ray(c.shape, c.from, c.to, h), c.hit);
    // Rows that miss leave point and normal empty, so there is nothing to compare.
    if (!c.hit) return;
    // t is a fraction of the way from start to end, not a length: the Box row enters at 8 of 20,
    // so t is 0.4.
    EXPECT_TRUE((c.from + (c.to - c.from) * h.t).is_equal_approx(c.point));
    EXPECT_TRUE(h.normal.is_equal_approx(c.normal)) << h.normal;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RayShapeTest,
    ::testing::Values(RayCase{"Box", rect({10, 0}, {2, 2}), {0, 0}, {20, 0}, true, {8, 0}, Vector2::LEFT},
                      RayCase{"BoxMissed", rect({10, 5}, {2, 2}), {0, 0}, {20, 0}, false, {}, {}},
                      RayCase{"BoxTooShort", rect({10, 0}, {2, 2}), {0, 0}, {7, 0}, false, {}, {}},
                      RayCase{"StartsInside", rect({0, 0}, {2, 2}), {0, 0}, {20, 0}, false, {}, {}},
                      RayCase{"Circle", circle({0, 10}, 3), {0, 0}, {0, 20}, true, {0, 7}, Vector2::UP},
                      RayCase{"CapsuleSide", capsule({10, 0}, 2, 10), {0, 3}, {20, 3}, true, {8, 3}, Vector2::LEFT},
                      RayCase{"CapsuleEnd", capsule({0, 10}, 2, 10), {0, 0}, {0, 20}, true, {0, 3}, Vector2::UP},
                      RayCase{"Slope", polygon({{0, 0}, {10, -10}, {10, 0}}), {5, -20}, {5, 20}, true, {5, -5},
                              Vector2(-1, -1).normalized()}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Geometry, ContainsPoint) {
    EXPECT_TRUE(contains_point(rect({0, 0}, {2, 2}), {1.9, -1.9}));
    EXPECT_FALSE(contains_point(rect({0, 0}, {2, 2}), {2.1, 0}));
    EXPECT_TRUE(contains_point(capsule({0, 0}, 2, 10), {0, 6.9}));
    // Within the capsule's height and width but outside its round end: the point is sqrt(1.5^2 +
    // 1.9^2), about 2.42, from the end's centre at (0, 5), more than the radius of 2.
    EXPECT_FALSE(contains_point(capsule({0, 0}, 2, 10), {1.5, 6.9}));
}

TEST(Geometry, MirroredTransformKeepsNormalsOutward) {
    ShapeCore core;
    core.points = geometry::convex_hull({{0, 0}, {10, -10}, {10, 0}});
    WorldShape w;
    // Mirroring reverses the order in which the corners run around the shape. Normals taken from
    // that order unchanged would point inwards and swap inside and outside.
    w.build(core, Transform2D::FLIP_X);
    // Mirrored, the slope rises to the left; a point above its face is outside.
    EXPECT_TRUE(contains_point(w, {-9, -1}));
    EXPECT_FALSE(contains_point(w, {-2, -5}));
    // The mirrored face lies on y = x. The circle's centre is 7 / sqrt(2), about 4.95, from it,
    // which leaves about 3.95 after the radius of 1.
    Contact k = contact(circle({-2, -9}, 1), {}, w);
    EXPECT_GT(k.distance, 0);
    EXPECT_TRUE(k.normal.is_equal_approx(Vector2(1, -1).normalized())) << k.normal;
}

} // namespace eng::collision
