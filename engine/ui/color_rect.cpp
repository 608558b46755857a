/*
 * Fills the control's own rectangle with one colour, and draws nothing while either side is zero
 * or negative.
 */
#include "engine/ui/color_rect.hpp"

namespace eng {

ENG_REGISTER_CLASS(ColorRect);

void ColorRect::bind_members(ClassBinder<ColorRect>& b) {
    b.property("color", &ColorRect::get_frame_color, &ColorRect::set_frame_color);
}

void ColorRect::_draw_self(CanvasDrawer& drawer) {
    Vector2 size = get_size();
    if (size.x <= 0 || size.y <= 0) return;
    drawer.draw_rect(Rect2(Vector2(), size), _color);
}

} // namespace eng
