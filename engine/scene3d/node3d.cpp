/*
 * Stores a node's place as translation, Euler rotation and scale, and derives the global transform
 * from them when it is asked for. A change marks the node and the chain of Node3D children below
 * it dirty and bumps the shared epoch; the next read of a global transform recomputes the dirty
 * part of the chain from the top down and caches it. Global setters convert their value into the
 * parent's space and end in the local setters, which refuse non-finite input and keep the old
 * value.
 */
#include "engine/scene3d/node3d.hpp"

#include <cmath>
#include <vector>

#include "engine/core/log.hpp"

namespace eng {

ENG_REGISTER_CLASS(Node3D);

namespace {

Vector3 degrees_of(Vector3 r) { return {rad2deg(r.x), rad2deg(r.y), rad2deg(r.z)}; }
Vector3 radians_of(Vector3 d) { return {deg2rad(d.x), deg2rad(d.y), deg2rad(d.z)}; }

} // namespace

void Node3D::bind_members(ClassBinder<Node3D>& b) {
    b.property("translation", &Node3D::get_translation, &Node3D::set_translation);
    b.property("rotation", &Node3D::get_rotation, &Node3D::set_rotation);
    b.property("rotation_degrees", &Node3D::get_rotation_degrees, &Node3D::set_rotation_degrees);
    b.property("scale", &Node3D::get_scale, &Node3D::set_scale);
    b.property("global_translation", &Node3D::get_global_translation, &Node3D::set_global_translation);
    b.property("visible", &Node3D::is_visible, &Node3D::set_visible);
    b.method("rotate_y", &Node3D::rotate_y);
    b.method("rotate_y_degrees", &Node3D::rotate_y_degrees);
    b.method("translate", &Node3D::translate);
    b.method("global_translate", &Node3D::global_translate);
    b.method("to_global", &Node3D::to_global);
    b.method("to_local", &Node3D::to_local);
    b.method("get_heading", &Node3D::get_heading);
    b.method("get_heading_degrees", &Node3D::get_heading_degrees);
    b.method("turned_by_heading", &Node3D::turned_by_heading);
    b.method("is_visible_in_tree", &Node3D::is_visible_in_tree);
    b.method("show", &Node3D::show);
    b.method("hide", &Node3D::hide);
}

void Node3D::set_translation(Vector3 t) {
    if (!t.is_finite()) return log_error(cat("Node3D '", get_name(), "': refused translation ", t));
    _translation = t;
    _transform_changed();
}

void Node3D::set_rotation(Vector3 radians) {
    if (!radians.is_finite()) return log_error(cat("Node3D '", get_name(), "': refused rotation ", radians));
    _rotation = radians;
    _transform_changed();
}

Vector3 Node3D::get_rotation_degrees() const { return degrees_of(_rotation); }
void Node3D::set_rotation_degrees(Vector3 degrees) { set_rotation(radians_of(degrees)); }

void Node3D::set_scale(Vector3 s) {
    if (!s.is_finite()) return log_error(cat("Node3D '", get_name(), "': refused scale ", s));
    _scale = s;
    _transform_changed();
}

void Node3D::rotate_y(double radians) {
    // Yaw is applied last, so a turn in the parent's space adds to it.
    set_rotation(Vector3(_rotation.x, _rotation.y + radians, _rotation.z));
}

Transform3D Node3D::get_transform() const { return Transform3D::from_parts(_translation, _rotation, _scale); }

void Node3D::set_transform(const Transform3D& t) {
    if (!t.origin.is_finite() || !t.basis.x.is_finite() || !t.basis.y.is_finite() || !t.basis.z.is_finite())
        return log_error(cat("Node3D '", get_name(), "': refused transform ", t));
    _translation = t.origin;
    _scale = t.basis.get_scale();
    // An axis scaled to zero has no direction to recover, so it is passed on as it is rather than
    // divided by zero. An axis (0, 0, 2) with scale 2 becomes (0, 0, 1).
    auto unit = [](Vector3 v, double len) { return len == 0.0 ? v : v / len; };
    Basis rot(unit(t.basis.x, _scale.x), unit(t.basis.y, _scale.y), unit(t.basis.z, _scale.z));
    _rotation = rot.get_euler();
    _transform_changed();
}

const Transform3D& Node3D::get_global_transform() const {
    // Reading the parent first cleans every Node3D up the chain, so a clean node has no dirty one
    // above it. _transform_changed relies on that to stop early.
    if (_global_dirty) {
        Node3D* parent = get_parent_node3d();
        _global = parent ? parent->get_global_transform() * get_transform() : get_transform();
        _global_dirty = false;
    }
    return _global;
}

void Node3D::set_global_transform(const Transform3D& t) {
    Node3D* parent = get_parent_node3d();
    // Undoing the parent's transform first makes parent times local come out as t again.
    set_transform(parent ? parent->get_global_transform().affine_inverse() * t : t);
}

void Node3D::set_global_translation(Vector3 t) {
    Node3D* parent = get_parent_node3d();
    // Only the translation is replaced; rotation and scale stay local. With an unturned, unscaled
    // parent at (10, 0, 0), a target of (12, 0, 0) is stored as (2, 0, 0).
    set_translation(parent ? parent->get_global_transform().xform_inv(t) : t);
}

double Node3D::get_heading() const {
    const Vector3& back = get_global_transform().basis.z;
    if (back.x == 0.0 && back.z == 0.0) return 0.0; // looking straight up or down: no heading
    // The z axis points backwards, since no rotation faces -z. Unturned it is (0, 0, 1), giving 0;
    // turned by +90 degrees it is (1, 0, 0), giving pi / 2.
    return std::atan2(back.x, back.z);
}

bool Node3D::is_visible_in_tree() const {
    // This climbs through plain nodes too, so a hidden Node3D above one still hides what is below
    // it, although transforms don't pass through.
    for (const Node* n = this; n; n = n->get_parent())
        if (auto* n3 = dynamic_cast<const Node3D*>(n); n3 && !n3->_visible) return false;
    return true;
}

Node3D* Node3D::get_parent_node3d() const { return dynamic_cast<Node3D*>(get_parent()); }

void Node3D::reparent(Node* new_parent, bool keep_global_transform) {
    // Taken as a copy before the move, because changing parents marks the cache dirty and the old
    // parent's transform is then out of reach.
    Transform3D global = get_global_transform();
    Node::reparent(new_parent, keep_global_transform);
    // The parent is compared again so that a move that did not take place leaves the transform
    // alone.
    if (keep_global_transform && get_parent() == new_parent) set_global_transform(global);
}

void Node3D::_transform_changed() {
    // Comes before the early return, so a second change to a node that is still dirty is counted
    // as well.
    _bump_change_epoch();
    if (_global_dirty) return; // then everything below is dirty already
    _global_dirty = true;
    // Children that cached their global transform did so after this one: mark them too.
    std::vector<Node3D*> stack;
    for (Node* c : get_children())
        if (auto* n = dynamic_cast<Node3D*>(c)) stack.push_back(n);
    while (!stack.empty()) {
        Node3D* n = stack.back();
        stack.pop_back();
        // A dirty node has only dirty ones below it in its chain, so its branch can be left out.
        if (n->_global_dirty) continue;
        n->_global_dirty = true;
        for (Node* c : n->get_children())
            if (auto* m = dynamic_cast<Node3D*>(c)) stack.push_back(m);
    }
}

void Node3D::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_PARENTED:
    case NOTIFICATION_UNPARENTED:
        // A new parent (or none): the global transform is another one now.
        _transform_changed();
        break;
    default:
        break;
    }
}

} // namespace eng
