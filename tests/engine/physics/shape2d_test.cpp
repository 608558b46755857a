// Shape resources: their properties by name (as scene files set them), bounds, bad values,
// and polygons split into convex parts.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/physics_body2d.hpp"
#include "engine/physics/physics_space2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "tests/support/physics_world.hpp"

namespace eng {

// Exercises shapes first as bare resources, then as parts of bodies in a stepped physics world.
// The parameterised cases create a shape from its class name, set one property through a generic
// Value and compare the resulting bounds; the tests after them use the typed setters and read back
// what was kept. The world tests build nodes from scene text or helpers, call step_frame and then
// query the PhysicsSpace2D with points and rays. That step comes between each change to the nodes
// and the queries that look for its effect. Tests of bad input hold a LogCapture from their first
// line and search it for the expected message.
struct ShapeCase {
    const char* cls;
    const char* prop;
    Value value;
    Rect2 bounds;
};

class ShapeByName : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeByName, PropertySetByNameGivesBounds) {
    const ShapeCase& c = GetParam();
    Object* o = ClassDB::instantiate(c.cls);
    ASSERT_NE(o, nullptr);
    // The cast gives null for a class that is not a Shape2D, and the assertion below then ends the
    // test before the shape is used.
    Ref<Shape2D> shape(dynamic_cast<Shape2D*>(o));
    ASSERT_TRUE(shape.is_valid());
    // Read before the property is set, since the check is only that the version moved, not by how
    // much.
    uint64_t before = shape->get_version();
    ASSERT_TRUE(shape->set(c.prop, c.value));
    EXPECT_NE(shape->get_version(), before);
    EXPECT_TRUE(shape->get_rect().is_equal_approx(c.bounds)) << shape->get_rect();
}

// Each case sets one property and leaves the others at their defaults, which show in the bounds.
// Extents are half sizes: (3, 4) gives a 6 by 8 box. A capsule of height 30 is 50 tall and 20
// wide, so the height leaves out the two round ends of radius 10. The segment's other end stays at
// the origin. Test names join class and property, which keeps the two rectangle cases apart.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeByName,
    ::testing::Values(ShapeCase{"RectangleShape2D", "extents", Value(Vector2(3, 4)), Rect2(-3, -4, 6, 8)},
                      ShapeCase{"RectangleShape2D", "size", Value(Vector2(12, 10)), Rect2(-6, -5, 12, 10)},
                      ShapeCase{"CircleShape2D", "radius", Value(5.0), Rect2(-5, -5, 10, 10)},
                      ShapeCase{"CapsuleShape2D", "height", Value(30.0), Rect2(-10, -25, 20, 50)},
                      ShapeCase{"SegmentShape2D", "b", Value(Vector2(-4, 6)), Rect2(-4, 0, 4, 6)},
                      ShapeCase{"ConvexPolygonShape2D", "points",
                                Value(Array{Value(Vector2(0, 0)), Value(Vector2(8, 0)), Value(Vector2(0, -5))}),
                                Rect2(0, -5, 8, 5)}),
    [](const auto& p) { return std::string(p.param.cls) + "_" + p.param.prop; });

TEST(Shape2D, ChangingAShapeEmitsChangedOnlyWhenItChanges) {
    auto rect = Ref<RectangleShape2D>::make();
    int changed = 0;
    Callable count = Callable::from_function(nullptr, [&](std::span<const Value>) -> Value {
        ++changed;
        return {};
    });
    rect->connect("changed", count);
    rect->set_extents({4, 4});
    // Setting the same extents again must not emit, so the count stays at 1.
    rect->set_extents({4, 4});
    EXPECT_EQ(changed, 1);
}

