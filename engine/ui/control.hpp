#pragma once

#include "engine/scene/canvas_item.hpp"

namespace eng {

// A rectangle on the canvas: the base of every widget. Position and size are in its parent's
// coordinates; the layout containers set them.
class Control : public CanvasItem {
    ENG_CLASS(Control, CanvasItem)
public:
    static void bind_members(ClassBinder<Control>& b);

    Vector2 get_position() const { return _position; }
    void set_position(Vector2 p) { _position = p; }
    Vector2 get_size() const { return _size; }
    void set_size(Vector2 s);
    Vector2 get_custom_minimum_size() const { return _min_size; }
    void set_custom_minimum_size(Vector2 s);
    // At least the custom minimum; widgets add what their content needs.
    virtual Vector2 get_minimum_size() const { return _min_size; }
    Vector2 get_combined_minimum_size() const;
    Vector2 get_scale() const { return _scale; }
    void set_scale(Vector2 s) { _scale = s; }
    double get_rotation_degrees() const { return _rotation_degrees; }
    void set_rotation_degrees(double d) { _rotation_degrees = d; }
    Vector2 get_pivot_offset() const { return _pivot; }
    void set_pivot_offset(Vector2 p) { _pivot = p; }

    Vector2 get_global_position() const { return get_global_transform().get_origin(); }
    void set_global_position(Vector2 p);
    Rect2 get_rect() const { return Rect2(_position, _size); }
    Rect2 get_global_rect() const { return Rect2(get_global_position(), _size); }

    Transform2D get_transform() const override;

private:
    Vector2 _position;
    Vector2 _size;
    Vector2 _min_size;
    Vector2 _scale{1, 1};
    Vector2 _pivot;
    double _rotation_degrees = 0;
};

} // namespace eng
