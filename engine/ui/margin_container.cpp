/*
 * Lays its sortable children over one shared rectangle, the container's own less four theme
 * margins, so they overlap rather than stack. The minimum size is the largest child width and the
 * largest child height plus those margins.
 */
#include "engine/ui/margin_container.hpp"

#include <algorithm>

namespace eng {

ENG_REGISTER_CLASS(MarginContainer);

Vector2 MarginContainer::get_minimum_size() const {
    Vector2 m;
    for (Control* c : _sortable_children()) {
        Vector2 s = c->get_combined_minimum_size();
        m = Vector2(std::max(m.x, s.x), std::max(m.y, s.y));
    }
    return m + Vector2(get_constant("margin_left") + get_constant("margin_right"),
                       get_constant("margin_top") + get_constant("margin_bottom"));
}

void MarginContainer::_sort_children() {
    double l = get_constant("margin_left"), t = get_constant("margin_top");
    double r = get_constant("margin_right"), b = get_constant("margin_bottom");
    Vector2 size = get_size();
    // Clamped so the rectangle never turns negative: a width of 10 with margins of 8 and 8 gives
    // 0, not -6.
    Rect2 inner(l, t, std::max(0.0, size.x - l - r), std::max(0.0, size.y - t - b));
    for (Control* c : _sortable_children()) fit_child_in_rect(c, inner);
}

} // namespace eng
