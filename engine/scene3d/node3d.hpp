#pragma once

#include <cstdint>

#include "engine/core/transform3d.hpp"
#include "engine/scene/node.hpp"

namespace eng {

// A node placed in 3D: translation, rotation (Euler angles, yaw applied last; see Basis) and
// scale relative to the nearest Node3D above it. A plain node in between starts a new chain of
// transforms, as in 2D. No rotation faces -z; rotating about y by +90 degrees faces -x.
//
// The heading is the turn about the vertical axis of the node's global transform: what a
// first-person body or camera turns with. turned_by_heading gives a direction (walking forward
// is -z) in the world as the node faces.
class Node3D : public Node {
    ENG_CLASS(Node3D, Node)
public:
    static void bind_members(ClassBinder<Node3D>& b);

    Vector3 get_translation() const { return _translation; }
    void set_translation(Vector3 t);
    // Radians.
    Vector3 get_rotation() const { return _rotation; }
    void set_rotation(Vector3 radians);
    Vector3 get_rotation_degrees() const;
    void set_rotation_degrees(Vector3 degrees);
    Vector3 get_scale() const { return _scale; }
    void set_scale(Vector3 s);

    Transform3D get_transform() const;
    void set_transform(const Transform3D& t);
    const Transform3D& get_global_transform() const;
    void set_global_transform(const Transform3D& t);
    Vector3 get_global_translation() const { return get_global_transform().origin; }
    void set_global_translation(Vector3 t);

    // Turns about the vertical axis, in the parent's space.
    void rotate_y(double radians);
    void rotate_y_degrees(double degrees) { rotate_y(deg2rad(degrees)); }
    void translate(Vector3 offset) { set_translation(_translation + offset); }
    void global_translate(Vector3 offset) { set_global_translation(get_global_translation() + offset); }
    Vector3 to_global(Vector3 local_point) const { return get_global_transform().xform(local_point); }
    Vector3 to_local(Vector3 global_point) const { return get_global_transform().xform_inv(global_point); }

    // Radians and degrees; 0 faces -z.
    double get_heading() const;
    double get_heading_degrees() const { return rad2deg(get_heading()); }
    Vector3 turned_by_heading(Vector3 direction) const { return direction.rotated_y(get_heading()); }

    bool is_visible() const { return _visible; }
    void set_visible(bool visible) { _visible = visible; }
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible, and so is every Node3D above it: hiding one hides all that is below it.
    bool is_visible_in_tree() const;

    // The Node3D whose transform this one's is relative to: its parent when that is one.
    Node3D* get_parent_node3d() const;

    // Keeps the global transform across the move.
    void reparent(Node* new_parent, bool keep_global_transform = true) override;

    // Bumped by every change that can move a 3D shape (a transform, a shape's size or switch, a
    // body joining or leaving): what physics derived from the world is good while it stays.
    static uint64_t get_change_epoch() { return _epoch; }
    static void _bump_change_epoch() { ++_epoch; }

    void _notification(int what) override;

private:
    void _transform_changed();

    static inline uint64_t _epoch = 1;

    Vector3 _translation;
    Vector3 _rotation;
    Vector3 _scale{1, 1, 1};
    mutable Transform3D _global;
    mutable bool _global_dirty = true;
    bool _visible = true;
};

} // namespace eng
