#pragma once

#include <vector>

#include "engine/scene3d/node3d.hpp"
#include "engine/scene3d/physics_space3d.hpp"

namespace eng {

// A ray from this node to `cast_to` (in its own space, so it turns with its parents). While
// enabled it is cast at every physics step before the physics callbacks, with the transforms of
// that moment; force_raycast_update casts it again now (after changing cast_to, say). It sees the
// nearest shape of a body on a layer in its mask, never its parent body (`exclude_parent`), the
// exceptions, or disabled shapes.
class RayCast3D : public Node3D {
    ENG_CLASS(RayCast3D, Node3D)
public:
    static void bind_members(ClassBinder<RayCast3D>& b);

    bool is_enabled() const { return _enabled; }
    void set_enabled(bool enabled);
    Vector3 get_cast_to() const { return _cast_to; }
    void set_cast_to(Vector3 to);
    uint32_t get_collision_mask() const { return _mask; }
    void set_collision_mask(uint32_t mask) { _mask = mask; }
    void set_collision_mask_bit(int bit, bool value);
    bool get_collision_mask_bit(int bit) const;
    bool get_exclude_parent_body() const { return _exclude_parent; }
    void set_exclude_parent_body(bool v) { _exclude_parent = v; }

    void add_exception(const Object* object);
    void remove_exception(const Object* object);
    void clear_exceptions() { _exceptions.clear(); }

    bool is_colliding() const { return _colliding; }
    // The body hit (null when none, or once it is freed).
    Object* get_collider() const { return _colliding ? ObjectDB::get(_hit.collider_id) : nullptr; }
    int64_t get_collider_shape() const { return _colliding ? _hit.shape : 0; }
    Vector3 get_collision_point() const { return _colliding ? _hit.position : Vector3(); }
    Vector3 get_collision_normal() const { return _colliding ? _hit.normal : Vector3(); }
    void force_raycast_update();

    void _notification(int what) override;

private:
    void _update();

    std::vector<ObjectID> _exceptions;
    PhysicsRayResult3D _hit;
    Vector3 _cast_to{0, -1, 0};
    uint32_t _mask = 1;
    bool _enabled = false;
    bool _exclude_parent = true;
    bool _colliding = false;
};

} // namespace eng
