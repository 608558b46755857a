// Paths: baked length and positions along straight and curved curves, and PathFollow2D's offsets
// (wrap, clamp, unit offset, heading, side offsets) as it moves along its parent's curve.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/math_funcs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/path2d.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

void expect_near(Vector2 got, Vector2 want, double tolerance = 1e-6) {
    EXPECT_NEAR(got.x, want.x, tolerance) << got << " vs " << want;
    EXPECT_NEAR(got.y, want.y, tolerance) << got << " vs " << want;
}

class PathTest : public TreeFixture {
protected:
    // A follower on a path through `points` (straight segments), added to the tree.
    PathFollow2D* follower_on(std::initializer_list<Vector2> points) {
        path = make<Path2D>("Path", root());
        for (Vector2 p : points) path->get_curve()->add_point(p);
        return make<PathFollow2D>("Follow", path);
    }
    Path2D* path = nullptr;
};

TEST_F(PathTest, OffsetWrapsWithLoopAndClampsWithout) {
    PathFollow2D* f = follower_on({{0, 0}, {100, 0}});
    f->set_cubic_interp(false);
    struct Case {
        bool loop;
        double set;
        double offset;
    };
    const Case cases[] = {
        {true, 30, 30},   {true, 130, 30},   {true, -20, 80},  {true, 200, 100}, // whole laps end at the end
        {true, 0, 0},     {false, 130, 100}, {false, -5, 0},   {false, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", set " << c.set);
        f->set_loop(c.loop);
        f->set_offset(c.set);
        EXPECT_DOUBLE_EQ(f->get_offset(), c.offset);
        expect_near(f->get_position(), Vector2(c.offset, 0));
        EXPECT_DOUBLE_EQ(f->get_unit_offset(), c.offset / 100);
    }
}

TEST_F(PathTest, UnitOffsetAndHeadingAroundACorner) {
    PathFollow2D* f = follower_on({{0, 0}, {100, 0}, {100, 50}});
    f->set_cubic_interp(false);
    f->set_loop(false);
    EXPECT_NEAR(path->get_curve()->get_baked_length(), 150, 1e-9);
    f->set_unit_offset(0.2);
    expect_near(f->get_position(), Vector2(30, 0));
    EXPECT_NEAR(f->get_rotation(), 0, 1e-9);
    f->set_unit_offset(0.8);
    expect_near(f->get_position(), Vector2(100, 20));
    EXPECT_NEAR(f->get_rotation_degrees(), 90, 1e-9);
    // At the very end it keeps the heading it arrived with.
    f->set_unit_offset(1.0);
    expect_near(f->get_position(), Vector2(100, 50));
    EXPECT_NEAR(f->get_rotation_degrees(), 90, 1e-9);
}

TEST_F(PathTest, SideOffsetsFollowTheHeadingOnlyWhenRotating) {
    PathFollow2D* f = follower_on({{0, 0}, {0, 100}}); // straight down
    f->set_offset(40);
    f->set_h_offset(10);
    f->set_v_offset(5);
    expect_near(f->get_position(), Vector2(-5, 50)); // along +y, across to the heading's right: -x
    f->set_rotate(false);
    expect_near(f->get_position(), Vector2(10, 45));
}

TEST_F(PathTest, SmoothedFollowerStaysOnAStraightLineUpToItsEnds) {
    // Baked points crowd towards both ends of a segment; smoothing must not drift along it there.
    PathFollow2D* f = follower_on({{10, 0}, {70, 80}}); // 100 px long
    ASSERT_TRUE(f->get_cubic_interp());
    for (double offset : {0.3, 2.0, 37.5, 50.0, 97.0, 99.8}) {
        SCOPED_TRACE(offset);
        f->set_offset(offset);
        expect_near(f->get_position(), Vector2(10 + 0.6 * offset, 0.8 * offset));
        EXPECT_NEAR(f->get_rotation(), std::atan2(0.8, 0.6), 1e-9);
    }
}

TEST_F(PathTest, QuarterCircleBakesItsArcLength) {
    // The usual cubic stand-in for a quarter circle of radius 100 around the origin.
    const double k = 0.5522847498 * 100;
    path = make<Path2D>("Path", root());
    Ref<Curve2D> c = path->get_curve();
    c->add_point(Vector2(100, 0), Vector2(), Vector2(0, k));
    c->add_point(Vector2(0, 100), Vector2(k, 0), Vector2());
    double length = c->get_baked_length();
    EXPECT_NEAR(length, PI / 2 * 100, 0.3);
    auto* f = make<PathFollow2D>("Follow", path);
    for (bool cubic : {false, true}) {
        SCOPED_TRACE(cubic);
        f->set_cubic_interp(cubic);
        f->set_offset(length / 2);
        expect_near(f->get_position(), Vector2(70.71, 70.71), 0.3);
        EXPECT_NEAR(f->get_rotation_degrees(), 135, 2.0);
        EXPECT_NEAR(f->get_position().length(), 100, 0.3);
    }
    // Finer baking follows the arc more closely.
    c->set_bake_interval(0.5);
    EXPECT_NEAR(c->get_baked_length(), PI / 2 * 100, 0.05);
    expect_near(c->interpolate_baked(-10), Vector2(100, 0));
    expect_near(c->interpolate_baked(1e9), Vector2(0, 100));
}

TEST_F(PathTest, EditingTheCurveMovesTheFollower) {
    PathFollow2D* f = follower_on({{0, 0}, {10, 0}});
    f->set_loop(false);
    f->set_offset(25);
    EXPECT_DOUBLE_EQ(f->get_offset(), 10);
    path->get_curve()->set_point_position(1, Vector2(0, 10));
    expect_near(f->get_position(), Vector2(0, 10));
    Ref<Curve2D> other = Ref<Curve2D>::make();
    other->add_point(Vector2(5, 5));
    other->add_point(Vector2(5, 55));
    path->set_curve(other);
    f->set_offset(20);
    expect_near(f->get_position(), Vector2(5, 25));
}

TEST_F(PathTest, SceneSetsUnitOffsetBeforeTheFollowerHasItsPath) {
    const char* scene = R"({"format": 1,
        "resources": {"line": {"type": "Curve2D", "props": {"points": [[0, 0], {"position": [0, 80]}]}}},
        "root": {"name": "Platform", "type": "Path2D", "props": {"curve": {"$res": "line"}},
                 "children": [{"name": "Follow", "type": "PathFollow2D",
                               "props": {"unit_offset": 0.25, "loop": false, "rotate": false, "v_offset": 2}}]}})";
    Ref<PackedScene> packed;
    std::string error;
    ASSERT_EQ(ResourceLoader::load_scene_from_text(scene, "res://platform", packed, &error), Error::OK) << error;
    Node* platform = packed->instance();
    ASSERT_NE(platform, nullptr);
    auto* f = platform->get_node_as<PathFollow2D>("Follow");
    ASSERT_NE(f, nullptr);
    EXPECT_DOUBLE_EQ(f->get_unit_offset(), 0.25);
    expect_near(f->get_position(), Vector2(0, 22));
    // Reset to the start, as an animation does.
    f->set("unit_offset", 0.0);
    expect_near(f->get_position(), Vector2(0, 2));
    delete_object(platform);
}

} // namespace
} // namespace eng
