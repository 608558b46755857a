#pragma once

#include <vector>

#include "engine/physics/physics_space2d.hpp"
#include "engine/scene/node2d.hpp"

namespace eng {

// A ray from this node to `cast_to` (in its own space, so it turns and mirrors with its
// parents). While enabled it is cast at every physics step before the physics callbacks, with
// the transforms of that moment; force_raycast_update casts it again now.
class RayCast2D : public Node2D {
    ENG_CLASS(RayCast2D, Node2D)
public:
    static void bind_members(ClassBinder<RayCast2D>& b);

    bool is_enabled() const { return _enabled; }
    void set_enabled(bool enabled);
    Vector2 get_cast_to() const { return _cast_to; }
    void set_cast_to(Vector2 to) { _cast_to = to; }
    uint32_t get_collision_mask() const { return _mask; }
    void set_collision_mask(uint32_t mask) { _mask = mask; }
    void set_collision_mask_bit(int bit, bool value);
    bool get_collision_mask_bit(int bit) const;
    bool is_collide_with_areas_enabled() const { return _areas; }
    void set_collide_with_areas(bool v) { _areas = v; }
    bool is_collide_with_bodies_enabled() const { return _bodies; }
    void set_collide_with_bodies(bool v) { _bodies = v; }
    bool get_exclude_parent_body() const { return _exclude_parent; }
    void set_exclude_parent_body(bool v) { _exclude_parent = v; }

    void add_exception(const Object* object);
    void remove_exception(const Object* object);
    void clear_exceptions() { _exceptions.clear(); }

    bool is_colliding() const { return _colliding; }
    Object* get_collider() const { return _colliding ? ObjectDB::get(_hit.collider_id) : nullptr; }
    int64_t get_collider_shape() const { return _colliding ? _hit.shape : 0; }
    Vector2 get_collision_point() const { return _colliding ? _hit.position : Vector2(); }
    Vector2 get_collision_normal() const { return _colliding ? _hit.normal : Vector2(); }
    void force_raycast_update();

    void _notification(int what) override;

private:
    void _update();

    std::vector<ObjectID> _exceptions;
    PhysicsRayResult _hit;
    Vector2 _cast_to{0, 50};
    uint32_t _mask = 1;
    bool _enabled = false;
    bool _areas = false;
    bool _bodies = true;
    bool _exclude_parent = true;
    bool _colliding = false;
};

} // namespace eng
