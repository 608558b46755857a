/*
 * Gathers layout requests into one deferred pass. queue_sort raises a flag and posts a message;
 * sort_now lowers it and calls the subclass's _sort_children, which places children through
 * fit_child_in_rect.
 */
#include "engine/ui/container.hpp"

#include <cmath>

#include "engine/core/message_queue.hpp"

namespace eng {

ENG_REGISTER_CLASS(Container);

void Container::bind_members(ClassBinder<Container>& b) {
    b.method("queue_sort", &Container::queue_sort);
    b.method("fit_child_in_rect", &Container::fit_child_in_rect);
    b.signal("sort_children");
}

Container::Container() {
    set_mouse_filter(MOUSE_FILTER_PASS);
    // The minimum may depend on all children, so it is cached until minimum_size_changed drops it.
    _set_minimum_size_cached(true);
}

void Container::queue_sort() {
    if (!is_inside_tree() || _sort_queued) return;
    _sort_queued = true;
    MessageQueue::get().push(get_instance_id(), [this]() {
        // A sort_now called in the meantime has lowered the flag, and the message then does
        // nothing.
        if (_sort_queued) sort_now();
    });
}

void Container::sort_now() {
    // Lowered first, so a change made during the layout can queue another pass.
    _sort_queued = false;
    ObjectID self = get_instance_id();
    _sort_children();
    if (ObjectDB::get(self)) emit_signal("sort_children");
}

std::vector<Control*> Container::_sortable_children() const {
    std::vector<Control*> out;
    for (Node* n : get_children())
        if (auto* c = dynamic_cast<Control*>(n); c && c->is_visible() && !c->is_set_as_toplevel()) out.push_back(c);
    return out;
}

void Container::fit_child_in_rect(Control* child, const Rect2& rect) {
    if (!child || child->get_parent() != this) return;
    Vector2 min = child->get_combined_minimum_size();
    Rect2 r = rect;
    // In 100 pixels with a minimum of 40, SHRINK_END moves by 60 and SHRINK_CENTER by 30.
    auto shrink = [](int flags, double& pos, double& size, double minimum) {
        if (flags & SIZE_FILL) return;
        double room = size - minimum;
        size = minimum;
        if (flags & SIZE_SHRINK_END) pos += room;
        else if (flags & SIZE_SHRINK_CENTER) pos += std::floor(room / 2);
    };
    shrink(child->get_h_size_flags(), r.position.x, r.size.x, min.x);
    shrink(child->get_v_size_flags(), r.position.y, r.size.y, min.y);
    child->_set_rect_from_container(r);
}

void Container::_child_layout_changed(Control*) {
    // Queued even if the minimum stays the same, since new flags can still move children.
    queue_sort();
    minimum_size_changed();
}

void Container::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_ENTER_TREE:
    case NOTIFICATION_RESIZED:
    case NOTIFICATION_THEME_CHANGED:
    case NOTIFICATION_VISIBILITY_CHANGED: queue_sort(); break;
    default: break;
    }
}

} // namespace eng
