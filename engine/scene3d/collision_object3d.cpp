/*
 * Keeps layer and mask bit numbers in range, and signs a collision object in and out of its
 * physics space as it enters and leaves the tree.
 */
#include "engine/scene3d/collision_object3d.hpp"

#include "engine/core/log.hpp"
#include "engine/scene3d/collision_shape3d.hpp"
#include "engine/scene3d/physics_space3d.hpp"

namespace eng {

ENG_REGISTER_CLASS(CollisionObject3D);
ENG_REGISTER_CLASS(StaticBody3D);

namespace {

// Guards the shifts in the bit methods: shifting a 32-bit value by a negative count or by 32 or
// more is undefined in C++. A setter given a bad bit logs it and leaves the bits as they were.
bool bit_ok(int bit, const Node* who, const char* what) {
    if (bit >= 0 && bit < 32) return true;
    log_error(cat(who->get_name(), ": ", what, " bit ", bit, " is not in 0..31"));
    return false;
}

// For bits 0101, setting bit 1 gives 0111 and clearing bit 0 gives 0100. The unsigned 1u lets bit
// 31 be used like the others.
uint32_t with_bit(uint32_t bits, int bit, bool value) { return value ? bits | (1u << bit) : bits & ~(1u << bit); }

} // namespace

void CollisionObject3D::bind_members(ClassBinder<CollisionObject3D>& b) {
    b.property("collision_layer", &CollisionObject3D::get_collision_layer, &CollisionObject3D::set_collision_layer);
    b.property("collision_mask", &CollisionObject3D::get_collision_mask, &CollisionObject3D::set_collision_mask);
    b.method("set_collision_layer_bit", &CollisionObject3D::set_collision_layer_bit);
    b.method("get_collision_layer_bit", &CollisionObject3D::get_collision_layer_bit);
    b.method("set_collision_mask_bit", &CollisionObject3D::set_collision_mask_bit);
    b.method("get_collision_mask_bit", &CollisionObject3D::get_collision_mask_bit);
    b.method("has_enabled_shape", &CollisionObject3D::has_enabled_shape);
}

void CollisionObject3D::set_collision_layer_bit(int bit, bool value) {
    if (bit_ok(bit, this, "collision layer")) _layer = with_bit(_layer, bit, value);
}
bool CollisionObject3D::get_collision_layer_bit(int bit) const {
    // & binds tighter than &&, so the shift runs only once bit_ok has passed; a bad bit reads as
    // false.
    return bit_ok(bit, this, "collision layer") && (_layer >> bit) & 1u;
}
void CollisionObject3D::set_collision_mask_bit(int bit, bool value) {
    if (bit_ok(bit, this, "collision mask")) _mask = with_bit(_mask, bit, value);
}
bool CollisionObject3D::get_collision_mask_bit(int bit) const {
    return bit_ok(bit, this, "collision mask") && (_mask >> bit) & 1u;
}

bool CollisionObject3D::has_enabled_shape() const {
    // Looks at direct children only: a shape nested deeper does not count. The first enabled one
    // ends the search.
    for (Node* child : get_children())
        if (auto* s = dynamic_cast<CollisionShape3D*>(child); s && !s->is_disabled()) return true;
    return false;
}

void CollisionObject3D::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_ENTER_TREE:
        if (auto* space = PhysicsSpace3D::of(this)) space->_add_object(this);
        break;
    case NOTIFICATION_EXIT_TREE:
        // No pointer to the space is kept from entering; it is looked up again here, and when
        // there is none nothing is done.
        if (auto* space = PhysicsSpace3D::of(this)) space->_remove_object(this);
        break;
    default:
        break;
    }
}

} // namespace eng
