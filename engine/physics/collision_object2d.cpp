/*
 * Keeps an object's layer, mask, kind and shape children in step with the physics space of its
 * tree. Entering the tree hands the object to the space and leaving takes it out. In between,
 * setters store the new value and then notify the space through `_space`, while shape children
 * report their own changes through two separate hooks. With `_space` null, changes are only stored
 * and nobody is notified.
 */
#include "engine/physics/collision_object2d.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/physics_space2d.hpp"

namespace eng {

ENG_REGISTER_CLASS(CollisionObject2D);

namespace {
// Guards the shifts below: shifting a 32-bit value by a negative count or by 32 or more is
// undefined in C++.
bool bit_ok(int bit, const Node* who, const char* what) {
    if (bit >= 0 && bit < 32) return true;
    log_error(cat(who->get_name(), ": ", what, " bit ", bit, " is not in 0..31"));
    return false;
}
// With bits 0101, setting bit 1 gives 0111 and clearing bit 2 gives 0001. The unsigned 1u keeps
// the shift well defined for bit 31.
uint32_t with_bit(uint32_t bits, int bit, bool value) {
    return value ? bits | (1u << bit) : bits & ~(1u << bit);
}
} // namespace

void CollisionObject2D::bind_members(ClassBinder<CollisionObject2D>& b) {
    b.property("collision_layer", &CollisionObject2D::get_collision_layer, &CollisionObject2D::set_collision_layer);
    b.property("collision_mask", &CollisionObject2D::get_collision_mask, &CollisionObject2D::set_collision_mask);
    b.method("set_collision_layer_bit", &CollisionObject2D::set_collision_layer_bit);
    b.method("get_collision_layer_bit", &CollisionObject2D::get_collision_layer_bit);
    b.method("set_collision_mask_bit", &CollisionObject2D::set_collision_mask_bit);
    b.method("get_collision_mask_bit", &CollisionObject2D::get_collision_mask_bit);
    b.method("has_enabled_shape", &CollisionObject2D::has_enabled_shape);
}

CollisionObject2D::CollisionObject2D(CollisionKind kind) : _kind(kind) {}

CollisionObject2D::~CollisionObject2D() {
    // Exit tree normally takes it out; this covers a space that outlived an odd teardown.
    if (_space) _space->remove_object(this, false);
}

// The field is written before the space is told, so a space that reads it back during the call
// sees the new layer.
void CollisionObject2D::set_collision_layer(uint32_t layer) {
    _layer = layer;
    if (_space) _space->object_filter_changed(this);
}

void CollisionObject2D::set_collision_layer_bit(int bit, bool value) {
    if (bit_ok(bit, this, "collision layer")) set_collision_layer(with_bit(_layer, bit, value));
}
// A bad bit is logged and reads as false; && stops before the shift is evaluated.
bool CollisionObject2D::get_collision_layer_bit(int bit) const {
    return bit_ok(bit, this, "collision layer") && (_layer >> bit) & 1u;
}
void CollisionObject2D::set_collision_mask(uint32_t mask) {
    _mask = mask;
    if (_space) _space->object_filter_changed(this);
}

void CollisionObject2D::set_collision_mask_bit(int bit, bool value) {
    if (bit_ok(bit, this, "collision mask")) set_collision_mask(with_bit(_mask, bit, value));
}
bool CollisionObject2D::get_collision_mask_bit(int bit) const {
    return bit_ok(bit, this, "collision mask") && (_mask >> bit) & 1u;
}

// Looks at direct children only. A polygon counts by its built parts, so an enabled solid polygon
// with two points, which yields no parts, does not make this true.
bool CollisionObject2D::has_enabled_shape() const {
    for (Node* child : get_children()) {
        if (auto* s = dynamic_cast<CollisionShape2D*>(child)) {
            if (!s->is_disabled() && s->get_shape().is_valid()) return true;
        } else if (auto* p = dynamic_cast<CollisionPolygon2D*>(child)) {
            if (!p->is_disabled() && !p->get_parts().empty()) return true;
        }
    }
    return false;
}

// An area never turns into a body, nor a body into an area: such a request is dropped silently.
// Asking for the current kind returns early and spares the space a notice.
void CollisionObject2D::_set_collision_kind(CollisionKind kind) {
    if (kind == _kind || _kind == CollisionKind::AREA || kind == CollisionKind::AREA) return;
    _kind = kind;
    if (_space) _space->object_kind_changed(this);
}

void CollisionObject2D::_shapes_changed() {
    if (_space) _space->update_object(this);
}

void CollisionObject2D::_shape_settings_changed() {
    if (_space) _space->shape_changed(this);
}

void CollisionObject2D::_watched_transform_changed(bool above) {
    if (_space) _space->object_changed(this, above);
}

void CollisionObject2D::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_ENTER_TREE:
        // Without a space for this node, `_space` stays as it was, and the exit branch checks it
        // before removing.
        if (auto* space = PhysicsSpace2D::of(this)) space->add_object(this);
        break;
    case NOTIFICATION_EXIT_TREE:
        if (_space) _space->remove_object(this);
        break;
    default:
        break;
    }
}

} // namespace eng
