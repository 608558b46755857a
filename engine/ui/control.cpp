#include "engine/ui/control.hpp"

#include <algorithm>

#include "engine/core/math_funcs.hpp"

namespace eng {

ENG_REGISTER_CLASS(Control);

void Control::bind_members(ClassBinder<Control>& b) {
    b.property("rect_position", &Control::get_position, &Control::set_position);
    b.property("rect_size", &Control::get_size, &Control::set_size);
    b.property("rect_min_size", &Control::get_custom_minimum_size, &Control::set_custom_minimum_size);
    b.property("rect_scale", &Control::get_scale, &Control::set_scale);
    b.property("rect_rotation", &Control::get_rotation_degrees, &Control::set_rotation_degrees);
    b.property("rect_pivot_offset", &Control::get_pivot_offset, &Control::set_pivot_offset);
    b.property("rect_global_position", &Control::get_global_position, &Control::set_global_position);
    b.method("get_rect", &Control::get_rect);
    b.method("get_global_rect", &Control::get_global_rect);
    b.method("get_minimum_size", &Control::get_minimum_size);
    b.signal("resized");
    b.signal("minimum_size_changed");
}

void Control::set_size(Vector2 s) {
    Vector2 min = get_combined_minimum_size();
    s = Vector2(std::max(s.x, min.x), std::max(s.y, min.y));
    if (s == _size) return;
    _size = s;
    emit_signal("resized");
}

void Control::set_custom_minimum_size(Vector2 s) {
    if (s == _min_size) return;
    _min_size = s;
    emit_signal("minimum_size_changed");
    if (_size.x < s.x || _size.y < s.y) set_size(_size);
}

Vector2 Control::get_combined_minimum_size() const {
    Vector2 m = get_minimum_size();
    return Vector2(std::max(m.x, _min_size.x), std::max(m.y, _min_size.y));
}

void Control::set_global_position(Vector2 p) {
    CanvasItem* parent = get_parent_item();
    _position = parent ? parent->get_global_transform().xform_inv(p) : p;
}

Transform2D Control::get_transform() const {
    // Scale and rotate around the pivot, then place at the position.
    Transform2D t = Transform2D::from_parts(Vector2(), deg2rad(_rotation_degrees), _scale);
    t.origin = _position + _pivot - t.basis_xform(_pivot);
    return t;
}

} // namespace eng
