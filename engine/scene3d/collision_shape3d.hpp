#pragma once

#include <string>

#include "engine/scene3d/node3d.hpp"

namespace eng {

class CollisionObject3D;

// Gives its parent collision object an upright shape, placed at this node: a box turned with the
// node's heading, or a cylinder or capsule standing on the vertical axis. Only direct children of
// a CollisionObject3D count. Sizes are in world units and grow with the node's scale (a round
// shape by the larger of its x and z scales).
//
// - `shape`: SHAPE_BOX (0), SHAPE_CYLINDER (1) or SHAPE_CAPSULE (2).
// - `extents`: the box's half width, height and depth.
// - `radius`, `height`: the cylinder's and capsule's; a capsule's height runs between the centres
//   of its round ends, which stick out by the radius above and below.
// - `disabled`: left out of every move and ray until switched on again; changes count at once.
//
// A size of zero or less is refused, in a scene file with its node and field, in code with a
// logged error (the old size stays).
class CollisionShape3D : public Node3D {
    ENG_CLASS(CollisionShape3D, Node3D)
public:
    enum Shape { SHAPE_BOX = 0, SHAPE_CYLINDER = 1, SHAPE_CAPSULE = 2 };

    static void bind_members(ClassBinder<CollisionShape3D>& b);

    Shape get_shape() const { return _shape; }
    void set_shape(Shape shape);
    Vector3 get_extents() const { return _extents; }
    void set_extents(Vector3 extents);
    double get_radius() const { return _radius; }
    void set_radius(double radius);
    double get_height() const { return _height; }
    void set_height(double height);
    bool is_disabled() const { return _disabled; }
    void set_disabled(bool disabled);

    // The parent when it is a collision object.
    CollisionObject3D* get_collision_parent() const;

    // Why a size or shape kind is refused ("" when it is fine).
    static std::string size_fault(double value);
    static std::string extents_fault(Vector3 extents);

    void _notification(int what) override;

private:
    Shape _shape = SHAPE_BOX;
    Vector3 _extents{0.5, 0.5, 0.5};
    double _radius = 0.5;
    double _height = 1.0;
    bool _disabled = false;
};

} // namespace eng