TEST(Shape2D, BadValuesAreLoggedAndMadeSafe) {
    LogCapture log;
    auto circle = Ref<CircleShape2D>::make();
    // A negative radius keeps its magnitude, while the NaN below becomes 0 and the infinite point
    // becomes the origin.
    circle->set_radius(-3);
    EXPECT_EQ(circle->get_radius(), 3);
    circle->set_radius(std::nan(""));
    EXPECT_EQ(circle->get_radius(), 0);
    auto seg = Ref<SegmentShape2D>::make();
    seg->set_a({INF, 0});
    EXPECT_EQ(seg->get_a(), Vector2());
    auto poly = Ref<ConvexPolygonShape2D>::make();
    // Of three entries, the Vector2 and the two-number array are taken as points and the string is
    // dropped, which leaves two.
    poly->set_points_array(Array{Value(Vector2(0, 0)), Value("nope"), Value(Array{Value(1), Value(2)})});
    EXPECT_EQ(poly->get_points().size(), 2u);
    EXPECT_TRUE(log.contains("negative"));
    EXPECT_TRUE(log.contains("is not [x, y]"));
}

TEST(Shape2D, ConcaveOutlineBecomesItsHull) {
    LogCapture log;
    auto poly = Ref<ConvexPolygonShape2D>::make();
    // An arrow head: the notch at (5, 5) is dropped.
    poly->set_points({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}});
    // The hull is the 10 by 10 square; (5, 5) is its centre, so only the four corners remain.
    EXPECT_EQ(poly->get_points().size(), 4u);
    EXPECT_TRUE(log.contains("not convex"));
}

TEST(Shape2D, DuplicateIsIndependent) {
    auto rect = Ref<RectangleShape2D>::make();
    rect->set_extents({5, 6});
    Ref<RectangleShape2D> copy = rect->duplicate().cast<RectangleShape2D>();
    ASSERT_TRUE(copy.is_valid());
    EXPECT_EQ(copy->get_extents(), Vector2(5, 6));
    // Changes the copy and then reads the original: if both shared one state, it would now read
    // (1, 1).
    copy->set_extents({1, 1});
    EXPECT_EQ(rect->get_extents(), Vector2(5, 6));
}

// ---------------------------------------------------------------- in a world

class ShapeWorld : public PhysicsWorld {};

TEST_F(ShapeWorld, SceneFileBuildsBodiesWithInlineShapes) {
    const char* text = R"({"format": 1,
      "resources": {"box": {"type": "RectangleShape2D", "props": {"extents": [20, 5]}},
                    "ball": {"type": "CircleShape2D", "props": {"radius": 6}}},
      "root": {"name": "Room", "type": "Node2D", "children": [
        {"name": "Ledge", "type": "StaticBody2D", "props": {"position": [100, 50], "collision_layer": 3},
         "children": [{"name": "Shape", "type": "CollisionShape2D",
                       "props": {"shape": {"$res": "box"}, "one_way_collision": true, "one_way_collision_margin": 2}}]},
        {"name": "Ball", "type": "Area2D", "props": {"position": [0, 0], "monitorable": false},
         "children": [{"name": "Shape", "type": "CollisionShape2D", "props": {"shape": {"$res": "ball"}, "disabled": true}}]},
        {"name": "Ramp", "type": "StaticBody2D", "children": [
          {"name": "Poly", "type": "CollisionPolygon2D", "props": {"polygon": [[200, 0], [260, -60], [260, 0]]}}]}
      ]}})";
    Ref<PackedScene> scene;
    std::string error;
    ASSERT_EQ(ResourceLoader::load_scene_from_text(text, "shapes.scene.json", scene, &error), Error::OK) << error;
    Node* room = scene->instance();
    root()->add_child(room);
    auto* ledge = room->get_node_as<StaticBody2D>("Ledge");
    ASSERT_NE(ledge, nullptr);
    EXPECT_EQ(ledge->get_collision_layer(), 3u);
    auto* shape = room->get_node_as<CollisionShape2D>("Ledge/Shape");
    ASSERT_TRUE(shape->get_shape().is_valid());
    EXPECT_EQ(shape->get_shape().cast<RectangleShape2D>()->get_extents(), Vector2(20, 5));
    EXPECT_TRUE(shape->is_one_way_collision_enabled());
    EXPECT_EQ(shape->get_one_way_collision_margin(), 2);
    // The ball has a shape, but its node is disabled, so the area counts as having none enabled.
    EXPECT_FALSE(room->get_node_as<Area2D>("Ball")->has_enabled_shape());

    tree->step_frame();
    PhysicsSpace2D* space = PhysicsSpace2D::of(room);
    // The ledge sits at (100, 50) with extents (20, 5), so it covers x 80 to 120 and y 45 to 55.
    EXPECT_EQ(space->intersect_point({110, 52}).size(), 1u);
    EXPECT_EQ(space->intersect_point({250, -5}).size(), 1u);  // inside the ramp
    // Y grows downwards and the slope runs from (200, 0) to (260, -60). At x = 205 its surface is
    // at y = -5, so y = -50 is in open air; at x = 250 it is at y = -50, so y = -5 is solid.
    EXPECT_TRUE(space->intersect_point({205, -50}).empty()); // above its slope
}

