/*
 * Turns a node's stored position, rotation and scale into transforms and back, in the parent's
 * space and in global space. Only the three local parts are stored. Global getters read their
 * value out of get_global_transform, while global setters take the parent item's share out first
 * and then call a local setter, which ends in _transform_changed. Without a parent item, local and
 * global values are the same.
 */
#include "engine/scene/node2d.hpp"

#include <cmath>

#include "engine/core/math_funcs.hpp"

namespace eng {

ENG_REGISTER_CLASS(Node2D);
ENG_REGISTER_CLASS(Position2D);

void Node2D::bind_members(ClassBinder<Node2D>& b) {
    b.property("position", &Node2D::get_position, &Node2D::set_position);
    b.property("rotation", &Node2D::get_rotation, &Node2D::set_rotation);
    b.property("rotation_degrees", &Node2D::get_rotation_degrees, &Node2D::set_rotation_degrees);
    b.property("scale", &Node2D::get_scale, &Node2D::set_scale);
    b.property("global_position", &Node2D::get_global_position, &Node2D::set_global_position);
    b.property("global_rotation", &Node2D::get_global_rotation, &Node2D::set_global_rotation);
    b.property("global_rotation_degrees", &Node2D::get_global_rotation_degrees,
               &Node2D::set_global_rotation_degrees);
    b.property("global_scale", &Node2D::get_global_scale, &Node2D::set_global_scale);
    b.method("to_local", &Node2D::to_local);
    b.method("to_global", &Node2D::to_global);
    b.method("translate", &Node2D::translate);
    b.method("global_translate", &Node2D::global_translate);
    b.method("rotate", &Node2D::rotate);
    b.method("look_at", &Node2D::look_at);
    b.method("get_angle_to", &Node2D::get_angle_to);
}

double Node2D::get_rotation_degrees() const { return rad2deg(_rotation); }
void Node2D::set_rotation_degrees(double degrees) { set_rotation(deg2rad(degrees)); }

Transform2D Node2D::get_transform() const { return Transform2D::from_parts(_position, _rotation, _scale); }

// Writes the fields directly, so _transform_changed runs once, after all three agree. Skew in t
// has no field to go to and is dropped.
void Node2D::set_transform(const Transform2D& t) {
    _position = t.get_origin();
    _rotation = t.get_rotation();
    _scale = t.get_scale();
    _transform_changed();
}

// Global is parent times local, so local is the parent's inverse times t; the order of the product
// matters.
void Node2D::set_global_transform(const Transform2D& t) {
    CanvasItem* parent = get_parent_item();
    set_transform(parent ? parent->get_global_transform().affine_inverse() * t : t);
}

Vector2 Node2D::get_global_position() const { return get_global_transform().get_origin(); }

void Node2D::set_global_position(Vector2 p) {
    CanvasItem* parent = get_parent_item();
    set_position(parent ? parent->get_global_transform().xform_inv(p) : p);
}

double Node2D::get_global_rotation() const { return get_global_transform().get_rotation(); }

// With the parent at 30 degrees, asking for 90 stores 60. The difference is not wrapped into one
// turn.
void Node2D::set_global_rotation(double radians) {
    CanvasItem* parent = get_parent_item();
    set_rotation(parent ? radians - parent->get_global_transform().get_rotation() : radians);
}

double Node2D::get_global_rotation_degrees() const { return rad2deg(get_global_rotation()); }
void Node2D::set_global_rotation_degrees(double degrees) { set_global_rotation(deg2rad(degrees)); }
Vector2 Node2D::get_global_scale() const { return get_global_transform().get_scale(); }

void Node2D::set_global_scale(Vector2 s) {
    CanvasItem* parent = get_parent_item();
    if (!parent) {
        set_scale(s);
        return;
    }
    Vector2 ps = parent->get_global_transform().get_scale();
    // An axis the parent scales to zero cannot be divided out, so it takes s as is: parent scale
    // (2, 0) and s (4, 3) store (2, 3).
    set_scale(Vector2(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y));
}

Vector2 Node2D::to_local(Vector2 global_point) const { return get_global_transform().xform_inv(global_point); }
Vector2 Node2D::to_global(Vector2 local_point) const { return get_global_transform().xform(local_point); }

// The axis carries the node's scale; normalizing it makes delta a distance in the parent's units,
// so a delta of 5 at scale 3 moves 5, not 15.
void Node2D::move_local_x(double delta) { set_position(_position + get_transform().x.normalized() * delta); }
void Node2D::move_local_y(double delta) { set_position(_position + get_transform().y.normalized() * delta); }

void Node2D::look_at(Vector2 global_point) { rotate(get_angle_to(global_point)); }

double Node2D::get_angle_to(Vector2 global_point) const {
    Vector2 local = to_local(global_point);
    // to_local also divided by the scale, which bends angles, so it is multiplied back. For an
    // unrotated, parentless node at the origin with scale (2, 1), the point (2, 2) becomes (1, 2)
    // and then (2, 2) again: 45 degrees instead of about 63.
    return Vector2(local.x * _scale.x, local.y * _scale.y).angle();
}

void Node2D::reparent(Node* new_parent, bool keep_global_transform) {
    // Must be read before the move, while the old parent still counts.
    Transform2D global = get_global_transform();
    Node::reparent(new_parent, keep_global_transform);
    // If the node did not end up under new_parent, its local values stay untouched.
    if (keep_global_transform && get_parent() == new_parent) set_global_transform(global);
}

} // namespace eng
