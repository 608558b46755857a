// The space as a whole: one per tree, the order of its work within a step, far-off and broken
// coordinates, and the same run giving the same state.

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/physics/physics_space2d.hpp"
#include "tests/support/physics_world.hpp"

namespace eng {

class SpaceTest : public PhysicsWorld {};

TEST_F(SpaceTest, EachTreeHasItsOwnSpaceThatGoesWithIt) {
    auto* body = solid(Rect2(0, 0, 10, 10));
    PhysicsSpace2D* space = PhysicsSpace2D::of(body);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(PhysicsSpace2D::of_tree(tree.get()), space);
    Node* loose = make<Node>("Loose");
    EXPECT_EQ(PhysicsSpace2D::of(loose), nullptr);
    loose->free();

    auto other = std::make_unique<SceneTree>();
    PhysicsSpace2D* second = PhysicsSpace2D::of_tree(other.get());
    EXPECT_NE(second, space);
    EXPECT_TRUE(second->intersect_point({5, 5}).empty());
    EXPECT_EQ(space->intersect_point({5, 5}).size(), 1u);
    ObjectID gone = second->get_instance_id();
    other.reset();
    EXPECT_FALSE(is_instance_valid(gone));
}

TEST_F(SpaceTest, StepCallbacksRunAfterThePhysicsCallbacksAndBeforeAreas) {
    std::vector<std::string> order;
    TestMover* m = mover({0, 0});
    m->tick = [&](TestMover&, double) { order.push_back("callback"); };
    Area2D* a = area({300, 0});
    a->connect("body_entered", Callable::from_function(nullptr, [&](std::span<const Value>) -> Value {
                   order.push_back("signal");
                   return {};
               }));
    PhysicsSpace2D* space = PhysicsSpace2D::of(m);
    int id = space->add_step_callback([&](double) {
        order.push_back("step");
        m->set_position({300, 0}); // moved by the rigid layer, say: the area sees it this step
    });
    tree->step_frame();
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "step", "signal"}));
    space->remove_step_callback(id);
    order.clear();
    tree->step_frame();
    EXPECT_EQ(order, (std::vector<std::string>{"callback"}));
}

TEST_F(SpaceTest, BrokenCoordinatesNeitherCrashNorHit) {
    solid(Rect2(-100, 0, 200, 20));
    TestMover* lost = mover({NAN, 0});
    lost->tick = [](TestMover& b, double) { b.move_and_slide({0, 100}, Vector2::UP); };
    Area2D* far = area({0, -1e300});
    Area2D* here = area({0, 10});
    tree->step_frames(3);
    EXPECT_FALSE(lost->is_on_floor());
    EXPECT_TRUE(far->get_overlapping_bodies().empty());
    EXPECT_EQ(here->get_overlapping_bodies().size(), 1u); // the floor, not the lost body
    PhysicsRayResult hit;
    EXPECT_FALSE(PhysicsSpace2D::of(here)->intersect_ray({NAN, 0}, {0, 50}, hit));
}

TEST_F(SpaceTest, OverlapsListInJoinOrder) {
    Area2D* zone = area({0, 0}, {50, 50});
    std::vector<Node*> bodies;
    for (int i = 0; i < 5; ++i) bodies.push_back(mover({double(20 - 10 * i), 0}));
    tree->step_frame();
    Array found = zone->get_overlapping_bodies();
    ASSERT_EQ(found.size(), bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(found[i].to_object(), bodies[i]);
}

// A room of bouncing movers and areas; the state after a run, as a hash of exact bits.
class DeterminismTest : public PhysicsWorld {
protected:
    uint64_t run(int junk) {
        // Allocations before the run move every later object to other addresses.
        std::vector<std::unique_ptr<char[]>> padding;
        for (int i = 0; i < junk; ++i) padding.push_back(std::make_unique<char[]>(size_t(48 + i * 16)));

        global_random().seed(99);
        solid(Rect2(-400, 200, 800, 40));
        solid(Rect2(-440, -400, 40, 640));
        solid(Rect2(400, -400, 40, 640));
        solid_polygon({{-200, 200}, {-100, 100}, {-100, 200}});
        solid(Rect2(50, 80, 120, 10), true);
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&](uint64_t v) {
            hash ^= v;
            hash *= 1099511628211ull;
        };
        std::vector<TestMover*> movers;
        for (int i = 0; i < 30; ++i) {
            TestMover* m = mover({global_random().randf_range(-350, 350), global_random().randf_range(-300, 150)},
                                 {6, 9});
            m->set_collision_layer(2);
            m->set_collision_mask(1 | 2);
            m->velocity = {global_random().randf_range(-200, 200), global_random().randf_range(-400, 0)};
            m->tick = [](TestMover& b, double delta) {
                b.velocity.y += GRAVITY * delta;
                Vector2 before = b.velocity;
                b.velocity = b.move_and_slide(b.velocity, Vector2::UP);
                if (b.is_on_wall()) b.velocity.x = -before.x;
                if (b.is_on_floor() && global_random().randf() < 0.05) b.velocity.y = -350;
            };
            movers.push_back(m);
        }
        for (int i = 0; i < 20; ++i) {
            Area2D* a = area({global_random().randf_range(-350, 350), global_random().randf_range(-300, 150)}, {20, 20});
            a->set_collision_mask(2);
            a->connect("body_entered", Callable::from_function(nullptr, [&, i](std::span<const Value> args) -> Value {
                           mix(uint64_t(i) * 31 + 1);
                           mix(std::bit_cast<uint64_t>(static_cast<Node2D*>(args[0].to_object())->get_position().x));
                           return {};
                       }));
        }
        tree->step_frames(300);
        for (TestMover* m : movers) {
            mix(std::bit_cast<uint64_t>(m->get_position().x));
            mix(std::bit_cast<uint64_t>(m->get_position().y));
            mix(m->is_on_floor() ? 7 : 3);
        }
        return hash;
    }
};

TEST_F(DeterminismTest, SameRunSameState) {
    uint64_t first = run(0);
    tree = std::make_unique<SceneTree>();
    uint64_t second = run(257);
    EXPECT_EQ(first, second);
}

} // namespace eng
