/*
 * Draws a bar as a track with a grabber whose length and place come from the range's limits, page
 * and value. Two entry points lead to the same drawing code: the tree's own draw call passes a
 * white tint, while draw_in, used for a bar outside the tree, multiplies in the bar's modulate
 * itself. Either way a fully transparent bar draws nothing.
 */
#include "engine/ui/scroll_bar.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

ENG_REGISTER_CLASS(ScrollBar);
ENG_REGISTER_CLASS(HScrollBar);
ENG_REGISTER_CLASS(VScrollBar);

ScrollBar::ScrollBar(bool vertical) : _vertical(vertical) {
    set_step(0);
    set_mouse_filter(MOUSE_FILTER_STOP);
}

Vector2 ScrollBar::get_minimum_size() const {
    double t = get_constant("thickness");
    return _vertical ? Vector2(t, 0) : Vector2(0, t);
}

void ScrollBar::draw_in(CanvasDrawer& drawer, const Rect2& rect, const Control& theme_source) const {
    Color tint = get_modulate() * get_self_modulate();
    if (tint.a > 0) _draw_bar(drawer, rect, theme_source, tint);
}

void ScrollBar::_draw_self(CanvasDrawer& drawer) {
    // In a tree the viewport applies the modulate already.
    if ((get_modulate() * get_self_modulate()).a > 0) _draw_bar(drawer, Rect2(Vector2(), get_size()), *this, Color(1, 1, 1, 1));
}

void ScrollBar::_draw_bar(CanvasDrawer& drawer, const Rect2& rect, const Control& source, Color tint) const {
    StringName type = _vertical ? StringName("VScrollBar") : StringName("HScrollBar");
    if (Ref<StyleBox> track = source.get_stylebox("scroll", type)) track->draw(drawer, rect, tint);
    double span = get_max() - get_min();
    // An empty range shows the bare track; returning here also keeps the divisions below away from
    // zero.
    if (span <= 0) return;
    double length = _vertical ? rect.size.y : rect.size.x;
    // With length 100, range 0 to 400 and page 100 the grabber is 25 long; at value 150 it starts
    // at floor(75 * 150 / 300) = 37. It never gets shorter than 2, so it stays visible on very
    // long content.
    double grab = std::max(2.0, std::floor(length * std::min(1.0, get_page() / span)));
    double movable = span - get_page();
    double at = movable > 0 ? std::floor((length - grab) * (get_value() - get_min()) / movable) : 0;
    Rect2 g = _vertical ? Rect2(rect.position.x, rect.position.y + at, rect.size.x, grab)
                        : Rect2(rect.position.x + at, rect.position.y, grab, rect.size.y);
    if (Ref<StyleBox> grabber = source.get_stylebox("grabber", type)) grabber->draw(drawer, g, tint);
}

} // namespace eng
