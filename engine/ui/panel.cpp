/*
 * Draws the "panel" style box over the whole control, or nothing when there is none.
 */
#include "engine/ui/panel.hpp"

namespace eng {

ENG_REGISTER_CLASS(Panel);

void Panel::_draw_self(CanvasDrawer& drawer) {
    if (Ref<StyleBox> style = get_stylebox("panel")) style->draw(drawer, Rect2(Vector2(), get_size()));
}

} // namespace eng
