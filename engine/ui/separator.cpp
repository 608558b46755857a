/*
 * Draws a one-pixel line through the middle of the control and takes its minimum thickness from
 * the theme, while ignoring the mouse.
 */
#include "engine/ui/separator.hpp"

#include <cmath>

namespace eng {

ENG_REGISTER_CLASS(Separator);
ENG_REGISTER_CLASS(HSeparator);
ENG_REGISTER_CLASS(VSeparator);

Separator::Separator(bool vertical) : _vertical(vertical) { set_mouse_filter(MOUSE_FILTER_IGNORE); }

Vector2 Separator::get_minimum_size() const {
    double sep = get_constant("separation");
    return _vertical ? Vector2(sep, 0) : Vector2(0, sep);
}

void Separator::_draw_self(CanvasDrawer& drawer) {
    Vector2 size = get_size();
    Color c = get_color("color");
    // Rounding down puts the line on a whole pixel: a width of 5 gives x = 2.
    if (_vertical) drawer.draw_rect(Rect2(std::floor(size.x / 2), 0, 1, size.y), c);
    else drawer.draw_rect(Rect2(0, std::floor(size.y / 2), size.x, 1), c);
}

} // namespace eng
