/*
 * Casts one segment through the physics space and keeps the latest result for later reading. The
 * internal physics notification, or a forced update, runs _update, which builds a query from the
 * node's settings and fills _hit and _colliding. The result getters read _hit only while
 * _colliding is true, so clearing that flag is enough to drop an old result.
 */
#include "engine/physics/ray_cast2d.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/physics/collision_object2d.hpp"

namespace eng {

ENG_REGISTER_CLASS(RayCast2D);

void RayCast2D::bind_members(ClassBinder<RayCast2D>& b) {
    b.property("enabled", &RayCast2D::is_enabled, &RayCast2D::set_enabled);
    b.property("cast_to", &RayCast2D::get_cast_to, &RayCast2D::set_cast_to);
    b.property("collision_mask", &RayCast2D::get_collision_mask, &RayCast2D::set_collision_mask);
    b.property("collide_with_areas", &RayCast2D::is_collide_with_areas_enabled, &RayCast2D::set_collide_with_areas);
    b.property("collide_with_bodies", &RayCast2D::is_collide_with_bodies_enabled, &RayCast2D::set_collide_with_bodies);
    b.property("exclude_parent", &RayCast2D::get_exclude_parent_body, &RayCast2D::set_exclude_parent_body);
    b.method("set_collision_mask_bit", &RayCast2D::set_collision_mask_bit);
    b.method("get_collision_mask_bit", &RayCast2D::get_collision_mask_bit);
    b.method("add_exception", &RayCast2D::add_exception);
    b.method("remove_exception", &RayCast2D::remove_exception);
    b.method("clear_exceptions", &RayCast2D::clear_exceptions);
    b.method("is_colliding", &RayCast2D::is_colliding);
    b.method("get_collider", &RayCast2D::get_collider);
    b.method("get_collider_shape", &RayCast2D::get_collider_shape);
    b.method("get_collision_point", &RayCast2D::get_collision_point);
    b.method("get_collision_normal", &RayCast2D::get_collision_normal);
    b.method("force_raycast_update", &RayCast2D::force_raycast_update);
}

// Enabling casts nothing yet: the first result comes with the next internal physics step or a
// forced update.
void RayCast2D::set_enabled(bool enabled) {
    _enabled = enabled;
    set_physics_process_internal(enabled);
    if (!enabled) _colliding = false;
}

void RayCast2D::set_collision_mask_bit(int bit, bool value) {
    if (bit < 0 || bit > 31) {
        log_error(cat("RayCast2D '", get_name(), "': collision mask bit ", bit, " is not in 0..31"));
        return;
    }
    // Unsigned 1u keeps the shift defined up to bit 31. From the default mask 1, setting bit 2
    // gives 5, and clearing bit 0 then leaves 4.
    _mask = value ? _mask | (1u << bit) : _mask & ~(1u << bit);
}

bool RayCast2D::get_collision_mask_bit(int bit) const { return bit >= 0 && bit < 32 && (_mask >> bit) & 1u; }

void RayCast2D::add_exception(const Object* object) {
    if (!object) return;
    ObjectID id = object->get_instance_id();
    // Ids of freed objects are pruned on each add, so the list does not keep growing as excluded
    // objects come and go.
    std::erase_if(_exceptions, [](ObjectID e) { return !is_instance_valid(e); });
    if (std::find(_exceptions.begin(), _exceptions.end(), id) == _exceptions.end()) _exceptions.push_back(id);
}

void RayCast2D::remove_exception(const Object* object) {
    if (object) std::erase(_exceptions, object->get_instance_id());
}

void RayCast2D::force_raycast_update() { _update(); }

// Does not look at _enabled, so a forced update works on a disabled ray too. Without a space it
// ends with no hit.
void RayCast2D::_update() {
    _colliding = false;
    PhysicsSpace2D* space = PhysicsSpace2D::of(this);
    if (!space) return;
    Transform2D g = get_global_transform();
    PhysicsQuery q;
    q.collision_mask = _mask;
    q.collide_with_areas = _areas;
    q.collide_with_bodies = _bodies;
    size_t extra = 0;
    if (_exclude_parent && dynamic_cast<CollisionObject2D*>(get_parent())) {
        // The parent joins the list just for this query. pop_back takes off this one entry, so a
        // parent the caller also added stays excluded.
        _exceptions.push_back(get_parent()->get_instance_id());
        extra = 1;
    }
    q.exclude = _exceptions;
    _colliding = space->intersect_ray(g.origin, g.xform(_cast_to), _hit, q);
    if (extra) _exceptions.pop_back();
}

void RayCast2D::_notification(int what) {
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
