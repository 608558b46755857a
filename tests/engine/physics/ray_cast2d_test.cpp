// Ray casts and the space's point, ray and shape queries.

#include <gtest/gtest.h>

#include "engine/physics/physics_space2d.hpp"
#include "engine/physics/ray_cast2d.hpp"
#include "tests/support/physics_world.hpp"

namespace eng {

class RayTest : public PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        right_wall = solid(Rect2(40, -100, 20, 200)); // face at x = 40
        right_wall->set_name("Right");
        left_wall = solid(Rect2(-80, -100, 20, 200)); // face at x = -60
        left_wall->set_name("Left");
        ceiling = solid(Rect2(-100, -70, 200, 10)); // underside at y = -60
        ceiling->set_name("Ceiling");
        body = mover({0, 0});
        sprite = make<Node2D>("Sprite", body);
        ray = make<RayCast2D>("Ray", sprite);
        ray->set_enabled(true);
        ray->set_cast_to({100, 0});
    }
    StaticBody2D* right_wall = nullptr;
    StaticBody2D* left_wall = nullptr;
    StaticBody2D* ceiling = nullptr;
    TestMover* body = nullptr;
    Node2D* sprite = nullptr;
    RayCast2D* ray = nullptr;
};

TEST_F(RayTest, HitsTheNearestSolidWithPointAndNormal) {
    tree->step_frame();
    ASSERT_TRUE(ray->is_colliding());
    EXPECT_EQ(ray->get_collider(), right_wall);
    EXPECT_TRUE(ray->get_collision_point().is_equal_approx({40, 0}));
    EXPECT_TRUE(ray->get_collision_normal().is_equal_approx(Vector2::LEFT));
}

// The ray turns and mirrors with its parent sprite.
struct FlipCase {
    const char* name;
    Vector2 sprite_scale;
    Vector2 cast_to;
    const char* hit; // nullptr: nothing
};

class RayFlipTest : public RayTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(RayFlipTest, FollowsTheParentsFlips) {
    const FlipCase& c = GetParam();
    sprite->set_scale(c.sprite_scale);
    ray->set_cast_to(c.cast_to);
    tree->step_frame();
    if (!c.hit) {
        EXPECT_FALSE(ray->is_colliding());
        return;
    }
    ASSERT_TRUE(ray->is_colliding());
    EXPECT_EQ(static_cast<Node*>(ray->get_collider())->get_name(), StringName(c.hit));
}

