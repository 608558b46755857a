#pragma once

#include "engine/scene/canvas_item.hpp"

namespace eng {

// A 2D node: position, rotation and scale relative to its parent canvas item. Rotation is
// stored in radians and exposed in degrees too; positive turns clockwise on screen (y grows down).
class Node2D : public CanvasItem {
    ENG_CLASS(Node2D, CanvasItem)
public:
    static void bind_members(ClassBinder<Node2D>& b);

    Vector2 get_position() const { return _position; }
    void set_position(Vector2 p) {
        _position = p;
        _transform_changed();
    }
    double get_rotation() const { return _rotation; }
    void set_rotation(double radians) {
        _rotation = radians;
        _transform_changed();
    }
    double get_rotation_degrees() const;
    void set_rotation_degrees(double degrees);
    Vector2 get_scale() const { return _scale; }
    void set_scale(Vector2 s) {
        _scale = s;
        _transform_changed();
    }

    Vector2 get_global_position() const;
    void set_global_position(Vector2 p);
    double get_global_rotation() const;
    void set_global_rotation(double radians);
    double get_global_rotation_degrees() const;
    void set_global_rotation_degrees(double degrees);
    Vector2 get_global_scale() const;
    void set_global_scale(Vector2 s);

    Transform2D get_transform() const override;
    void set_transform(const Transform2D& t);
    void set_global_transform(const Transform2D& t);

    Vector2 to_local(Vector2 global_point) const;
    Vector2 to_global(Vector2 local_point) const;
    void translate(Vector2 offset) { set_position(_position + offset); }
    void global_translate(Vector2 offset) { set_global_position(get_global_position() + offset); }
    void rotate(double radians) { set_rotation(_rotation + radians); }
    void move_local_x(double delta);
    void move_local_y(double delta);
    // Turns so that +x points at the point.
    void look_at(Vector2 global_point);
    double get_angle_to(Vector2 global_point) const;

    // Keeps the global transform across the move.
    void reparent(Node* new_parent, bool keep_global_transform = true) override;

private:
    Vector2 _position;
    double _rotation = 0;
    Vector2 _scale{1, 1};
};

// A marker: a Node2D that only holds a place.
class Position2D : public Node2D {
    ENG_CLASS(Position2D, Node2D)
};

} // namespace eng