TEST_F(ShapeWorld, ConcavePolygonIsSolidOnlyWhereItIsFilled) {
    // An L: the notch at the top right is open.
    auto* body = make<StaticBody2D>("L", root());
    auto* poly = make<CollisionPolygon2D>("Poly", body);
    poly->set_polygon({{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}});
    // An L cannot be one convex part. The exact number is left open, so another way of splitting
    // it still passes.
    EXPECT_GE(poly->get_parts().size(), 2u);
    tree->step_frame();
    PhysicsSpace2D* space = PhysicsSpace2D::of(body);
    EXPECT_EQ(space->intersect_point({25, 5}).size(), 1u);
    EXPECT_EQ(space->intersect_point({5, 25}).size(), 1u);
    EXPECT_TRUE(space->intersect_point({20, 20}).empty());

    // As segments only the outline is solid: a point inside is free, a ray from outside hits.
    poly->set_build_mode(CollisionPolygon2D::BUILD_SEGMENTS);
    tree->step_frame();
    EXPECT_TRUE(space->intersect_point({5, 5}).empty());
    PhysicsRayResult hit;
    ASSERT_TRUE(space->intersect_ray({5, -20}, {5, 20}, hit));
    // Going down along x = 5, the ray first meets the top edge, which lies on y = 0.
    EXPECT_TRUE(hit.position.is_equal_approx({5, 0}));
}

TEST_F(ShapeWorld, ShapeChangedByNameThroughItsNodeTakesEffect) {
    // The way a script or a track reaches the shape: the node's "shape", then its "extents".
    auto* body = make<StaticBody2D>("Block", root());
    auto* cs = add_shape(body, box({8, 8}));
    Object* shape = cs->get("shape").to_object();
    ASSERT_NE(shape, nullptr);
    // The node is not told of this change; it has to reach the body from the shape itself.
    ASSERT_TRUE(shape->set("extents", Value(Vector2(8, 3))));
    EXPECT_EQ(cs->get_shape().cast<RectangleShape2D>()->get_extents(), Vector2(8, 3));
    tree->step_frame();
    PhysicsSpace2D* space = PhysicsSpace2D::of(body);
    // With extents (8, 3) the block spans y -3 to 3, so (0, 2) is inside and (0, 5) is outside.
    EXPECT_EQ(space->intersect_point({0, 2}).size(), 1u);
    EXPECT_TRUE(space->intersect_point({0, 5}).empty());
}

TEST_F(ShapeWorld, BrokenPolygonIsLoggedAndHasNoShape) {
    LogCapture log;
    auto* body = make<StaticBody2D>("Bow", root());
    auto* poly = make<CollisionPolygon2D>("Poly", body);
    poly->set_polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}); // crosses itself
    // The edges (0, 0) to (10, 10) and (10, 0) to (0, 10) meet at (5, 5). The outline is refused
    // whole, with no partial result, and this shows without stepping a frame.
    EXPECT_TRUE(poly->get_parts().empty());
    EXPECT_TRUE(log.contains("crosses itself"));
    EXPECT_FALSE(body->has_enabled_shape());
}

} // namespace eng