INSTANTIATE_TEST_SUITE_P(Flips, RayFlipTest,
                         ::testing::Values(FlipCase{"Right", {1, 1}, {100, 0}, "Right"},
                                           FlipCase{"MirroredX", {-1, 1}, {100, 0}, "Left"},
                                           FlipCase{"Down", {1, 1}, {0, 50}, nullptr},
                                           FlipCase{"MirroredY", {1, -1}, {0, 100}, "Ceiling"},
                                           FlipCase{"Short", {-1, 1}, {30, 0}, nullptr}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RayTest, ExceptionsAndTheParentAreSkipped) {
    ray->set_cast_to({-100, 0});
    // The ray starts inside its own body, which is skipped by default.
    sprite->set_position({0, 0});
    tree->step_frame();
    EXPECT_EQ(ray->get_collider(), left_wall);
    ray->add_exception(left_wall);
    ray->force_raycast_update();
    EXPECT_FALSE(ray->is_colliding());
    ray->remove_exception(left_wall);
    ray->force_raycast_update();
    EXPECT_TRUE(ray->is_colliding());
    ray->clear_exceptions();

    // A ray of the body itself, starting above it and pointing down through it: the parent is
    // skipped unless exclude_parent is off.
    auto* own = make<RayCast2D>("Own", body);
    own->set_enabled(true);
    own->set_position({0, -30});
    own->set_cast_to({0, 40});
    tree->step_frame();
    EXPECT_FALSE(own->is_colliding());
    own->set_exclude_parent_body(false);
    tree->step_frame();
    ASSERT_TRUE(own->is_colliding());
    EXPECT_EQ(own->get_collider(), body);
    EXPECT_TRUE(own->get_collision_point().is_equal_approx({0, -12}));
    EXPECT_TRUE(own->get_collision_normal().is_equal_approx(Vector2::UP));
}

TEST_F(RayTest, MaskAreasAndDisabledState) {
    Area2D* a = area({20, 0}, {4, 4});
    a->set_name("Sensor");
    tree->step_frame();
    EXPECT_EQ(ray->get_collider(), right_wall); // areas are off by default
    ray->set_collide_with_areas(true);
    tree->step_frame();
    EXPECT_EQ(ray->get_collider(), a);
    ray->set_collide_with_areas(false);
    right_wall->set_collision_layer(2);
    tree->step_frame();
    EXPECT_FALSE(ray->is_colliding()); // off the ray's mask
    ray->set_collision_mask_bit(1, true);
    tree->step_frame();
    EXPECT_TRUE(ray->is_colliding());
    ray->set_enabled(false);
    EXPECT_FALSE(ray->is_colliding());
    EXPECT_EQ(ray->get_collider(), nullptr);
}

TEST_F(RayTest, IsCastBeforeThePhysicsCallbacks) {
    // The body moves right into the wall during its own step; the ray saw where it was before.
    body->tick = [](TestMover& b, double) { b.set_position(b.get_position() + Vector2(0, 1000)); };
    tree->step_frame();
    EXPECT_TRUE(ray->is_colliding());
    tree->step_frame();
    EXPECT_FALSE(ray->is_colliding());
}

// ---------------------------------------------------------------- space queries

TEST_F(RayTest, PointRayAndShapeQueries) {
    Area2D* bird = area({0, 30}, {4, 4});
    bird->set_collision_layer(0);
    bird->set_collision_layer_bit(3, true);
    Area2D* other = area({0, -30}, {4, 4});
    tree->step_frame();
    PhysicsSpace2D* space = PhysicsSpace2D::of(body);
    ASSERT_NE(space, nullptr);

    auto hits = space->intersect_point({50, 0});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, right_wall);
    EXPECT_TRUE(space->intersect_point({20, 0}).empty());

    PhysicsRayResult r;
    ASSERT_TRUE(space->intersect_ray({0, -30}, {0, 30}, r));
    EXPECT_EQ(r.collider, body);
    ObjectID skip[] = {body->get_instance_id()};
    PhysicsQuery q;
    q.exclude = skip;
    EXPECT_FALSE(space->intersect_ray({0, -30}, {0, 30}, r, q));
    // Starting inside the body, the ray sees past it.
    ASSERT_TRUE(space->intersect_ray({0, 0}, {0, -200}, r));
    EXPECT_EQ(r.collider, ceiling);
    EXPECT_TRUE(r.position.is_equal_approx({0, -60}));
    EXPECT_TRUE(r.normal.is_equal_approx(Vector2::DOWN));

    // Areas of layer bit 3 within a circle.
    auto circle = Ref<CircleShape2D>::make();
    circle->set_radius(90);
    PhysicsQuery birds;
    birds.collision_mask = 1u << 3;
    birds.collide_with_areas = true;
    birds.collide_with_bodies = false;
    auto found = space->intersect_shape(*circle, Transform2D(0, {0, 0}), birds);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].collider, bird);
    birds.collision_mask = 1;
    found = space->intersect_shape(*circle, Transform2D(0, {0, 0}), birds);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].collider, other);
    // A circle far off finds nothing, and a cap on results holds.
    EXPECT_TRUE(space->intersect_shape(*circle, Transform2D(0, {1e7, 1e7}), birds).empty());
    PhysicsQuery all;
    all.collide_with_areas = true;
    all.collision_mask = 0xFFFFFFFF;
    EXPECT_EQ(space->intersect_shape(*circle, Transform2D(0, {0, 0}), all, 2).size(), 2u);
}

} // namespace eng
