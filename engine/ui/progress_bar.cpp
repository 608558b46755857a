/*
 * Draws the background box, then a fill whose width follows the value, then the percentage as
 * centred text. The value and its ratio come from Range. The minimum size is the larger of the two
 * boxes, and at least one line of text high while the percentage is shown.
 */
#include "engine/ui/progress_bar.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {

ENG_REGISTER_CLASS(ProgressBar);

void ProgressBar::bind_members(ClassBinder<ProgressBar>& b) {
    b.property("percent_visible", &ProgressBar::is_percent_visible, &ProgressBar::set_percent_visible);
}

ProgressBar::ProgressBar() {
    // Finer than Range's own step of 1, so fractions are kept: 33.337 is stored as 33.34.
    set_step(0.01);
    set_mouse_filter(MOUSE_FILTER_IGNORE);
}

void ProgressBar::set_percent_visible(bool visible) {
    if (visible == _percent_visible) return;
    _percent_visible = visible;
    minimum_size_changed();
}

Vector2 ProgressBar::get_minimum_size() const {
    Vector2 m;
    if (Ref<StyleBox> bg = get_stylebox("bg")) m = bg->get_minimum_size();
    if (Ref<StyleBox> fg = get_stylebox("fg")) m = Vector2(std::max(m.x, fg->get_minimum_size().x), std::max(m.y, fg->get_minimum_size().y));
    if (_percent_visible) m.y = std::max(m.y, double(get_font("font")->get_height()));
    return m;
}

void ProgressBar::_draw_self(CanvasDrawer& drawer) {
    Vector2 size = get_size();
    Ref<StyleBox> bg = get_stylebox("bg");
    if (bg) bg->draw(drawer, Rect2(Vector2(), size));
    Rect2 inner = bg ? bg->get_content_rect(Rect2(Vector2(), size)) : Rect2(Vector2(), size);
    // Whole pixels only: 99 wide at a ratio of 0.5 gives 49. A ratio too small for one pixel gives
    // 0, and the fill is then left out.
    double w = std::floor(inner.size.x * get_as_ratio());
    if (Ref<StyleBox> fg = get_stylebox("fg"); fg && w > 0) fg->draw(drawer, Rect2(inner.position, Vector2(w, inner.size.y)));
    if (!_percent_visible) return;
    Ref<Font> font = get_font("font");
    std::string text = std::to_string(int(std::round(get_as_ratio() * 100))) + "%";
    double x = std::floor((size.x - font->get_string_width(text)) / 2);
    // The text is placed by its baseline, so the ascent is added to the top edge: a bar 20 high, a
    // font 14 high and an ascent of 11 give 3 + 11 = 14.
    double y = std::floor((size.y - font->get_height()) / 2) + font->get_ascent();
    drawer.draw_string(Vector2(x, y), text, get_color("font_color"), font->get_size(), font->get_outline_size(),
                       font->get_outline_color());
}

} // namespace eng
