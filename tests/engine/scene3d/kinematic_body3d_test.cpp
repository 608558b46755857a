// Moving with collision over the flat arena: stopping at walls, sliding along them, layers,
// turned boxes, round bodies against each other, and what a move reports.

#include "engine/scene3d/kinematic_body3d.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "tests/support/arena3d.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

constexpr double RADIUS = 0.5;
constexpr double MARGIN = 0.001;

class KinematicBody3DTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        // A wall along x = 3, from z = -5 to z = 5 (its box is 0.2 thick: its face is at 2.9).
        wall = arena::add_wall(root(), {3, -5}, {3, 5}, "assets/sprites/golden/wall.png");
        body = arena::add_body(root(), "Player", {0, 0, 0}, RADIUS);
        tree->step_frame(); // calls from outside a step move by the last frame's 1/60 s
    }
    StaticBody3D* wall = nullptr;
    KinematicBody3D* body = nullptr;
};

TEST_F(KinematicBody3DTest, HeadOnStopsAtTheWallAndAtAnAngleSlidesAlongIt) {
    const double face = 3 - arena::WALL_THICKNESS / 2;
    struct Case {
        const char* what;
        Vector3 motion;
        Vector3 end;
        bool hits;
    };
    const Case cases[] = {
        {"head-on", {10, 0, 0}, {face - RADIUS - MARGIN, 0, 0}, true},
        {"at 45 degrees", {10, 0, -10}, {face - RADIUS - MARGIN, 0, -10}, true},
        {"short of it", {1, 0, 0}, {1, 0, 0}, false},
        {"away from it", {-4, 0, 2}, {-4, 0, 2}, false},
        {"rising while it moves: only the part along the ground is stopped", {10, 1, 0}, {face - RADIUS - MARGIN, 1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body->set_translation({});
        Vector3 left = body->move_and_slide(c.motion * 60.0); // one physics step's worth
        EXPECT_TRUE(body->get_translation().is_equal_approx(c.end)) << body->get_translation();
        EXPECT_EQ(body->is_on_wall(), c.hits);
        if (c.hits) {
            EXPECT_NEAR(left.x, 0, 1e-9) << "nothing left into the wall";
            EXPECT_NEAR(left.z, c.motion.z * 60.0, 1e-9) << "the part along it stays";
            Ref<KinematicCollision3D> hit = body->get_slide_collision(0);
            ASSERT_TRUE(hit.is_valid());
            EXPECT_EQ(hit->get_collider(), wall);
            EXPECT_TRUE(hit->get_normal().is_equal_approx({-1, 0, 0})) << hit->get_normal();
            EXPECT_NEAR(hit->get_position().x, face, 1e-6);
        }
    }

    // move_and_collide stops at the first contact and says what is left.
    body->set_translation({});
    Ref<KinematicCollision3D> hit = body->move_and_collide({4, 0, -4});
    ASSERT_TRUE(hit.is_valid());
    EXPECT_NEAR(body->get_translation().x, face - RADIUS - MARGIN, 1e-6);
    EXPECT_NEAR(body->get_translation().z, body->get_translation().x * -1, 1e-6) << "stopped on its line";
    EXPECT_NEAR(hit->get_remainder().x + hit->get_travel().x, 4, 1e-6);
    EXPECT_EQ(hit->get_local_shape(), body->get_node("Shape"));
}

TEST_F(KinematicBody3DTest, ABodyOnAnotherLayerPassesAndAZeroMoveStaysPut) {
    wall->set_collision_layer(1u << 3);
    EXPECT_FALSE(body->move_and_collide({10, 0, 0}).is_valid()) << "the wall is not in its mask";
    EXPECT_TRUE(body->get_translation().is_equal_approx({10, 0, 0}));

    body->set_collision_mask(1u | (1u << 3));
    body->set_translation({});
    ASSERT_TRUE(body->move_and_collide({10, 0, 0}).is_valid());
    Vector3 resting = body->get_translation();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(body->move_and_collide({}).is_valid());
        EXPECT_EQ(body->move_and_slide({}), Vector3());
        EXPECT_EQ(body->get_translation(), resting) << "a zero move against the wall stays put";
    }

    // A disabled shape stops nothing; test_only reports without moving.
    body->set_translation({});
    ASSERT_TRUE(body->move_and_collide({10, 0, 0}, true).is_valid());
    EXPECT_EQ(body->get_translation(), Vector3());
    wall->get_node_as<CollisionShape3D>("Shape")->set_disabled(true);
    EXPECT_FALSE(body->move_and_collide({10, 0, 0}).is_valid());
}

TEST_F(KinematicBody3DTest, HeightsMustOverlapToCollide) {
    // A low box, its top at 0.5: a body whose feet are above that passes over it.
    auto* low = arena::add_body<StaticBody3D>(root(), "Low", {-3, 0, 0}, 0.5, 0.5, CollisionShape3D::SHAPE_BOX);
    body->set_translation({0, 0.51, 0});
    EXPECT_FALSE(body->move_and_collide({-6, 0, 0}).is_valid());
    body->set_translation({0, 0.49, 0});
    Ref<KinematicCollision3D> hit = body->move_and_collide({-6, 0, 0});
    ASSERT_TRUE(hit.is_valid());
    EXPECT_EQ(hit->get_collider(), low);
}

TEST_F(KinematicBody3DTest, TurnedBoxesAndRoundBodiesStopAtTheirRealOutlines) {
    wall->free();
    struct Case {
        const char* what;
        CollisionShape3D::Shape other;
        double heading_degrees;
        double stop_x; // where the mover's centre ends, moving along +x from 0
    };
    // The other body stands at x = 3 with half size (or radius) 0.5; the mover's radius is 0.5.
    const Case cases[] = {
        {"cylinder", CollisionShape3D::SHAPE_CYLINDER, 0, 2},
        {"capsule", CollisionShape3D::SHAPE_CAPSULE, 0, 2},
        {"box", CollisionShape3D::SHAPE_BOX, 0, 2},
        {"box turned 45 degrees: its corner comes first", CollisionShape3D::SHAPE_BOX, 45, 3 - std::sqrt(0.5) - 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* other = arena::add_body<StaticBody3D>(root(), "Other", {3, 0, 0}, 0.5, 1.8, c.other);
        other->rotate_y_degrees(c.heading_degrees);
        body->set_translation({});
        ASSERT_TRUE(body->move_and_collide({5, 0, 0}).is_valid());
        EXPECT_NEAR(body->get_translation().x, c.stop_x - MARGIN, 1e-5);
        other->free();
    }
}

TEST_F(KinematicBody3DTest, AnOverlappingBodyIsPushedOutFirst) {
    body->set_translation({2.8, 0, 0}); // half inside the wall
    body->move_and_collide({0, 0, 1});
    EXPECT_NEAR(body->get_translation().x, 3 - arena::WALL_THICKNESS / 2 - RADIUS - MARGIN, 1e-6);
    EXPECT_NEAR(body->get_translation().z, 1, 1e-6);

    LogCapture log;
    EXPECT_FALSE(body->move_and_collide({NAN, 0, 0}).is_valid());
    EXPECT_TRUE(body->get_translation().is_finite());
    EXPECT_TRUE(log.contains("was asked to move by"));
}

TEST_F(KinematicBody3DTest, MovesInThePhysicsStepUseItsDelta) {
    struct Walker : KinematicBody3D {
        void _physics_process(double) override { move_and_slide({6, 0, 0}); }
    };
    auto* walker = new Walker();
    walker->set_name("Walker");
    walker->set_physics_process(true);
    walker->set_translation({0, 0, 20});
    arena::add<CollisionShape3D>(walker, "Shape");
    root()->add_child(walker);
    tree->step_frames(30);
    EXPECT_NEAR(walker->get_translation().x, 3, 1e-9) << "half a second at 6 units a second";
}

} // namespace
} // namespace eng
