#pragma once

// A tiny physics room on top of TreeFixture: solid boxes and polygons, kinematic movers driven
// by a per-step function, and areas, all with rectangle shapes unless told otherwise.

#include <functional>
#include <utility>
#include <vector>

#include "engine/physics/area2d.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/kinematic_body2d.hpp"
#include "engine/physics/physics_body2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {

// A kinematic body whose physics step is whatever the test gives it.
class TestMover : public KinematicBody2D {
    ENG_CLASS(TestMover, KinematicBody2D)
public:
    std::function<void(TestMover&, double)> tick;
    Vector2 velocity;
    int ticks = 0;
    void _physics_process(double delta) override {
        ++ticks;
        if (tick) tick(*this, delta);
    }
};

class PhysicsWorld : public TreeFixture {
protected:
    static constexpr double GRAVITY = 900.0; // px/s^2

    static Ref<RectangleShape2D> box(Vector2 extents) {
        auto r = Ref<RectangleShape2D>::make();
        r->set_extents(extents);
        return r;
    }

    CollisionShape2D* add_shape(Node* owner, const Ref<Shape2D>& shape, Vector2 offset = {}) {
        auto* cs = make<CollisionShape2D>("Shape", owner);
        cs->set_shape(shape);
        cs->set_position(offset);
        return cs;
    }

    // A static box covering `rect` in world coordinates.
    StaticBody2D* solid(const Rect2& rect, bool one_way = false, Node* parent = nullptr) {
        auto* body = make<StaticBody2D>("Solid", parent ? parent : root());
        body->set_position(rect.get_center());
        auto* cs = add_shape(body, box(rect.size * 0.5));
        cs->set_one_way_collision(one_way);
        return body;
    }

    // A static convex polygon given in world coordinates.
    StaticBody2D* solid_polygon(std::vector<Vector2> points) {
        auto* body = make<StaticBody2D>("Slope", root());
        auto* poly = make<CollisionPolygon2D>("Polygon", body);
        poly->set_polygon(std::move(points));
        return body;
    }

    TestMover* mover(Vector2 position, Vector2 extents = {8, 12}, Node* parent = nullptr) {
        auto* m = make<TestMover>("Mover", parent ? parent : root());
        m->set_position(position);
        add_shape(m, box(extents));
        return m;
    }

    Area2D* area(Vector2 position, Vector2 extents = {16, 16}) {
        auto* a = make<Area2D>("Area", root());
        a->set_position(position);
        add_shape(a, box(extents));
        return a;
    }

    // A mover that falls and walks: velocity.x is held at `walk`, gravity adds up.
    static std::function<void(TestMover&, double)> walker(double walk, Vector2 snap = {}, bool stop_on_slope = false,
                                                           double floor_max_angle = deg2rad(46)) {
        return [=](TestMover& m, double delta) {
            m.velocity.x = walk;
            m.velocity.y += GRAVITY * delta;
            m.velocity = m.move_and_slide_with_snap(m.velocity, snap, Vector2::UP, stop_on_slope, 4, floor_max_angle);
        };
    }
};

} // namespace eng
