#pragma once

#include <cstdint>

#include "engine/scene3d/node3d.hpp"

namespace eng {

// The base of 3D bodies: 32-bit collision layer and mask, and the shapes of its direct
// CollisionShape3D children. While it is in a tree it is in that tree's PhysicsSpace3D.
//
// Layers and masks work as in 2D: a mover is blocked by what is on a layer in its mask, a ray
// sees what is on a layer in its mask; the other side's mask is never asked.
class CollisionObject3D : public Node3D {
    ENG_CLASS(CollisionObject3D, Node3D)
public:
    static void bind_members(ClassBinder<CollisionObject3D>& b);

    uint32_t get_collision_layer() const { return _layer; }
    void set_collision_layer(uint32_t layer) { _layer = layer; }
    uint32_t get_collision_mask() const { return _mask; }
    void set_collision_mask(uint32_t mask) { _mask = mask; }
    // Bits 0 to 31; others are logged and ignored.
    void set_collision_layer_bit(int bit, bool value);
    bool get_collision_layer_bit(int bit) const;
    void set_collision_mask_bit(int bit, bool value);
    bool get_collision_mask_bit(int bit) const;

    // True when at least one shape child is switched on.
    bool has_enabled_shape() const;

    void _notification(int what) override;

protected:
    CollisionObject3D() = default;

private:
    uint32_t _layer = 1;
    uint32_t _mask = 1;
};

// A solid that only moves when code or an animation moves it: walls, pillars.
class StaticBody3D : public CollisionObject3D {
    ENG_CLASS(StaticBody3D, CollisionObject3D)
};

} // namespace eng
