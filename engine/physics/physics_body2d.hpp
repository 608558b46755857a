#pragma once

#include <vector>

#include "engine/physics/collision_object2d.hpp"

namespace eng {

// A solid collision object. Exceptions name bodies this one's motion passes through.
class PhysicsBody2D : public CollisionObject2D {
    ENG_CLASS(PhysicsBody2D, CollisionObject2D)
public:
    static void bind_members(ClassBinder<PhysicsBody2D>& b);

    void add_collision_exception_with(Node* body);
    void remove_collision_exception_with(Node* body);
    // The live ones, in the order they were added.
    Array get_collision_exceptions() const;
    const std::vector<ObjectID>& get_exception_ids() const { return _exceptions; }

protected:
    explicit PhysicsBody2D(CollisionKind kind) : CollisionObject2D(kind) {}

private:
    std::vector<ObjectID> _exceptions;
};

// A solid that only moves when code or an animation moves it. Whatever stands on it moves with
// it: its velocity is what it moved over the last physics step, plus `constant_linear_velocity`
// (a conveyor that does not move itself). Friction and bounce are for rigid bodies.
class StaticBody2D : public PhysicsBody2D {
    ENG_CLASS(StaticBody2D, PhysicsBody2D)
public:
    StaticBody2D() : PhysicsBody2D(CollisionKind::STATIC) {}
    static void bind_members(ClassBinder<StaticBody2D>& b);

    Vector2 get_constant_linear_velocity() const { return _constant_linear_velocity; }
    void set_constant_linear_velocity(Vector2 v) { _constant_linear_velocity = v; }
    double get_constant_angular_velocity() const { return _constant_angular_velocity; }
    void set_constant_angular_velocity(double v) { _constant_angular_velocity = v; }
    double get_friction() const { return _friction; }
    void set_friction(double f) { _friction = f < 0.0 ? 0.0 : f; }
    double get_bounce() const { return _bounce; }
    void set_bounce(double b) { _bounce = b < 0.0 ? 0.0 : b; }

private:
    Vector2 _constant_linear_velocity;
    double _constant_angular_velocity = 0.0;
    double _friction = 1.0;
    double _bounce = 0.0;
};

} // namespace eng
