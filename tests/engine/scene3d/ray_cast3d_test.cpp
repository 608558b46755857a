// Rays: the nearest body on the mask wins, disabled shapes, exceptions and the parent are
// skipped, the collider is the body (whose name can be read), and each upright shape is hit
// where its surface really is.

#include "engine/scene3d/ray_cast3d.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/random.hpp"

#include "tests/support/arena3d.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// Checks rays in two ways: through a RayCast3D node hung on a body, and straight through the
// physics space. The node keeps the result of its last update, so a test changes the scene, then
// steps the tree or forces an update, and only then reads the collider. Direct queries need no
// step and answer for the shapes as they stand. The last test uses the space against itself,
// comparing a crowd of shapes with each of them standing alone.
class RayCast3DTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        player = arena::add_body(root(), "Player", {0, 0, 0});
        gun = arena::add<RayCast3D>(player, "RayCast");
        // The ray starts at height 1.5 on the player's axis and runs level along -z, its end given
        // relative to the node.
        gun->set_translation({0, 1.5, 0});
        gun->set_cast_to({0, 0, -20});
        gun->set_enabled(true);
    }
    // A zombie standing `ahead` units in front of the player.
    KinematicBody3D* zombie(double ahead, uint32_t layer = 1) {
        // Forward is -z, hence the minus: 5 units ahead is z = -5.
        auto* z = arena::add_body(root(), "Zombie", {0, 0, -ahead});
        z->set_collision_layer(layer);
        return z;
    }
    KinematicBody3D* player = nullptr;
    RayCast3D* gun = nullptr;
};

TEST_F(RayCast3DTest, TheNearestBodyOnTheMaskWins) {
    auto* far = zombie(10);
    auto* near = zombie(5, 1u << 2);
    auto* nearest = zombie(3, 1u << 4);
    // Layers are bits, and one shared bit is enough. The mask is 5: it shares a bit with the near
    // body's 4 but none with the nearest one's 16.
    gun->set_collision_mask(1u | (1u << 2)); // sees layers 0 and 2, not 4
    tree->step_frame();
    ASSERT_TRUE(gun->is_colliding());
    EXPECT_EQ(gun->get_collider(), near);
    // The body's centre is at z = -5 and its radius is 0.5.
    EXPECT_NEAR(gun->get_collision_point().z, -4.5, 1e-9) << "the cylinder's front";
    EXPECT_TRUE(gun->get_collision_normal().is_equal_approx({0, 0, 1}));

    nearest->set_collision_layer(1);
    // Changing a layer does not touch the stored result, so without this the node would still name
    // the body behind.
    gun->force_raycast_update();
    EXPECT_EQ(gun->get_collider(), nearest) << "seen at once with a forced update";
    nearest->free();
    near->free();
    tree->step_frame();
    EXPECT_EQ(gun->get_collider(), far);
}

TEST_F(RayCast3DTest, DisabledShapesExceptionsAndTheParentAreSkipped) {
    auto* first = zombie(3);
    auto* second = zombie(6);
    auto* third = zombie(9);
    first->get_node_as<CollisionShape3D>("Shape")->set_disabled(true); // shot dead: later shots pass
    gun->add_exception(second);
    gun->force_raycast_update();
    EXPECT_EQ(gun->get_collider(), third);
    EXPECT_EQ(gun->get_collider_shape(), 0);

    gun->remove_exception(second);
    gun->force_raycast_update();
    EXPECT_EQ(gun->get_collider(), second);
    gun->clear_exceptions();

    // The ray starts inside its own body: it never sees it, even when told to look at it.
    gun->set_exclude_parent_body(false);
    // Shortened so that the zombies, 3 units away and more, are out of reach and cannot stand in
    // for the player.
    gun->set_cast_to({0, 0, -1});
    gun->force_raycast_update();
    EXPECT_FALSE(gun->is_colliding()) << "a ray does not see a shape it starts inside";

    gun->set_enabled(false);
    EXPECT_FALSE(gun->is_colliding());
    EXPECT_EQ(gun->get_collider(), nullptr);
}

TEST_F(RayCast3DTest, TheColliderIsTheBodyAndItsNameCanBeRead) {
    // A zombie's reach, 1.5 units towards the player, sees the player by name.
    auto* z = zombie(1.2);
    auto* reach = arena::add<RayCast3D>(z, "RayCast");
    reach->set_translation({0, 1, 0});
    // From z = -1.2 the ray ends at z = 0.3, past the player's near side at -0.5.
    reach->set_cast_to({0, 0, 1.5});
    reach->set_enabled(true);
    tree->step_frame();
    // Called by name, as a script would, so the body comes back wrapped in a Value.
    Value collider = reach->call("get_collider");
    Object* hit = collider.to_object();
    // An assert, because the lines below read through the pointer.
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit, player);
    EXPECT_EQ(hit->get("name"), Value("Player"));
    EXPECT_TRUE(reach->call("is_colliding").to_bool());

    z->rotate_y_degrees(180); // turned away: the ray turns with its body
    tree->step_frame();
    EXPECT_FALSE(reach->is_colliding());
}

