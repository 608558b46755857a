/*
 * Keeps a collision shape's kind, sizes and switch within what physics can use, and reports each
 * accepted change through the epoch shared by Node3D. The setters and the property checks go
 * through the same fault functions, so code and loaded values meet the same limits. A refused
 * value changes neither the field nor the epoch. PhysicsSpace3D compares that epoch before a
 * query, so a setter that forgot to bump it would leave old solids in use.
 */
#include "engine/scene3d/collision_shape3d.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene3d/collision_object3d.hpp"

namespace eng {

ENG_REGISTER_CLASS(CollisionShape3D);

namespace {

// NaN and infinity fail here as well as zero and negatives, since one such size would spread into
// every bound computed from it.
bool positive(double v) { return std::isfinite(v) && v > 0.0; }

} // namespace

std::string CollisionShape3D::size_fault(double value) {
    if (positive(value)) return {};
    return cat("a shape's size must be above 0, got ", Value(value).to_string());
}

std::string CollisionShape3D::extents_fault(Vector3 e) {
    // One flat axis is enough to refuse the box: (0.5, 0, 0.5) fails on y.
    if (positive(e.x) && positive(e.y) && positive(e.z)) return {};
    return cat("a box's extents must be above 0 on every axis, got ", Value(e).to_string());
}

void CollisionShape3D::bind_members(ClassBinder<CollisionShape3D>& b) {
    b.property("shape", &CollisionShape3D::get_shape, &CollisionShape3D::set_shape);
    b.property("extents", &CollisionShape3D::get_extents, &CollisionShape3D::set_extents);
    b.property("radius", &CollisionShape3D::get_radius, &CollisionShape3D::set_radius);
    b.property("height", &CollisionShape3D::get_height, &CollisionShape3D::set_height);
    b.property("disabled", &CollisionShape3D::is_disabled, &CollisionShape3D::set_disabled);
    b.property_check("shape", [](const Value& v, std::string& error) {
        int64_t s = v.to_int();
        // A range test is enough because the kinds are numbered 0 to 2 without gaps; a new kind
        // must extend both this and set_shape.
        if (s >= SHAPE_BOX && s <= SHAPE_CAPSULE) return true;
        error = cat("shape must be 0 (box), 1 (cylinder) or 2 (capsule), got ", s);
        return false;
    });
    b.property_check("extents", [](const Value& v, std::string& error) {
        error = extents_fault(v.to_vector3());
        return error.empty();
    });
    for (const char* size : {"radius", "height"})
        b.property_check(size, [](const Value& v, std::string& error) {
            error = size_fault(v.to_real());
            return error.empty();
        });
}

void CollisionShape3D::set_shape(Shape shape) {
    if (shape < SHAPE_BOX || shape > SHAPE_CAPSULE)
        return log_error(cat("CollisionShape3D '", get_name(), "': no shape kind ", int(shape)));
    _shape = shape;
    _bump_change_epoch();
}

void CollisionShape3D::set_extents(Vector3 extents) {
    if (std::string fault = extents_fault(extents); !fault.empty())
        return log_error(cat("CollisionShape3D '", get_name(), "': ", fault));
    _extents = extents;
    _bump_change_epoch();
}

void CollisionShape3D::set_radius(double radius) {
    if (std::string fault = size_fault(radius); !fault.empty())
        return log_error(cat("CollisionShape3D '", get_name(), "': radius: ", fault));
    _radius = radius;
    _bump_change_epoch();
}

void CollisionShape3D::set_height(double height) {
    if (std::string fault = size_fault(height); !fault.empty())
        return log_error(cat("CollisionShape3D '", get_name(), "': height: ", fault));
    _height = height;
    _bump_change_epoch();
}

void CollisionShape3D::set_disabled(bool disabled) {
    // Setting the same state again leaves the epoch alone, which spares physics a full rebuild of
    // its solids.
    if (disabled == _disabled) return;
    _disabled = disabled;
    _bump_change_epoch();
}

CollisionObject3D* CollisionShape3D::get_collision_parent() const {
    // Null without a parent, and also when a plain node stands between the shape and the body.
    return dynamic_cast<CollisionObject3D*>(get_parent());
}

void CollisionShape3D::_notification(int what) {
    Super::_notification(what);
    // Shapes come and go with the tree, and their order is the shape index rays report.
    if (what == NOTIFICATION_ENTER_TREE || what == NOTIFICATION_EXIT_TREE || what == NOTIFICATION_MOVED_IN_PARENT)
        _bump_change_epoch();
}

} // namespace eng
