#pragma once

#include <cstdint>

#include "engine/scene/node2d.hpp"

namespace eng {

class PhysicsSpace2D;

// What a collision object is to the space. RIGID bodies are stepped by the rigid-body layer;
// the space lets them block kinematic moves made without infinite inertia.
enum class CollisionKind : uint8_t { AREA, STATIC, KINEMATIC, RIGID };

// The base of areas and bodies: 32-bit collision layer and mask, and the shapes of its direct
// CollisionShape2D and CollisionPolygon2D children. While it is in a tree it lives in that
// tree's PhysicsSpace2D.
//
// Layers say what the object is, masks what it looks for: a mover is blocked by what is on a
// layer in its mask, an area reports what is on a layer in its mask. Nothing else is checked,
// so a wall seen only by enemies is a wall on a layer only enemies have in their mask.
class CollisionObject2D : public Node2D {
    ENG_CLASS(CollisionObject2D, Node2D)
public:
    static void bind_members(ClassBinder<CollisionObject2D>& b);
    ~CollisionObject2D() override;

    CollisionKind get_collision_kind() const { return _kind; }

    uint32_t get_collision_layer() const { return _layer; }
    void set_collision_layer(uint32_t layer);
    uint32_t get_collision_mask() const { return _mask; }
    void set_collision_mask(uint32_t mask);
    // Bits 0 to 31; others are logged and ignored.
    void set_collision_layer_bit(int bit, bool value);
    bool get_collision_layer_bit(int bit) const;
    void set_collision_mask_bit(int bit, bool value);
    bool get_collision_mask_bit(int bit) const;

    // True when at least one shape child is enabled and has a shape.
    bool has_enabled_shape() const;

    // The space of the tree it is in, or null outside a tree.
    PhysicsSpace2D* get_space() const { return _space; }

    void _notification(int what) override;
    // Shape children call this when they come, go or change what they hold.
    void _shapes_changed();
    // And this when they move or change a setting: read again at the next step.
    void _shape_settings_changed();

protected:
    explicit CollisionObject2D(CollisionKind kind);
    void _watched_transform_changed(bool above) override;
    // For bodies whose kind changes at run time (a rigid body put in a static mode).
    void _set_collision_kind(CollisionKind kind);

private:
    friend class PhysicsSpace2D;
    CollisionKind _kind;
    uint32_t _layer = 1;
    uint32_t _mask = 1;
    PhysicsSpace2D* _space = nullptr;
    uint32_t _handle = 0; // the space's index for it while _space is set
};

} // namespace eng
