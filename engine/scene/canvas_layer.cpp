/*
 * Exposes a canvas layer's placement and visibility as properties, and builds its transform from
 * offset, rotation and scale at each call, so there is no cached copy to refresh. Here only a
 * change of visibility emits a signal.
 */
#include "engine/scene/canvas_layer.hpp"

#include "engine/core/math_funcs.hpp"

namespace eng {

ENG_REGISTER_CLASS(CanvasLayer);

void CanvasLayer::bind_members(ClassBinder<CanvasLayer>& b) {
    b.property("layer", &CanvasLayer::get_layer, &CanvasLayer::set_layer);
    b.property("offset", &CanvasLayer::get_offset, &CanvasLayer::set_offset);
    b.property("rotation_degrees", &CanvasLayer::get_rotation_degrees, &CanvasLayer::set_rotation_degrees);
    b.property("scale", &CanvasLayer::get_scale, &CanvasLayer::set_scale);
    b.property("follow_viewport_enable", &CanvasLayer::is_following_viewport, &CanvasLayer::set_follow_viewport);
    b.property("visible", &CanvasLayer::is_visible, &CanvasLayer::set_visible);
    b.method("show", &CanvasLayer::show);
    b.method("hide", &CanvasLayer::hide);
    b.signal("visibility_changed");
}

// The angle is held in radians and converted at this pair: 180 is stored as about 3.14159.
double CanvasLayer::get_rotation_degrees() const { return rad2deg(_rotation); }
void CanvasLayer::set_rotation_degrees(double degrees) { _rotation = deg2rad(degrees); }

void CanvasLayer::set_visible(bool v) {
    // A repeated show() or hide() stops here, so listeners hear real changes only.
    if (_visible == v) return;
    _visible = v;
    emit_signal("visibility_changed");
}

Transform2D CanvasLayer::get_transform() const { return Transform2D::from_parts(_offset, _rotation, _scale); }

} // namespace eng
