/*
 * Keeps each body's list of collision exceptions as object ids and exposes it, with the static
 * body's surface settings, to the class binder. Motion tests read the ids of the moving body only,
 * so an exception works one way unless the other body adds one too.
 */
#include "engine/physics/physics_body2d.hpp"

#include <algorithm>

namespace eng {

ENG_REGISTER_CLASS(PhysicsBody2D);
ENG_REGISTER_CLASS(StaticBody2D);

void PhysicsBody2D::bind_members(ClassBinder<PhysicsBody2D>& b) {
    b.method("add_collision_exception_with", &PhysicsBody2D::add_collision_exception_with);
    b.method("remove_collision_exception_with", &PhysicsBody2D::remove_collision_exception_with);
    b.method("get_collision_exceptions", &PhysicsBody2D::get_collision_exceptions);
}

void PhysicsBody2D::add_collision_exception_with(Node* body) {
    if (!body || body == this) return;
    ObjectID id = body->get_instance_id();
    // Freed bodies are dropped from the list only here, so it can hold dead ids between adds.
    std::erase_if(_exceptions, [](ObjectID e) { return !is_instance_valid(e); });
    if (std::find(_exceptions.begin(), _exceptions.end(), id) == _exceptions.end()) _exceptions.push_back(id);
}

void PhysicsBody2D::remove_collision_exception_with(Node* body) {
    if (body) std::erase(_exceptions, body->get_instance_id());
}

Array PhysicsBody2D::get_collision_exceptions() const {
    Array out;
    // Dead ids are skipped, not erased, so the array can be shorter than the stored list.
    for (ObjectID id : _exceptions)
        if (Object* o = ObjectDB::get(id)) out.push_back(Value(o));
    return out;
}

void StaticBody2D::bind_members(ClassBinder<StaticBody2D>& b) {
    b.property("constant_linear_velocity", &StaticBody2D::get_constant_linear_velocity,
               &StaticBody2D::set_constant_linear_velocity);
    b.property("constant_angular_velocity", &StaticBody2D::get_constant_angular_velocity,
               &StaticBody2D::set_constant_angular_velocity);
    // Both setters clamp below zero: -0.5 reads back as 0.0.
    b.property("friction", &StaticBody2D::get_friction, &StaticBody2D::set_friction);
    b.property("bounce", &StaticBody2D::get_bounce, &StaticBody2D::set_bounce);
}

} // namespace eng
