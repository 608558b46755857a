/*
 * Shows one CanvasItem child at a time and steps through them as a ring. A change goes through
 * set_selected_index, which wraps the index, lets _show set each item's visibility and lets
 * _report emit the signal. The child signals refresh what is shown as items come and go. The index
 * may be stored unwrapped while there are no items, so readers wrap it against the current count.
 */
#include "engine/ui/carousel.hpp"

#include "engine/input/input.hpp"
#include "engine/scene/canvas_item.hpp"

namespace eng {

ENG_REGISTER_CLASS(Carousel);

namespace {

// The remainder of a negative number is negative in C++, hence the second step: for -1 of 3, -1 +
// 3 = 2, the last item. An empty ring gives 0.
int wrapped(int index, int count) { return count > 0 ? ((index % count) + count) % count : 0; }

} // namespace

Carousel::Carousel() {
    set_mouse_filter(MOUSE_FILTER_IGNORE);
    connect("child_entered_tree", callable_mp(this, &Carousel::_on_child_entered));
    connect("child_exiting_tree", callable_mp(this, &Carousel::_on_child_exiting));
}

void Carousel::bind_members(ClassBinder<Carousel>& b) {
    b.property("active", &Carousel::is_active, &Carousel::set_active);
    b.property("selected_index", &Carousel::get_selected_index, &Carousel::set_selected_index);
    b.method("get_item_count", &Carousel::get_item_count);
    b.method("get_item", &Carousel::get_item);
    b.method("get_selected_item", &Carousel::get_selected_item);
    b.method("previous", &Carousel::previous);
    b.method("next", &Carousel::next);
    b.signal("focused_to", {"item_index"});
}

// `leaving` leaves out a child that is still listed while it exits the tree.
std::vector<CanvasItem*> Carousel::_items(const Node* leaving) const {
    std::vector<CanvasItem*> out;
    for (Node* n : get_children())
        if (auto* item = dynamic_cast<CanvasItem*>(n); item && n != leaving && !n->is_queued_for_deletion())
            out.push_back(item);
    return out;
}

int Carousel::get_item_count() const { return int(_items().size()); }

int Carousel::get_selected_index() const { return wrapped(_selected, get_item_count()); }

CanvasItem* Carousel::get_item(int index) const {
    const std::vector<CanvasItem*> items = _items();
    return index >= 0 && index < int(items.size()) ? items[size_t(index)] : nullptr;
}

void Carousel::set_selected_index(int index) {
    const int count = get_item_count();
    if (count == 0) {
        // Kept for the items a scene adds after its properties.
        _selected = index;
        return;
    }
    // Read before _selected is written, so landing on the same item is not reported: index 3 in a
    // ring of 3 wraps to 0, no change if 0 was shown.
    const int before = get_selected_index();
    _selected = wrapped(index, count);
    _show();
    if (_selected != before) _report();
}

void Carousel::set_active(bool active) {
    if (_active == active) return;
    _active = active;
    set_process_internal(active);
    // Before the node is ready the report is left to NOTIFICATION_READY, which sends it once the
    // index is wrapped.
    if (active && is_ready()) _report();
}

void Carousel::_step(int by) {
    if (get_item_count() == 0) return;
    set_selected_index(get_selected_index() + by);
}

void Carousel::_show(const Node* leaving) {
    const std::vector<CanvasItem*> items = _items(leaving);
    const int selected = wrapped(_selected, int(items.size()));
    for (size_t i = 0; i < items.size(); ++i) items[i]->set_visible(int(i) == selected);
}

void Carousel::_report() {
    if (get_item_count() > 0) emit_signal("focused_to", get_selected_index());
}

void Carousel::_on_child_entered(Node*) { _show(); }

// With four items and 2 selected, removing item 0 gives index 1, the same item. Removing item 2
// keeps 2, now the item after it. With 3 selected, removing it gives min(3, 2) = 2, the new last
// one.
void Carousel::_on_child_exiting(Node* child) {
    // The ring closes over the gap: the item after it (or the new last one) is shown.
    std::vector<CanvasItem*> before = _items();
    const int count = int(before.size());
    int index = wrapped(_selected, count);
    for (int i = 0; i < count; ++i)
        if (before[size_t(i)] == child && i < index) --index;
    _selected = count > 1 ? wrapped(std::min(index, count - 2), count - 1) : 0;
    _show(child);
}

void Carousel::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_READY:
        _selected = wrapped(_selected, get_item_count());
        _show();
        if (_active) _report();
        break;
    case NOTIFICATION_INTERNAL_PROCESS: {
        if (!_active || get_item_count() == 0) break;
        Input& input = Input::get();
        // Left is tested first, so both pressed in one frame step back once.
        if (input.is_action_just_pressed("ui_left")) previous();
        else if (input.is_action_just_pressed("ui_right")) next();
        break;
    }
    default: break;
    }
}

} // namespace eng
