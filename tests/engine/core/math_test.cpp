/*
 * Checks vectors, rectangles, 2D transforms, colours and scalar math helpers against results
 * worked out by hand. Tests share no mutable state and can run in any order; many walk a local
 * table of cases and name the failing row through SCOPED_TRACE or a streamed message. The near()
 * overloads compare vectors and transforms within a tolerance, while EXPECT_EQ marks places where
 * the result must be exact, such as interpolation endpoints and fallback values. Inverse
 * operations are also run back to back, so a conversion is checked against its partner as well as
 * against fixed numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/math_funcs.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/core/vector2.hpp"

namespace eng {
namespace {

// Absolute tolerance, fit for values around 1. Checks on large coordinates pass a wider one to
// near().
constexpr double EPS = 1e-9;

// Prints both vectors on failure, unlike EXPECT_TRUE(a.is_equal_approx(b)).
::testing::AssertionResult near(const Vector2& a, const Vector2& b, double eps = EPS) {
    // Each component is compared on its own, not the distance between the points. A NaN makes <=
    // false, so it ends up as a failure.
    if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b;
}
::testing::AssertionResult near(const Transform2D& a, const Transform2D& b, double eps = EPS) {
    // Compares both basis columns and the origin with the vector overload; its messages are
    // dropped in favour of printing the whole transforms.
    if (near(a.x, b.x, eps) && near(a.y, b.y, eps) && near(a.origin, b.origin, eps))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b;
}

// ---------------------------------------------------------------- Vector2

static_assert(Vector2(1, 2) + Vector2(3, 4) == Vector2(4, 6));
// Evaluated by the compiler, so these operators and constants must stay constexpr or the file
// stops building.
static_assert(2.0 * Vector2(1, -2) == Vector2(2, -4));
// Fixes the axis convention the later tests rely on: y grows downwards, so UP is negative y.
static_assert(Vector2::UP == Vector2(0, -1) && Vector2::DOWN == Vector2(0, 1));
static_assert(Vector2::LEFT == -Vector2::RIGHT);

TEST(Vector2Test, NormalizedKeepsZeroAndHandlesExtremes) {
    // Dividing by a zero length would give NaN; the zero vector has to come back unchanged, and
    // exactly.
    EXPECT_EQ(Vector2().normalized(), Vector2::ZERO);
    EXPECT_FALSE(Vector2().is_normalized());
    EXPECT_TRUE(near(Vector2(3, 4).normalized(), {0.6, 0.8}));
    EXPECT_TRUE(Vector2(3, 4).normalized().is_normalized());
    // Squaring these would underflow/overflow to 0/inf.
    EXPECT_TRUE(near(Vector2(1e-300, 0).normalized(), {1, 0}));
    EXPECT_TRUE(near(Vector2(0, -1e300).normalized(), {0, -1}));
}

// With y pointing down, a positive angle turns right into down: (1, 0) rotated by PI / 2 is (0,
// 1). The usual rotation formula gives this without a sign change.
TEST(Vector2Test, RotationIsClockwiseOnScreenWithYDown) {
    const double quarter = PI / 2;
    EXPECT_TRUE(near(Vector2::RIGHT.rotated(quarter), Vector2::DOWN));
    EXPECT_TRUE(near(Vector2::DOWN.rotated(quarter), Vector2::LEFT));
    EXPECT_TRUE(near(Vector2::RIGHT.rotated(-quarter), Vector2::UP));
    EXPECT_TRUE(near(Vector2(2, 1).rotated(PI), {-2, -1}));
    EXPECT_TRUE(near(Vector2::from_angle(quarter), Vector2::DOWN));
    EXPECT_DOUBLE_EQ(Vector2::UP.angle(), -quarter);
    // Compared exactly: a quarter turn of (1, 0) to (0, -1) needs only a swap and a negation, no
    // trigonometry.
    EXPECT_EQ(Vector2::RIGHT.tangent(), Vector2::UP);
    // The angle is signed and runs from the receiver to the argument, so swapping the two flips
    // the sign.
    EXPECT_NEAR(Vector2::RIGHT.angle_to(Vector2::DOWN), quarter, EPS);
    EXPECT_NEAR(Vector2::DOWN.angle_to(Vector2::RIGHT), -quarter, EPS);
    // Measures the direction between two positions: from (1, 1) to (1, 5) is (0, 4), which points
    // down.
    EXPECT_NEAR(Vector2(1, 1).angle_to_point({1, 5}), quarter, EPS);
    EXPECT_NEAR(Vector2(1, 1).angle_to_point({0, 1}), PI, EPS);
}

// Walks to the target step by step. The first case goes 3, 6, 9 and then 10, the last step being
// cut short instead of overshooting to 12.
TEST(Vector2Test, MoveTowardArrivesExactlyWithoutOvershoot) {
    struct Case {
        Vector2 from, to;
        double delta;
    };
    const Case cases[] = {
        {{0, 0}, {10, 0}, 3},
        {{0.1, 0.7}, {0.3, 0.9}, 0.1},
        {{-5, 2}, {1.1, -3.3}, 0.37},
        {{4, 4}, {4, 4}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " by " << c.delta);
        Vector2 p = c.from;
        double last = p.distance_to(c.to);
        int steps = 0;
        // The exact comparison is the point of the test, since stopping merely close would never
        // end the loop. The step cap turns such an error into a failure instead of a hang. When
        // from equals to, the body is skipped.
        while (p != c.to && steps < 1000) {
            Vector2 next = p.move_toward(c.to, c.delta);
            EXPECT_LE(p.distance_to(next), c.delta + EPS);
            double d = next.distance_to(c.to);
            // Strictly less: a step that makes no progress or jumps past and back is caught here,
            // not just at the end.
            EXPECT_LT(d, last);
            last = d;
            p = next;
            ++steps;
        }
        EXPECT_EQ(p, c.to);
        EXPECT_EQ(p.move_toward(c.to, c.delta), c.to); // stays put once there
    }
    // (3, 4) is 5 long, so a delta of 5 equals the remaining distance and must give the target
    // itself; 100 must not go beyond it.
    EXPECT_EQ(Vector2(0, 0).move_toward({3, 4}, 5), Vector2(3, 4));
    EXPECT_EQ(Vector2(0, 0).move_toward({3, 4}, 100), Vector2(3, 4));
    EXPECT_TRUE(near(Vector2(0, 0).move_toward({3, 4}, 2.5), {1.5, 2}));
    // A step of exactly the remaining distance must land on the target even where
    // from + (to - from) rounds away from it.
    EXPECT_EQ(Vector2(3, 0).move_toward({1e-16, 0}, 3.0), Vector2(1e-16, 0));
}

// For the floor, v = (3, 4) and n = (0, -1) give a dot product of -4. Removing n times that once
// leaves the slide (3, 0); removing it twice gives the bounce (3, -4). Normals in the table have
// unit length, which this arithmetic needs.
TEST(Vector2Test, SlideBounceReflectOffSurfaces) {
    struct Case {
        const char* what;
        Vector2 v, n, slide, bounce, reflect;
    };
    const Case cases[] = {
        // Falling right onto a floor (normal points up, y down).
        {"floor", {3, 4}, Vector2::UP, {3, 0}, {3, -4}, {-3, 4}},
        {"left wall", {-2, 5}, Vector2::RIGHT, {0, 5}, {2, 5}, {-2, -5}},
        {"along floor", {7, 0}, Vector2::UP, {7, 0}, {7, 0}, {-7, 0}},
        {"diagonal", {1, 0}, Vector2(-1, -1).normalized(), {0.5, -0.5}, {0, -1}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(near(c.v.slide(c.n), c.slide));
        EXPECT_TRUE(near(c.v.bounce(c.n), c.bounce));
        EXPECT_TRUE(near(c.v.reflect(c.n), c.reflect));
        // reflect mirrors about the line of the normal and bounce about the surface, so one is the
        // negative of the other.
        EXPECT_TRUE(near(c.v.bounce(c.n), -c.v.reflect(c.n)));
    }
}

TEST(Vector2Test, LengthLimitAndProjection) {
    EXPECT_TRUE(near(Vector2(3, 4).limit_length(1), {0.6, 0.8}));
    EXPECT_TRUE(near(Vector2(30, 40).clamped(10), {6, 8}));
    // At length 0.5 the vector is under the limit and must be returned untouched; rescaling it
    // could change the last bits.
    EXPECT_EQ(Vector2(0.3, 0.4).limit_length(1), Vector2(0.3, 0.4));
    // A negative limit counts as zero. Used as a scale factor it would turn the vector round.
    EXPECT_EQ(Vector2(0.3, 0.4).limit_length(-2), Vector2::ZERO);
    EXPECT_EQ(Vector2().limit_length(0), Vector2::ZERO);

    // The axis need not have unit length: dot 6 over squared length 4 is 1.5, and 1.5 * (2, 0) is
    // (3, 0).
    EXPECT_TRUE(near(Vector2(3, 4).project({2, 0}), {3, 0}));
    EXPECT_TRUE(near(Vector2(2, 0).project({1, 1}), {1, 1}));
    // A zero axis has squared length 0, so this case must avoid the division and give zero.
    EXPECT_EQ(Vector2(3, 4).project({}), Vector2::ZERO);

    EXPECT_DOUBLE_EQ(Vector2(1, 1).distance_to({4, 5}), 5);
    EXPECT_DOUBLE_EQ(Vector2(1, 1).distance_squared_to({4, 5}), 25);
    EXPECT_TRUE(near(Vector2(1, 1).direction_to({1, -9}), Vector2::UP));
    // Two equal points have no direction; the answer is zero, as for normalizing a zero vector.
    EXPECT_EQ(Vector2(2, 2).direction_to({2, 2}), Vector2::ZERO);
    // 1 * 4 - 2 * 3 = -2; the sign depends on the order of the operands.
    EXPECT_DOUBLE_EQ(Vector2(1, 2).cross({3, 4}), -2);
}

TEST(Vector2Test, LerpHitsEndpointsExactly) {
    // Values of very different size, so that a + (b - a) * 1 is liable to miss b by rounding. Both
    // ends are compared exactly.
    const Vector2 a(0.1, -7.3), b(1e5 + 0.3, 0.7);
    EXPECT_EQ(a.lerp(b, 0), a);
    EXPECT_EQ(a.lerp(b, 1), b);
    EXPECT_TRUE(near(Vector2(0, 0).lerp({10, -4}, 0.25), {2.5, -1}));
    // The weight is not clamped; 1.5 carries on past the end point.
    EXPECT_TRUE(near(Vector2(0, 0).lerp({10, -4}, 1.5), {15, -6}));
}

TEST(Vector2Test, ComponentRounding) {
    const Vector2 v(-1.5, 2.5);
    EXPECT_EQ(v.floor(), Vector2(-2, 2));
    EXPECT_EQ(v.ceil(), Vector2(-1, 3));
    // Halves round away from zero here: -1.5 becomes -2 and 2.5 becomes 3.
    EXPECT_EQ(v.round(), Vector2(-2, 3));
    EXPECT_EQ(v.abs(), Vector2(1.5, 2.5));
    EXPECT_EQ(Vector2(-0.2, 0).sign(), Vector2(-1, 0));
    // Halves go upwards when snapping, unlike round(): -7 / 2 is -3.5, which becomes -3 and gives
    // -6, not -8. On x, 13 / 5 = 2.6 becomes 3 and gives 15.
    EXPECT_TRUE(near(Vector2(13, -7).snapped({5, 2}), {15, -6}));
    EXPECT_TRUE(near(Vector2(1.26, 0.74).snapped(0.25), {1.25, 0.75}));
    EXPECT_TRUE(Vector2(1, 2).is_equal_approx({1 + 1e-7, 2 - 1e-7}));
    EXPECT_FALSE(Vector2(1, 2).is_equal_approx({1.001, 2}));
}

// ---------------------------------------------------------------- Rect2

TEST(Rect2Test, HasPointIncludesStartEdgesOnly) {
    // Start edges are inside and end edges outside, so of two rectangles laid side by side only
    // one owns a point on the shared edge.
    const Rect2 r(0, 0, 10, 10);
    struct Case {
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, true},      {{5, 5}, true},     {{9.999, 9.999}, true}, {{0, 9.999}, true},
        {{10, 5}, false},    {{5, 10}, false},   {{10, 10}, false},      {{-0.001, 5}, false},
        {{5, -0.001}, false}, {{10, 0}, false},  {{0, 10}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.has_point(c.p), c.inside) << c.p;
    // With no size, the start edge is also the end edge, so not even the origin is inside.
    EXPECT_FALSE(Rect2(1, 1, 0, 0).has_point({1, 1}));
}

// By default the rectangles must share some area. Passing true also accepts those that only touch
// along an edge or at a corner.
TEST(Rect2Test, IntersectsWithAndWithoutBorders) {
    const Rect2 base(0, 0, 10, 10);
    struct Case {
        const char* what;
        Rect2 other;
        bool strict, with_borders;
    };
    const Case cases[] = {
        {"overlap", {5, 5, 10, 10}, true, true},
        {"inside", {2, 2, 1, 1}, true, true},
        {"around", {-5, -5, 20, 20}, true, true},
        {"touch right edge", {10, 0, 5, 5}, false, true},
        {"touch top edge", {0, -5, 5, 5}, false, true},
        {"touch corner", {10, 10, 5, 5}, false, true},
        {"apart", {11, 0, 5, 5}, false, false},
        {"apart above", {0, -6, 5, 5}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base.intersects(c.other), c.strict);
        // The relation is symmetric, so both orders must agree, also when one rectangle lies
        // wholly within the other.
        EXPECT_EQ(c.other.intersects(base), c.strict);
        EXPECT_EQ(base.intersects(c.other, true), c.with_borders);
        EXPECT_EQ(c.other.intersects(base, true), c.with_borders);
    }
}

TEST(Rect2Test, MergeClipEncloses) {
    const Rect2 a(0, 0, 2, 2);
    EXPECT_EQ(a.merge({5, 5, 1, 1}), Rect2(0, 0, 6, 6));
    // x spans -3 to 2 and y spans 0 to 5, so the result starts at (-3, 0) and measures 5 by 5.
    EXPECT_EQ(a.merge({-3, 1, 1, 4}), Rect2(-3, 0, 5, 5));
    EXPECT_EQ(a.merge(a), a);

    EXPECT_EQ(a.intersection({1, 1, 5, 5}), Rect2(1, 1, 1, 1));
    EXPECT_EQ(a.clip({-1, 0.5, 5, 1}), Rect2(0, 0.5, 2, 1));
    // Touching at x = 2 leaves no shared area. The result is the default rectangle, not a
    // zero-width strip at the edge, and so equals the result for rectangles far apart.
    EXPECT_EQ(a.clip({2, 0, 1, 1}), Rect2());
    EXPECT_EQ(a.clip({9, 9, 1, 1}), Rect2());

    EXPECT_TRUE(a.encloses(a));
    // Shared borders still count as enclosed: 0.5 + 1.5 reaches exactly 2. In the next case 0.5 +
    // 2 = 2.5 sticks out.
    EXPECT_TRUE(a.encloses({0.5, 0.5, 1.5, 1.5}));
    EXPECT_FALSE(a.encloses({0.5, 0.5, 2, 1}));
    EXPECT_FALSE(Rect2(0.5, 0.5, 1, 1).encloses(a));
}

TEST(Rect2Test, ExpandGrowAbs) {
    // Stretches only as far as the point requires: x now ends at 5 and y starts at -1, giving 5 by
    // 3. A point already inside changes nothing.
    EXPECT_EQ(Rect2(0, 0, 2, 2).expand({5, -1}), Rect2(0, -1, 5, 3));
    EXPECT_EQ(Rect2(0, 0, 2, 2).expand({1, 1}), Rect2(0, 0, 2, 2));
    EXPECT_EQ(Rect2(1, 1, 2, 2).grow(1), Rect2(0, 0, 4, 4));
    // Shrinking by 1 takes 1 off each side, so a 2 by 2 rectangle ends with no size at its own
    // centre.
    EXPECT_EQ(Rect2(1, 1, 2, 2).grow(-1), Rect2(2, 2, 0, 0));
    // The amounts are left, top, right, bottom: the width is 10 + 1 + 3 = 14 and the height 10 + 2
    // + 4 = 16.
    EXPECT_EQ(Rect2(0, 0, 10, 10).grow_individual(1, 2, 3, 4), Rect2(-1, -2, 14, 16));
    // A negative size means the rectangle extends backwards from its position. Width -2 from x = 5
    // covers 3 to 5, so the position moves as well as the sign.
    EXPECT_EQ(Rect2(5, 5, -2, 3).abs(), Rect2(3, 5, 2, 3));
    EXPECT_EQ(Rect2(5, 5, -2, -3).abs(), Rect2(3, 2, 2, 3));
    EXPECT_TRUE(Rect2(5, 5, -2, -3).abs().has_point({4, 3}));

    EXPECT_EQ(Rect2(2, 4, 6, 8).end(), Vector2(8, 12));
    EXPECT_EQ(Rect2(2, 4, 6, 8).get_center(), Vector2(5, 8));
    EXPECT_DOUBLE_EQ(Rect2(2, 4, 6, 8).get_area(), 48);
    EXPECT_TRUE(Rect2(0, 0, 5, 0).has_no_area());
    // One side at or below zero is enough, however long the other is.
    EXPECT_TRUE(Rect2(0, 0, -1, 5).has_no_area());
    EXPECT_FALSE(Rect2(0, 0, 0.1, 0.1).has_no_area());
    EXPECT_TRUE(Rect2(0, 0, 1, 1).is_equal_approx({1e-7, 0, 1, 1 - 1e-7}));
}

// ---------------------------------------------------------------- Transform2D

TEST(Transform2DTest, FromPartsScalesThenRotatesThenMoves) {
    // The order shows in the numbers: (1, 0) is scaled to (2, 0), turned to (0, 2), then moved to
    // (10, 2). Turning before scaling would give (10, 1).
    const Transform2D t = Transform2D::from_parts({10, 0}, PI / 2, {2, 1});
    EXPECT_TRUE(near(t.xform({1, 0}), {10, 2}));
    EXPECT_TRUE(near(t.xform({0, 1}), {9, 0}));
    // The basis form leaves out the origin, as needed for directions and sizes rather than
    // positions.
    EXPECT_TRUE(near(t.basis_xform({1, 0}), {0, 2}));
    EXPECT_EQ(t.get_origin(), Vector2(10, 0));
}

// Uneven scale with rotation rules out an inverse that merely transposes the basis; the flipped
// and skewed cases cover negative determinants and axes that are not perpendicular.
TEST(Transform2DTest, InverseRoundTripsWithNonUniformScaleAndRotation) {
    const Transform2D transforms[] = {
        Transform2D::from_parts({5, -3}, 0.7, {2, 0.5}),
        Transform2D::from_parts({-100, 40}, -2.9, {0.25, 8}),
        Transform2D::from_parts({1, 1}, 1.1, {-3, 0.5}),                // flipped
        Transform2D({1, 0.5}, {0.2, 1}, {3, 4}),                          // skewed
    };
    const Vector2 points[] = {{0, 0}, {1, 0}, {0, 1}, {-7.5, 3.25}, {1000, -2000}};
    for (const Transform2D& t : transforms) {
        SCOPED_TRACE(::testing::Message() << t);
        for (const Vector2& p : points) {
            // Rounding error grows with the coordinates, so the tolerance grows with the point:
            // for (1000, -2000) it is about 2.2e-6.
            EXPECT_TRUE(near(t.xform_inv(t.xform(p)), p, 1e-9 * (1 + p.length())));
            EXPECT_TRUE(near(t.xform(t.xform_inv(p)), p, 1e-9 * (1 + p.length())));
        }
        // Both orders are checked, since matrix multiplication does not commute.
        EXPECT_TRUE(near(t * t.affine_inverse(), Transform2D::IDENTITY));
        EXPECT_TRUE(near(t.affine_inverse() * t, Transform2D::IDENTITY));
    }
}

// parent * child maps child space to parent space, so the child acts on the point first. The two
// differ in rotation and uneven scale, so a swapped product gives other points.
TEST(Transform2DTest, CompositionAppliesRightOperandFirst) {
    const Transform2D parent = Transform2D::from_parts({50, 20}, 0.3, {2, 2});
    const Transform2D child = Transform2D::from_parts({4, -1}, -1.2, {1, 3});
    for (const Vector2& p : {Vector2(0, 0), Vector2(1, 2), Vector2(-3, 0.5)})
        EXPECT_TRUE(near((parent * child).xform(p), parent.xform(child.xform(p)), 1e-9));
}

TEST(Transform2DTest, ScaleAndRotationSurviveAFlip) {
    struct Case {
        double rotation;
        Vector2 scale;
    };
    // A flip can be described in more than one way, and the decomposition puts the minus sign on
    // x. The y scales are therefore all positive here, otherwise the parts would not come back as
    // given.
    const Case cases[] = {
        {0, {1, 1}}, {0.4, {2, 3}}, {0.4, {-2, 3}}, {-2.5, {-1, 1}}, {3.0, {0.5, 4}}, {1.0, {-0.5, 0.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rotation << " " << c.scale);
        const Transform2D t = Transform2D::from_parts({7, 8}, c.rotation, c.scale);
        EXPECT_TRUE(near(t.get_scale(), c.scale));
        EXPECT_NEAR(t.get_rotation(), c.rotation, EPS);
        // Rebuilding from the extracted parts must give the same transform, whichever description
        // was chosen.
        EXPECT_TRUE(near(Transform2D::from_parts(t.get_origin(), t.get_rotation(), t.get_scale()), t));
    }
    EXPECT_TRUE(near(Transform2D::FLIP_X.get_scale(), {-1, 1}));
    EXPECT_NEAR(Transform2D::FLIP_X.get_rotation(), 0, EPS);
    // A y flip is the same as an x flip turned half way round.
    const Transform2D fy = Transform2D::from_parts({}, 0, {1, -1});
    EXPECT_TRUE(near(fy.get_scale(), {-1, 1}));
    // The half turn may be read as PI or -PI, so the rebuilt transform is compared and not the
    // angle.
    EXPECT_TRUE(near(Transform2D::from_parts({}, fy.get_rotation(), fy.get_scale()), fy));
}

TEST(Transform2DTest, ParentAndLocalSpaceHelpers) {
    // Its own x axis points down, and its origin is away from zero, so parent-space and
    // local-space operations give different answers.
    const Transform2D t(PI / 2, {10, 0});
    EXPECT_TRUE(near(t.translated({1, 0}).origin, {11, 0}));
    // One unit along its own x axis is one unit down for the parent, hence (10, 1).
    EXPECT_TRUE(near(t.translated_local({1, 0}).origin, {10, 1}));
    // Parent-space rotation swings the origin about the parent's zero point, from (10, 0) to (0,
    // 10); the local form turns in place.
    EXPECT_TRUE(near(t.rotated(PI / 2).origin, {0, 10}));
    EXPECT_TRUE(near(t.rotated_local(PI / 2).origin, {10, 0}));
    EXPECT_NEAR(t.rotated_local(PI / 2).get_rotation(), PI, EPS);
    // Parent-space scaling also stretches the distance from zero, 10 * 2 = 20, while the local
    // form changes only the basis.
    EXPECT_TRUE(near(t.scaled({2, 3}).origin, {20, 0}));
    EXPECT_TRUE(near(t.scaled_local({2, 3}).origin, {10, 0}));
    EXPECT_TRUE(near(t.scaled_local({2, 3}).get_scale(), {2, 3}));
}

// A zero x scale makes the determinant 0, so no inverse exists. The fallback is the identity, and
// the inverse mapping must not yield infinity or NaN.
TEST(Transform2DTest, SingularBasisInvertsToIdentity) {
    const Transform2D collapsed = Transform2D::from_parts({3, 4}, 0.5, {0, 1});
    EXPECT_EQ(collapsed.affine_inverse(), Transform2D::IDENTITY);
    EXPECT_TRUE(collapsed.xform_inv({1, 2}).is_finite());
}

// ---------------------------------------------------------------- Color

TEST(ColorTest, ParseHtmlTable) {
    // rgba is packed with red first and alpha last, and is read only when ok is true.
    struct Case {
        const char* text;
        bool ok;
        uint32_t rgba;
    };
    // Three, six or eight hex digits are accepted after at most one #. Short digits are doubled,
    // so 0F8 becomes 00ff88, and a missing alpha means opaque. Eight digits carry alpha first, so
    // 80ff0000 packs as ff000080. Four digits are refused.
    const Case cases[] = {
        {"#ff0000", true, 0xff0000ff},
        {"00ff00", true, 0x00ff00ff},
        {"#1A2b3C", true, 0x1a2b3cff},
        {"#0F8", true, 0x00ff88ff},
        {"fff", true, 0xffffffff},
        {"#80ff0000", true, 0xff000080}, // alpha first
        {"400000ff", true, 0x0000ff40},
        {"#00ffffff", true, 0xffffff00},
        {"#12345", false, 0},
        {"zzzzzz", false, 0},
        {"", false, 0},
        {"#", false, 0},
        {"#ff00zz", false, 0},
        {"#fff0", false, 0},
        {"##ff0000", false, 0},
        {" ff0000", false, 0},
        {"#ff0000ff00", false, 0},
        {"0x123456", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An unusual colour, so that a failed parse writing even a default value into out is
        // noticed.
        const Color sentinel(0.1, 0.2, 0.3, 0.4);
        Color out = sentinel;
        EXPECT_EQ(Color::parse_html(c.text, out), c.ok);
        EXPECT_EQ(Color::html_is_valid(c.text), c.ok);
        if (c.ok) {
            EXPECT_EQ(out.to_rgba32(), c.rgba);
            EXPECT_EQ(Color::html(c.text), out);
        } else {
            EXPECT_EQ(out, sentinel);
            // The form without a status has no way to report the failure, and gives black.
            EXPECT_EQ(Color::html(c.text), Color::BLACK);
        }
    }
    Color half_red;
    ASSERT_TRUE(Color::parse_html("#80ff0000", half_red));
    EXPECT_DOUBLE_EQ(half_red.r, 1);
    EXPECT_DOUBLE_EQ(half_red.g, 0);
    // 0x80 is 128 / 255, about 0.502, so the tolerance has to allow for eight-bit steps.
    EXPECT_NEAR(half_red.a, 0.5, 0.01);
}

TEST(ColorTest, ToHtmlWritesAlphaFirstAndRoundTrips) {
    EXPECT_EQ(Color::from_rgba8(255, 0, 0, 128).to_html(), "80ff0000");
    EXPECT_EQ(Color::from_rgba8(255, 0, 0, 128).to_html(false), "ff0000");
    EXPECT_EQ(Color::from_rgba8(0x1a, 0x2b, 0x3c).to_html(), "ff1a2b3c");
    // 2 and -1 clamp to ff and 00, and 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hex.
    EXPECT_EQ(Color(2, -1, 0.5, 1).to_html(false), "ff0080"); // out of range clamps

    const Color colors[] = {
        Color::WHITE, Color::BLACK, Color::TRANSPARENT, Color::from_rgba8(1, 2, 254, 3),
        Color(0.123, 0.456, 0.789, 0.321), Color::from_hsv(0.77, 0.4, 0.9, 0.6),
    };
    for (const Color& c : colors) {
        SCOPED_TRACE(::testing::Message() << c);
        Color back;
        ASSERT_TRUE(Color::parse_html(c.to_html(), back));
        // Packed values are compared, since eight bits cannot hold a channel exactly: 0.123 * 255
        // is 31.365 and is stored as 31.
        EXPECT_EQ(back.to_rgba32(), c.to_rgba32());
        ASSERT_TRUE(Color::parse_html("#" + c.to_html(false), back));
        // Without alpha in the text the parsed colour is opaque, so the expected value has its low
        // byte set to ff.
        EXPECT_EQ(back.to_rgba32(), c.to_rgba32() | 0xff);
    }
}

TEST(ColorTest, Rgba32Packing) {
    EXPECT_EQ(Color::from_rgba8(0x12, 0x34, 0x56, 0x78).to_rgba32(), 0x12345678u);
    EXPECT_EQ(Color(2, -1, 0.5, 1).to_rgba32(), 0xff0080ffu);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before packing; the
    // channel becomes 0.
    EXPECT_EQ(Color(NAN, 0, 0, 1).to_rgba32(), 0x000000ffu);
    EXPECT_EQ(Color::TRANSPARENT.to_rgba32(), 0u);
}

TEST(ColorTest, NamedColoursIgnoreCaseAndSeparators) {
    struct Case {
        const char* name;
        uint32_t rgba;
    };
    // Case, spaces and underscores do not matter, and both spellings of gray are known. Green is
    // the darker 008000; full green is called lime.
    const Case cases[] = {
        {"red", 0xff0000ff},        {"RED", 0xff0000ff},       {"Dark_Red", 0x8b0000ff},
        {"dark red", 0x8b0000ff},   {"LightGray", 0xd3d3d3ff}, {"light_grey", 0xd3d3d3ff},
        {"grey", 0x808080ff},       {"Gray", 0x808080ff},      {"green", 0x008000ff},
        {"lime", 0x00ff00ff},       {"transparent", 0},        {"Tomato", 0xff6347ff},
        {"TURQUOISE", 0x40e0d0ff},  {"navy", 0x000080ff},      {"gold", 0xffd700ff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Color out;
        ASSERT_TRUE(Color::named(c.name, out));
        EXPECT_EQ(out.to_rgba32(), c.rgba);
    }
    // Only the presence of these names is checked, not their values.
    const char* required[] = {"white", "black", "blue", "yellow", "cyan", "magenta", "orange", "purple",
                              "pink", "brown", "teal", "silver", "crimson", "aqua", "darkgreen", "darkblue",
                              "lightblue", "lightgreen", "darkgray", "violet", "indigo", "maroon", "olive",
                              "salmon", "coral", "khaki", "beige"};
    for (const char* name : required) {
        Color out;
        EXPECT_TRUE(Color::named(name, out)) << name;
    }
    const Color sentinel(0.1, 0.2, 0.3, 0.4);
    // Dropping separators must not make matching loose: "re d d" reduces to "redd", which is no
    // name. Hex text is refused here too.
    for (const char* bad : {"", "notacolour", "red!", "#ff0000", "re d d"}) {
        Color out = sentinel;
        EXPECT_FALSE(Color::named(bad, out)) << bad;
        EXPECT_EQ(out, sentinel);
    }
}

TEST(ColorTest, HsvRoundTripAndKnownHues) {
    struct Case {
        Color c;
        double h, s, v;
    };
    // Hue is a fraction of a full turn. For (0.2, 0.4, 0.8) the spread is 0.6, so s = 0.6 / 0.8 =
    // 0.75 and h = (4 - 1/3) / 6 = 0.6111. In the last row blue slightly exceeds green, so the hue
    // falls just below 0 and wraps to 0.986. Greys have no hue and report 0.
    const Case cases[] = {
        {{1, 0, 0}, 0, 1, 1},          {{0, 1, 0}, 1.0 / 3, 1, 1},        {{0, 0, 1}, 2.0 / 3, 1, 1},
        {{1, 0, 1}, 5.0 / 6, 1, 1},    {{0.5, 0.5, 0.5}, 0, 0, 0.5},      {{0, 0, 0}, 0, 0, 0},
        {{0.2, 0.4, 0.8, 0.3}, 0.6111111111111112, 0.75, 0.8},
        {{0.9, 0.3, 0.35}, 0.9861111111111112, 2.0 / 3, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.c);
        const Color::Hsv hsv = c.c.to_hsv();
        EXPECT_NEAR(hsv.h, c.h, EPS);
        EXPECT_NEAR(hsv.s, c.s, EPS);
        EXPECT_NEAR(hsv.v, c.v, EPS);
        EXPECT_DOUBLE_EQ(hsv.a, c.c.a);
        EXPECT_TRUE(Color::from_hsv(hsv).is_equal_approx(c.c)) << Color::from_hsv(hsv);
    }
    // Hue wraps in both directions: 1 is red again, and -1/3 is the same as 2/3, blue.
    EXPECT_TRUE(Color::from_hsv(1.0, 1, 1).is_equal_approx({1, 0, 0}));
    EXPECT_TRUE(Color::from_hsv(-1.0 / 3, 1, 1).is_equal_approx({0, 0, 1}));
    EXPECT_DOUBLE_EQ(Color::from_hsv(0.5, 1, 1, 0.25).a, 0.25);
    EXPECT_EQ(Color::from_hsv(NAN, 1, 1), Color::from_hsv(0, 1, 1)); // animated hue gone bad
}

// The argument is laid on top of the receiver.
TEST(ColorTest, BlendCompositesOver) {
    const Color blue(0, 0, 1, 1);
    EXPECT_EQ(blue.blend({1, 0, 0, 1}), Color(1, 0, 0, 1));
    EXPECT_EQ(blue.blend({1, 0, 0, 0}), blue);
    EXPECT_TRUE(blue.blend({1, 0, 0, 0.5}).is_equal_approx({0.5, 0, 0.5, 1}));
    // The combined alpha is 0.5 + 0.5 * 0.5 = 0.75. Colours are weighted by alpha and divided by
    // it again: red 0.5 / 0.75 = 2/3, blue 0.25 / 0.75 = 1/3.
    const Color mixed = Color(0, 0, 1, 0.5).blend({1, 0, 0, 0.5});
    EXPECT_TRUE(mixed.is_equal_approx({2.0 / 3, 0, 1.0 / 3, 0.75})) << mixed;
    // Here the combined alpha is 0, so that division has to be avoided.
    EXPECT_EQ(Color::TRANSPARENT.blend(Color::TRANSPARENT), Color::TRANSPARENT);
    EXPECT_TRUE(Color::TRANSPARENT.blend({0.2, 0.4, 0.6, 0.5}).is_equal_approx({0.2, 0.4, 0.6, 0.5}));
}

TEST(ColorTest, AdjustmentsKeepAlpha) {
    const Color c(0.2, 0.4, 0.8, 0.5);
    EXPECT_TRUE(c.darkened(0.5).is_equal_approx({0.1, 0.2, 0.4, 0.5}));
    // Moves each channel halfway to 1: 0.2 becomes 0.6, 0.4 becomes 0.7 and 0.8 becomes 0.9.
    EXPECT_TRUE(c.lightened(0.5).is_equal_approx({0.6, 0.7, 0.9, 0.5}));
    EXPECT_TRUE(c.inverted().is_equal_approx({0.8, 0.6, 0.2, 0.5}));
    EXPECT_EQ(c.with_alpha(1), Color(0.2, 0.4, 0.8, 1));
    EXPECT_EQ(c.lerp(Color::WHITE, 0), c);
    EXPECT_EQ(c.lerp(Color::WHITE, 1), Color::WHITE);
    // Interpolation and the operators below treat alpha like the other channels, unlike darkened,
    // lightened and inverted.
    EXPECT_TRUE(c.linear_interpolate({0, 0, 0, 0}, 0.5).is_equal_approx({0.1, 0.2, 0.4, 0.25}));
    EXPECT_NEAR(Color::WHITE.get_luminance(), 1, EPS);
    EXPECT_GT(Color(0, 1, 0).get_luminance(), Color(1, 0, 0).get_luminance());
    // gray() is the plain mean, 1.4 / 3, whereas luminance weighs green above red.
    EXPECT_NEAR(c.gray(), 1.4 / 3, EPS);
    EXPECT_TRUE((c * Color(0.5, 1, 0, 0.5)).is_equal_approx({0.1, 0.4, 0, 0.25}));
    // Arithmetic does not clamp: blue reaches 1.6 and stays there.
    EXPECT_TRUE((2.0 * c).is_equal_approx({0.4, 0.8, 1.6, 1}));
    EXPECT_TRUE((c + c - c).is_equal_approx(c));
}

// ---------------------------------------------------------------- scalar helpers

TEST(MathFuncsTest, WrapAndModuloWithNegatives) {
    struct F {
        double value, min, max, expected;
    };
    // The range includes min and excludes max, so 10 in 0..10 becomes 0 and 3 * PI becomes -PI. An
    // empty range such as 5..5 gives min.
    const F wrapf_cases[] = {
        {-1, 0, 10, 9}, {10, 0, 10, 0}, {25, 0, 10, 5}, {-25, 0, 10, 5}, {3, 0, 10, 3},
        {-0.5, -1, 1, -0.5}, {1.5, -1, 1, -0.5}, {3 * PI, -PI, PI, -PI}, {7, 5, 5, 5},
    };
    for (const F& c : wrapf_cases)
        EXPECT_NEAR(wrapf(c.value, c.min, c.max), c.expected, EPS) << c.value << " in " << c.min << ".." << c.max;
    // A remainder that would round up onto max must stay inside [min, max).
    EXPECT_LT(wrapf(-1e-20, 0, 1), 1.0);
    EXPECT_GE(wrapf(-1e-20, 0, 1), 0.0);

    struct I {
        int64_t value, min, max, expected;
    };
    // max is excluded for integers too: 7 in -2..2 is 9 above min, 9 mod 4 is 1, and -2 + 1 = -1.
    // An empty range gives min.
    const I wrapi_cases[] = {{-1, 0, 3, 2}, {-3, 0, 3, 0}, {3, 0, 3, 0}, {5, 2, 4, 3}, {7, -2, 2, -1}, {9, 4, 4, 4}};
    for (const I& c : wrapi_cases)
        EXPECT_EQ(wrapi(c.value, c.min, c.max), c.expected) << c.value << " in " << c.min << ".." << c.max;

    struct M {
        int64_t a, b, expected;
    };
    // The result takes the sign of the divisor: 4 % -3 is 1 in C++, and adding -3 gives -2. A zero
    // divisor gives 0 instead of an undefined division.
    const M posmod_cases[] = {{-1, 3, 2}, {-3, 3, 0}, {-4, 3, 2}, {4, 3, 1}, {-4, -3, -1}, {4, -3, -2}, {5, 0, 0}};
    for (const M& c : posmod_cases) EXPECT_EQ(posmod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
    // The quotient does not fit in 64 bits, which makes the built-in % undefined for this pair.
    EXPECT_EQ(posmod(INT64_MIN, -1), 0);

    EXPECT_DOUBLE_EQ(fposmod(-0.5, 2), 1.5);
    EXPECT_DOUBLE_EQ(fposmod(5.5, -2), -0.5);
    EXPECT_DOUBLE_EQ(fposmod(4, 2), 0);
    EXPECT_EQ(fposmod(1, 0), 0);
}

TEST(MathFuncsTest, EaseSamples) {
    struct Case {
        double x, curve, expected;
    };
    // Above 1 the curve is a power, 0.5 squared = 0.25. Between 0 and 1 it is mirrored to start
    // fast: 1 - 0.5 squared = 0.75. Negative curves ease both ends, so 0.25 with -2 gives (0.5
    // squared) / 2 = 0.125. x is clamped to 0..1, and curve 0 gives 0.
    const Case cases[] = {
        {0.5, 1, 0.5},     {0.5, 2, 0.25},    {0.5, 0.5, 0.75},  {0.25, -2, 0.125}, {0.75, -2, 0.875},
        {0.5, -2, 0.5},    {0.1, 3, 0.001},   {0, 2, 0},         {1, 2, 1},         {1, 0.5, 1},
        {0, -2, 0},        {1, -2, 1},        {1.5, 2, 1},       {-0.5, 2, 0},      {0.3, 0, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(ease(c.x, c.curve), c.expected, EPS) << c.x << " curve " << c.curve;
}

TEST(MathFuncsTest, DecibelsRoundTrip) {
    for (double linear : {1.0, 0.5, 0.001, 2.0, 1e-6}) {
        // The tolerance is relative, since an absolute one would mean little for an input of 1e-6.
        EXPECT_NEAR(db2linear(linear2db(linear)), linear, linear * 1e-12) << linear;
    }
    for (double db : {0.0, -6.0, -40.0, 12.0}) EXPECT_NEAR(linear2db(db2linear(db)), db, 1e-12) << db;
    EXPECT_DOUBLE_EQ(linear2db(1), 0);
    EXPECT_NEAR(linear2db(0.5), -6.0206, 1e-4);
    EXPECT_NEAR(db2linear(-20), 0.1, 1e-15);
    EXPECT_EQ(linear2db(0), -INF);
    // The safe form has a floor of -80 for silence, for negative or NaN input, and for values
    // whose true level is lower: 1e-9 would be -180 dB.
    EXPECT_EQ(linear2db_safe(0), -80);
    EXPECT_EQ(linear2db_safe(-1), -80);
    EXPECT_EQ(linear2db_safe(1e-9), -80);
    EXPECT_EQ(linear2db_safe(NAN), -80);
    EXPECT_NEAR(linear2db_safe(0.5), -6.0206, 1e-4);
}

TEST(MathFuncsTest, LerpAngleTakesTheShortWayAcrossTheSeam) {
    // The two angles are 20 degrees apart across the seam at 180, but 340 apart if subtracted
    // directly.
    const double a = deg2rad(170), b = deg2rad(-170);
    EXPECT_NEAR(angle_difference(a, b), deg2rad(20), EPS);
    EXPECT_NEAR(angle_difference(b, a), deg2rad(-20), EPS);
    EXPECT_NEAR(angle_difference(0, deg2rad(350)), deg2rad(-10), EPS);
    // Whole turns drop out of the difference.
    EXPECT_NEAR(angle_difference(1.0, 1.0 + 4 * TAU), 0, EPS);

    const double mid = lerp_angle(a, b, 0.5);
    // Cosine and sine are compared because 180 and -180 degrees are the same direction; which one
    // comes back does not matter. The checks below use angle_difference for the same reason.
    EXPECT_NEAR(std::cos(mid), -1, EPS); // through 180, not through 0
    EXPECT_NEAR(std::sin(mid), 0, EPS);
    EXPECT_NEAR(angle_difference(lerp_angle(a, b, 0.25), deg2rad(175)), 0, EPS);
    EXPECT_NEAR(angle_difference(lerp_angle(b, a, 0.25), deg2rad(-175)), 0, EPS);
    EXPECT_NEAR(lerp_angle(a, b, 0), a, EPS);
    EXPECT_NEAR(angle_difference(lerp_angle(a, b, 1), b), 0, EPS);
}

TEST(MathFuncsTest, ApproxComparison) {
    EXPECT_TRUE(is_equal_approx(1, 1 + 1e-6));
    EXPECT_FALSE(is_equal_approx(1, 1.001));
    EXPECT_TRUE(is_equal_approx(1e9, 1e9 + 1)); // relative at large magnitude
    EXPECT_FALSE(is_equal_approx(1e9, 1e9 + 1e5));
    EXPECT_TRUE(is_equal_approx(0, 1e-6)); // absolute near zero
    EXPECT_FALSE(is_equal_approx(0, 1e-4));
    // INF - INF is NaN, so equal infinities need a direct comparison before the difference is
    // taken.
    EXPECT_TRUE(is_equal_approx(INF, INF));
    EXPECT_FALSE(is_equal_approx(INF, -INF));
    EXPECT_TRUE(is_zero_approx(-1e-6));
    EXPECT_FALSE(is_zero_approx(1e-4));
}

TEST(MathFuncsTest, ScalarHelpers) {
    EXPECT_EQ(move_toward(0, 10, 3), 3);
    EXPECT_EQ(move_toward(9, 10, 3), 10);
    // 0.1 + 0.2 is slightly more than 0.3 in doubles, so arriving must return the target itself.
    EXPECT_EQ(move_toward(0.1, 0.3, 0.2), 0.3);
    EXPECT_EQ(move_toward(10, 0, 3), 7);
    EXPECT_EQ(move_toward(3.0, 1e-16, 3.0), 1e-16);
    EXPECT_EQ(sign(-3), -1);
    EXPECT_EQ(sign(0), 0);
    EXPECT_EQ(sign(2.5), 1);
    EXPECT_EQ(clamp(5.5, 0, 1), 1);
    EXPECT_EQ(clamp(-2, 0, 10), 0);
    EXPECT_DOUBLE_EQ(deg2rad(180), PI);
    EXPECT_DOUBLE_EQ(rad2deg(TAU), 360);

    EXPECT_DOUBLE_EQ(inverse_lerp(10, 20, 15), 0.5);
    // An empty range would divide by zero; the answer is 0.
    EXPECT_EQ(inverse_lerp(3, 3, 5), 0);
    EXPECT_DOUBLE_EQ(range_lerp(5, 0, 10, 100, 200), 150);
    // Inputs outside the source range extrapolate: -1 lies one full range below 0, and 10 - 10 =
    // 0.
    EXPECT_DOUBLE_EQ(remap(-1, 0, 1, 10, 20), 0);
    EXPECT_EQ(lerp(0.1, 7.3, 1), 7.3);

    EXPECT_DOUBLE_EQ(smoothstep(0, 1, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(smoothstep(0, 1, -1), 0);
    EXPECT_DOUBLE_EQ(smoothstep(0, 1, 2), 1);
    // t = 0.5 / 2 = 0.25, and 3 * t^2 - 2 * t^3 = 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(smoothstep(0, 2, 0.5), 0.15625, EPS);
    // With equal edges the curve turns into a hard step, 0 below the edge and 1 above it.
    EXPECT_EQ(smoothstep(1, 1, 0.5), 0);
    EXPECT_EQ(smoothstep(1, 1, 1.5), 1);

    EXPECT_NEAR(snapped(1.26, 0.25), 1.25, EPS);
    EXPECT_NEAR(snapped(-1.3, 0.5), -1.5, EPS);
    EXPECT_NEAR(stepify(17, 5), 15, EPS);
    // A zero step means no snapping, and the value passes through unchanged.
    EXPECT_EQ(snapped(1.26, 0), 1.26);
}

TEST(MathFuncsTest, PowersOfTwoAndStepDecimals) {
    struct P {
        int64_t x, po2;
    };
    // Despite the name it rounds up: 5 gives 8, although 4 is closer. Powers of two stay as they
    // are, and zero and negative input give 0.
    const P po2_cases[] = {{0, 0}, {-5, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {1000, 1024}, {1 << 20, 1 << 20}};
    for (const P& c : po2_cases) EXPECT_EQ(nearest_po2(c.x), c.po2) << c.x;

    struct D {
        double step;
        int decimals;
    };
    // Counts the digits needed after the decimal point, so 0.125 needs 3 and 10 needs none. The
    // sign is ignored, and a zero step needs none either.
    const D decimal_cases[] = {{1, 0}, {0, 0}, {10, 0}, {0.1, 1}, {0.5, 1}, {0.25, 2}, {0.01, 2},
                               {0.001, 3}, {0.125, 3}, {2.5, 1}, {-0.05, 2}, {1e-6, 6}};
    for (const D& c : decimal_cases) EXPECT_EQ(step_decimals(c.step), c.decimals) << c.step;
}

} // namespace
} // namespace eng
