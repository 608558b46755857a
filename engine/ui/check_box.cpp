/*
 * Reserves room through _leading_width, which the button's measuring and drawing respect, then
 * draws the check box into it.
 */
#include "engine/ui/check_box.hpp"

#include <cmath>

namespace eng {

ENG_REGISTER_CLASS(CheckBox);

CheckBox::CheckBox() {
    set_toggle_mode(true);
    set_text_align(ALIGN_LEFT);
}

double CheckBox::_leading_width() const {
    return get_constant("check_size") + (get_displayed_text().empty() ? 0 : get_constant("hseparation"));
}

void CheckBox::_draw_self(CanvasDrawer& drawer) {
    Button::_draw_self(drawer);
    double size = get_constant("check_size");
    Rect2 box(Vector2(), get_size());
    // The same content rectangle Button starts from, so the box lands in the reserved room.
    if (Ref<StyleBox> style = _state_style()) box = style->get_content_rect(box);
    Rect2 check(box.position.x, box.position.y + std::floor((box.size.y - size) / 2), size, size);
    Color c = get_color("check_color");
    if (is_disabled()) c.a *= 0.4;
    drawer.draw_rect(check, c, false, 1);
    // Two pixels in on each side: 16 leaves 12, and 4 would leave nothing.
    if (is_pressed() && size > 4) drawer.draw_rect(check.grow(-2), c);
}

} // namespace eng