TEST_F(RayCast3DTest, EachShapeIsHitOnItsSurface) {
    // The player stands at the origin, where the shapes go. The gun is its child and goes too, so
    // neither pointer may be used from here on.
    player->free();
    struct Case {
        const char* what;
        CollisionShape3D::Shape kind;
        double heading_degrees;
        Vector3 from, to;
        bool hits;
        Vector3 point, normal;
    };
    // One body at the origin, radius (or half size) 1, standing on the ground: boxes and
    // cylinders 2 tall, the capsule 4 (its round ends are centred at heights 1 and 3).
    const double h = std::sqrt(0.5);
    // Two cases by numbers: the turned box has its corner at x = -1.414, and its side slopes back
    // one for one, so at z = 0.2 the hit is at -1.214. On the capsule, 0.6 off centre, the top is
    // at 3 + sqrt(1 - 0.36) = 3.8; at 0.9 off it is about 3.44, so a ray ending at 3.5 passes.
    const Case cases[] = {
        {"box side", CollisionShape3D::SHAPE_BOX, 0, {-5, 1, 0}, {5, 1, 0}, true, {-1, 1, 0}, {-1, 0, 0}},
        {"box top", CollisionShape3D::SHAPE_BOX, 0, {0.5, 5, 0}, {0.5, -5, 0}, true, {0.5, 2, 0}, {0, 1, 0}},
        {"box turned 45 degrees", CollisionShape3D::SHAPE_BOX, 45, {-5, 1, 0.2}, {5, 1, 0.2}, true,
         {-std::sqrt(2.0) + 0.2, 1, 0.2}, {-h, 0, h}},
        {"box, too short", CollisionShape3D::SHAPE_BOX, 0, {-5, 1, 0}, {-2, 1, 0}, false, {}, {}},
        {"box, above it", CollisionShape3D::SHAPE_BOX, 0, {-5, 2.5, 0}, {5, 2.5, 0}, false, {}, {}},
        {"cylinder side", CollisionShape3D::SHAPE_CYLINDER, 0, {0, 1, 5}, {0, 1, -5}, true, {0, 1, 1}, {0, 0, 1}},
        {"cylinder's flat top", CollisionShape3D::SHAPE_CYLINDER, 0, {0.9, 3, 0}, {0.9, 0, 0}, true, {0.9, 2, 0},
         {0, 1, 0}},
        {"capsule side", CollisionShape3D::SHAPE_CAPSULE, 0, {-5, 2, 0}, {5, 2, 0}, true, {-1, 2, 0}, {-1, 0, 0}},
        {"capsule's round top", CollisionShape3D::SHAPE_CAPSULE, 0, {0, 6, 0}, {0, 0, 0}, true, {0, 4, 0}, {0, 1, 0}},
        {"capsule's round top, off centre", CollisionShape3D::SHAPE_CAPSULE, 0, {0.6, 6, 0}, {0.6, 0, 0}, true,
         {0.6, 3.8, 0}, {0.6, 0.8, 0}},
        {"past the capsule's rounded corner", CollisionShape3D::SHAPE_CAPSULE, 0, {0.9, 6, 0}, {0.9, 3.5, 0}, false,
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At radius 1 a capsule 2 tall would be a plain ball; 4 leaves it a straight side to hit.
        double height = c.kind == CollisionShape3D::SHAPE_CAPSULE ? 4.0 : 2.0;
        auto* body = arena::add_body<StaticBody3D>(root(), "Body", {}, 1.0, height, c.kind);
        body->rotate_y_degrees(c.heading_degrees);
        PhysicsRayResult3D hit;
        bool got = PhysicsSpace3D::of(body)->intersect_ray(c.from, c.to, hit);
        EXPECT_EQ(got, c.hits);
        // Point and normal mean something only for a hit that was expected; a wrong answer is
        // already reported above.
        if (got && c.hits) {
            EXPECT_TRUE(hit.position.is_equal_approx(c.point)) << hit.position;
            EXPECT_TRUE(hit.normal.is_equal_approx(c.normal)) << hit.normal;
            EXPECT_EQ(hit.collider_id, body->get_instance_id());
        }
        // Every case uses the origin, so a body left behind would block the next ray.
        body->free();
    }
}

TEST_F(RayCast3DTest, ACrowdedArenaGivesTheHitsOfEachShapeAlone) {
    // Enough shapes that rays go through the grid; then each alone, tried by every ray.
    player->free();
    struct Placed {
        Vector3 at;
        CollisionShape3D::Shape kind;
        double heading;
    };
    std::vector<Placed> placed;
    // A fixed seed repeats the layout, so the number of a failing ray can be looked up in another
    // run.
    Random rng(5);
    for (int i = 0; i < 40; ++i)
        placed.push_back({Vector3(rng.randf_range(-12, 12), rng.randf_range(-0.5, 0.5), rng.randf_range(-12, 12)),
                          CollisionShape3D::Shape(i % 3), rng.randf_range(0, 90)});
    // Both passes build their bodies here, so a shape alone stands and turns just as it did in the
    // crowd.
    auto add = [&](const Placed& p) {
        auto* b = arena::add_body<StaticBody3D>(root(), "Body", p.at, 0.6, 1.8, p.kind);
        b->rotate_y_degrees(p.heading);
        return b;
    };
    struct Ray {
        Vector3 from, to;
    };
    std::vector<Ray> rays;
    for (int i = 0; i < 300; ++i)
        rays.push_back({Vector3(rng.randf_range(-20, 20), rng.randf_range(0, 2), rng.randf_range(-20, 20)),
                        Vector3(rng.randf_range(-20, 20), rng.randf_range(0, 2), rng.randf_range(-20, 20))});
    for (double v : {-12.0, -3.0, 0.0, 6.0}) {
        rays.push_back({{v, 1, -30}, {v, 1, 30}}); // along an axis, from outside the shapes' ground
        rays.push_back({{-30, 1, v}, {30, 1, v}});
        rays.push_back({{v, 5, v}, {v, -5, v}}); // straight down
    }

    std::vector<StaticBody3D*> all;
    for (const Placed& p : placed) all.push_back(add(p));
    std::vector<PhysicsRayResult3D> crowd(rays.size());
    std::vector<bool> crowd_hit(rays.size());
    // The space is reached through a body but used again after all of those are freed, so it must
    // outlive them.
    PhysicsSpace3D* space = PhysicsSpace3D::of(root()->get_child(0));
    for (size_t r = 0; r < rays.size(); ++r) crowd_hit[r] = space->intersect_ray(rays[r].from, rays[r].to, crowd[r]);
    std::vector<int> hit_index(rays.size(), -1);
    // Ids belong to the bodies of this pass. They are turned into positions in the placed list,
    // which the second pass shares, while the bodies still exist to be asked.
    for (size_t r = 0; r < rays.size(); ++r)
        for (size_t i = 0; i < all.size() && crowd_hit[r]; ++i)
            if (crowd[r].collider_id == all[i]->get_instance_id()) hit_index[r] = int(i);
    for (StaticBody3D* b : all) b->free();

    std::vector<double> nearest(rays.size(), INF);
    // -1 marks a miss in both passes, so agreeing on a miss counts as agreement too.
    std::vector<int> nearest_index(rays.size(), -1);
    for (size_t i = 0; i < placed.size(); ++i) {
        StaticBody3D* alone = add(placed[i]);
        for (size_t r = 0; r < rays.size(); ++r) {
            PhysicsRayResult3D hit;
            if (!space->intersect_ray(rays[r].from, rays[r].to, hit)) continue;
            // Alone, each shape reports its own hit; the smallest distance from the ray's start is
            // what the crowd should have found.
            double t = hit.position.distance_to(rays[r].from);
            if (t < nearest[r]) {
                nearest[r] = t;
                nearest_index[r] = int(i);
            }
        }
        // Freed before the next is added, so that only one shape ever stands in the space.
        alone->free();
    }
    int hits = 0;
    for (size_t r = 0; r < rays.size(); ++r) {
        SCOPED_TRACE(testing::Message() << "ray " << r << ": " << rays[r].from << " -> " << rays[r].to);
        EXPECT_EQ(hit_index[r], nearest_index[r]);
        if (crowd_hit[r]) {
            EXPECT_NEAR(crowd[r].position.distance_to(rays[r].from), nearest[r], 1e-9);
        }
        hits += crowd_hit[r];
    }
    // If all 312 rays missed, both passes would agree on -1 throughout and the comparison would
    // show nothing.
    EXPECT_GT(hits, 50) << "enough rays hit something to tell";
}

} // namespace
} // namespace eng
