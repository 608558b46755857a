/*
 * Places each child on its own, so several children overlap, and asks for room for the widest and
 * the tallest of them.
 */
#include "engine/ui/center_container.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

ENG_REGISTER_CLASS(CenterContainer);

void CenterContainer::bind_members(ClassBinder<CenterContainer>& b) {
    b.property("use_top_left", &CenterContainer::is_using_top_left, &CenterContainer::set_use_top_left);
}

void CenterContainer::set_use_top_left(bool v) {
    if (v == _use_top_left) return;
    _use_top_left = v;
    // minimum_size_changed alone lays out the parent, and this container's own children would not
    // move if its size stayed the same.
    queue_sort();
    minimum_size_changed();
}

Vector2 CenterContainer::get_minimum_size() const {
    if (_use_top_left) return Vector2();
    Vector2 m;
    for (Control* c : _sortable_children()) {
        Vector2 s = c->get_combined_minimum_size();
        m = Vector2(std::max(m.x, s.x), std::max(m.y, s.y));
    }
    return m;
}

void CenterContainer::_sort_children() {
    Vector2 size = get_size();
    for (Control* c : _sortable_children()) {
        Vector2 min = c->get_combined_minimum_size();
        // Room 101 and a child of 50 give 25.5, floored to 25.
        Vector2 at = _use_top_left ? (-min / 2.0).floor() : ((size - min) / 2.0).floor();
        fit_child_in_rect(c, Rect2(at, min));
    }
}

} // namespace eng
