/*
 * Casts a node's ray at each internal physics step while it is enabled and keeps the last answer
 * for the getters. The step and force_raycast_update both run _update, which asks the tree's
 * PhysicsSpace3D for the nearest hit and writes _colliding and _hit. The getters test _colliding
 * first, so an old _hit is not shown after a miss. A changed target, mask or exception list leaves
 * the last result as it is until the next cast.
 */
#include "engine/scene3d/ray_cast3d.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene3d/collision_object3d.hpp"

namespace eng {

ENG_REGISTER_CLASS(RayCast3D);

void RayCast3D::bind_members(ClassBinder<RayCast3D>& b) {
    b.property("enabled", &RayCast3D::is_enabled, &RayCast3D::set_enabled);
    b.property("cast_to", &RayCast3D::get_cast_to, &RayCast3D::set_cast_to);
    b.property("collision_mask", &RayCast3D::get_collision_mask, &RayCast3D::set_collision_mask);
    b.property("exclude_parent", &RayCast3D::get_exclude_parent_body, &RayCast3D::set_exclude_parent_body);
    b.method("set_collision_mask_bit", &RayCast3D::set_collision_mask_bit);
    b.method("get_collision_mask_bit", &RayCast3D::get_collision_mask_bit);
    b.method("add_exception", &RayCast3D::add_exception);
    b.method("remove_exception", &RayCast3D::remove_exception);
    b.method("clear_exceptions", &RayCast3D::clear_exceptions);
    b.method("is_colliding", &RayCast3D::is_colliding);
    b.method("get_collider", &RayCast3D::get_collider);
    b.method("get_collider_shape", &RayCast3D::get_collider_shape);
    b.method("get_collision_point", &RayCast3D::get_collision_point);
    b.method("get_collision_normal", &RayCast3D::get_collision_normal);
    b.method("force_raycast_update", &RayCast3D::force_raycast_update);
}

void RayCast3D::set_enabled(bool enabled) {
    _enabled = enabled;
    set_physics_process_internal(enabled);
    // With no step left to refresh it, the last hit would otherwise stay readable while the ray is
    // off.
    if (!enabled) _colliding = false;
}

void RayCast3D::set_cast_to(Vector3 to) {
    if (!to.is_finite()) return log_error(cat("RayCast3D '", get_name(), "': refused cast_to ", to));
    _cast_to = to;
}

void RayCast3D::set_collision_mask_bit(int bit, bool value) {
    if (bit < 0 || bit > 31)
        return log_error(cat("RayCast3D '", get_name(), "': collision mask bit ", bit, " is not in 0..31"));
    // With mask 1, setting bit 2 gives 1 | 4 = 5, and clearing bit 0 after that leaves 4. The
    // unsigned 1u keeps the shift into bit 31 well defined.
    _mask = value ? _mask | (1u << bit) : _mask & ~(1u << bit);
}

bool RayCast3D::get_collision_mask_bit(int bit) const { return bit >= 0 && bit < 32 && (_mask >> bit) & 1u; }

void RayCast3D::add_exception(const Object* object) {
    if (!object) return;
    ObjectID id = object->get_instance_id();
    // Ids of freed objects are dropped on each add, so they do not pile up in the list.
    std::erase_if(_exceptions, [](ObjectID e) { return !is_instance_valid(e); });
    if (std::find(_exceptions.begin(), _exceptions.end(), id) == _exceptions.end()) _exceptions.push_back(id);
}

void RayCast3D::remove_exception(const Object* object) {
    if (object) std::erase(_exceptions, object->get_instance_id());
}

// Does not look at _enabled, so a disabled ray can still be cast by hand.
void RayCast3D::force_raycast_update() { _update(); }

void RayCast3D::_update() {
    // Cleared before the space is looked up, so a cast outside a tree reads as no hit.
    _colliding = false;
    PhysicsSpace3D* space = PhysicsSpace3D::of(this);
    if (!space) return;
    const Transform3D& g = get_global_transform();
    size_t extra = 0;
    if (_exclude_parent && dynamic_cast<CollisionObject3D*>(get_parent())) {
        // The parent joins the list for this one query, looked up each time so that reparenting
        // needs no bookkeeping.
        _exceptions.push_back(get_parent()->get_instance_id());
        extra = 1;
    }
    _colliding = space->intersect_ray(g.origin, g.xform(_cast_to), _hit, _mask, _exceptions);
    // Takes off just the entry added above; a parent the user also listed as an exception stays
    // listed.
    if (extra) _exceptions.pop_back();
}

void RayCast3D::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_ENTER_TREE:
        set_physics_process_internal(_enabled);
        break;
    case NOTIFICATION_EXIT_TREE:
        _colliding = false;
        break;
    case NOTIFICATION_INTERNAL_PHYSICS_PROCESS:
        if (_enabled) _update();
        break;
    default:
        break;
    }
}

} // namespace eng
