/*
 * Works out how large the children are and which bars are needed, then shifts the children by the
 * negative scroll position. The layout is computed afresh from the children's minimum sizes at
 * each call, so setters, sorting, drawing and clipping all work from current sizes. A scroll
 * setter clamps the position, updates the bars at once and queues a sort, and the sort is what
 * moves the children. The two bars live outside the tree: this class creates, feeds, draws and
 * deletes them.
 */
#include "engine/ui/scroll_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/message_queue.hpp"
#include "engine/input/input_event.hpp"

namespace eng {

ENG_REGISTER_CLASS(ScrollContainer);

void ScrollContainer::bind_members(ClassBinder<ScrollContainer>& b) {
    b.property("scroll_horizontal_enabled", &ScrollContainer::is_h_scroll_enabled, &ScrollContainer::set_enable_h_scroll);
    b.property("scroll_vertical_enabled", &ScrollContainer::is_v_scroll_enabled, &ScrollContainer::set_enable_v_scroll);
    b.property("scroll_horizontal", &ScrollContainer::get_h_scroll, &ScrollContainer::set_h_scroll);
    b.property("scroll_vertical", &ScrollContainer::get_v_scroll, &ScrollContainer::set_v_scroll);
    b.property("follow_focus", &ScrollContainer::is_following_focus, &ScrollContainer::set_follow_focus);
    b.method("get_h_scrollbar", &ScrollContainer::get_h_scrollbar);
    b.method("get_v_scrollbar", &ScrollContainer::get_v_scrollbar);
    b.method("ensure_control_visible", &ScrollContainer::ensure_control_visible);
    b.signal("scroll_started");
    b.signal("scroll_ended");
}

ScrollContainer::ScrollContainer() : _h_bar(new HScrollBar()), _v_bar(new VScrollBar()) {
    _h_bar->set_name("_h_scroll");
    _v_bar->set_name("_v_scroll");
    set_mouse_filter(MOUSE_FILTER_STOP);
}

ScrollContainer::~ScrollContainer() {
    delete_object(_h_bar);
    delete_object(_v_bar);
}

// The minimum size depends on which axes scroll, so it is announced along with the new sort. When
// the axis is turned off, that sort also puts its position back to 0.
void ScrollContainer::set_enable_h_scroll(bool enable) {
    _enable_h = enable;
    minimum_size_changed();
    queue_sort();
}

void ScrollContainer::set_enable_v_scroll(bool enable) {
    _enable_v = enable;
    minimum_size_changed();
    queue_sort();
}

Vector2 ScrollContainer::_child_size(Control* child, Vector2 view) const {
    Vector2 min = child->get_combined_minimum_size();
    auto axis = [](bool scrolls, int flags, double minimum, double room) {
        // With a minimum of 50 and room for 200, a child gets 200 if the axis does not scroll or
        // the child expands, else 50. A minimum above the room wins in both cases.
        if (!scrolls || (flags & SIZE_EXPAND)) return std::max(minimum, room);
        return minimum;
    };
    return Vector2(axis(_enable_h, child->get_h_size_flags(), min.x, view.x),
                   axis(_enable_v, child->get_v_size_flags(), min.y, view.y));
}

ScrollContainer::Layout ScrollContainer::_layout() const {
    Layout l;
    Vector2 size = get_size();
    double thick_v = _v_bar->get_combined_minimum_size().x, thick_h = _h_bar->get_combined_minimum_size().y;
    // When a bar reports no thickness of its own, the container looks the constant up itself under
    // the bar's theme type.
    if (thick_v <= 0) thick_v = get_constant("thickness", "VScrollBar");
    if (thick_h <= 0) thick_h = get_constant("thickness", "HScrollBar");
    // A bar takes room from the view, which may call for the other bar: settle in two rounds.
    for (int round = 0; round < 2; ++round) {
        // Example: size 100 x 100, bars 10 thick, content 95 x 150. The first round needs only the
        // vertical bar; that leaves a width of 90, so the second round finds 95 too wide and shows
        // the horizontal bar too.
        l.view = Vector2(size.x - (l.show_v ? thick_v : 0), size.y - (l.show_h ? thick_h : 0));
        l.content = Vector2();
        for (Control* c : _sortable_children()) {
            Vector2 s = _child_size(c, l.view);
            l.content = Vector2(std::max(l.content.x, s.x), std::max(l.content.y, s.y));
        }
        l.show_h = _enable_h && l.content.x > l.view.x;
        l.show_v = _enable_v && l.content.y > l.view.y;
    }
    // The flags may have changed after the view was last computed, so it is taken again from the
    // final ones, and kept from going negative in a container thinner than its bars.
    l.view = Vector2(std::max(0.0, size.x - (l.show_v ? thick_v : 0)), std::max(0.0, size.y - (l.show_h ? thick_h : 0)));
    return l;
}

Vector2 ScrollContainer::get_content_size() const { return _layout().content; }

Vector2 ScrollContainer::get_view_size() const { return _layout().view; }

int ScrollContainer::_clamp(int value, double content, double view) const {
    // Rounding down keeps the last position within the content: 150.5 in a view of 100 gives 50.
    // Content shorter than the view gives 0, which also keeps the bounds valid for std::clamp.
    int max = int(std::floor(std::max(0.0, content - view)));
    return std::clamp(value, 0, max);
}

void ScrollContainer::set_h_scroll(int value) {
    Layout l = _layout();
    int v = _enable_h ? _clamp(value, l.content.x, l.view.x) : 0;
    // Compared after clamping, so pushing further at either end queues no sort.
    if (v == _scroll_h) return;
    _scroll_h = v;
    _update_bars(l);
    queue_sort();
}

void ScrollContainer::set_v_scroll(int value) {
    Layout l = _layout();
    int v = _enable_v ? _clamp(value, l.content.y, l.view.y) : 0;
    if (v == _scroll_v) return;
    _scroll_v = v;
    _update_bars(l);
    queue_sort();
}

void ScrollContainer::_update_bars(const Layout& l) {
    // Maximum and page go in before the value, so the value meets the new range and not the old
    // one.
    _h_bar->set_max(l.content.x);
    _h_bar->set_page(l.view.x);
    _h_bar->set_value(_scroll_h);
    _h_bar->set_visible(l.show_h);
    _v_bar->set_max(l.content.y);
    _v_bar->set_page(l.view.y);
    _v_bar->set_value(_scroll_v);
    _v_bar->set_visible(l.show_v);
}

void ScrollContainer::_sort_children() {
    Layout l = _layout();
    // The content or the container may have changed size since the position was set, so it is
    // clamped again before the children are placed.
    _scroll_h = _enable_h ? _clamp(_scroll_h, l.content.x, l.view.x) : 0;
    _scroll_v = _enable_v ? _clamp(_scroll_v, l.content.y, l.view.y) : 0;
    for (Control* c : _sortable_children())
        c->_set_rect_from_container(Rect2(Vector2(-_scroll_h, -_scroll_v), _child_size(c, l.view)));
    _update_bars(l);
}

Vector2 ScrollContainer::get_minimum_size() const {
    // Along a scrolling axis the content may be any size; along the other it must fit.
    Vector2 m;
    for (Control* c : _sortable_children()) {
        Vector2 s = c->get_combined_minimum_size();
        if (!_enable_h) m.x = std::max(m.x, s.x);
        if (!_enable_v) m.y = std::max(m.y, s.y);
    }
    return m;
}

// Works on positions relative to the container, which already include the current scroll, so the
// overshoot is simply added to it. In a view 100 high, a control from 120 to 150 adds 50 and ends
// up at 70 to 100. A control that starts above the view is aligned by its top, even if it is also
// too tall.
void ScrollContainer::ensure_control_visible(Control* control) {
    if (!control || !is_a_parent_of(control)) return;
    Vector2 view = get_view_size();
    Rect2 r(control->get_global_position() - get_global_position(), control->get_size());
    // Kept so that the checks below can tell whether the container still exists after a setter has
    // run, before its members are used again.
    ObjectID self = get_instance_id();
    if (_enable_v) {
        // Rounded away from the view, so no fraction of the control stays hidden: -12.5 scrolls by
        // -13.
        if (r.position.y < 0) set_v_scroll(_scroll_v + int(std::floor(r.position.y)));
        else if (r.end().y > view.y) set_v_scroll(_scroll_v + int(std::ceil(r.end().y - view.y)));
    }
    if (!ObjectDB::get(self)) return;
    if (_enable_h) {
        if (r.position.x < 0) set_h_scroll(_scroll_h + int(std::floor(r.position.x)));
        else if (r.end().x > view.x) set_h_scroll(_scroll_h + int(std::ceil(r.end().x - view.x)));
    }
    // The content moves now, so a caller that reads positions right after sees them.
    if (ObjectDB::get(self) && is_sort_queued()) sort_now();
}

void ScrollContainer::_descendant_focused(Control* focused) {
    if (!_follow_focus) return;
    // After this frame's layouts, when the focused control stands where it will be drawn.
    ObjectID self = get_instance_id(), target = focused->get_instance_id();
    // The message holds ids, not pointers, because either object may be freed before it runs; both
    // are looked up again then, and ensure_control_visible accepts a null target.
    MessageQueue::get().push(self, [self, target]() {
        auto* sc = ObjectRef<ScrollContainer>(self).get();
        if (sc) sc->ensure_control_visible(ObjectRef<Control>(target).get());
    });
}

void ScrollContainer::_gui_event(const Ref<InputEvent>& event) {
    auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get());
    // Releases are ignored, so a notch reported as press and release scrolls once.
    if (!mb || !mb->is_pressed()) return;
    int button = mb->get_button_index();
    // A factor below 1 still gives the full 16 pixels; a factor of 2 gives 32.
    double step = WHEEL_STEP * std::max(1.0, mb->get_factor());
    bool horizontal_only = !_enable_v;
    if (button == MOUSE_BUTTON_WHEEL_UP || button == MOUSE_BUTTON_WHEEL_DOWN) {
        int dir = button == MOUSE_BUTTON_WHEEL_UP ? -1 : 1;
        // An up or down wheel moves sideways while shift is held, or when the vertical axis does
        // not scroll.
        if (horizontal_only || mb->get_shift()) set_h_scroll(_scroll_h + int(dir * step));
        else set_v_scroll(_scroll_v + int(dir * step));
        accept_event();
    } else if (button == MOUSE_BUTTON_WHEEL_LEFT || button == MOUSE_BUTTON_WHEEL_RIGHT) {
        set_h_scroll(_scroll_h + int((button == MOUSE_BUTTON_WHEEL_LEFT ? -1 : 1) * step));
        accept_event();
    }
}

void ScrollContainer::_draw_self(CanvasDrawer& drawer) {
    Layout l = _layout();
    Vector2 size = get_size();
    // Each bar fills the strip the view leaves free at its edge. With both showing, the corner
    // where they would meet stays empty.
    if (_v_bar->is_visible()) _v_bar->draw_in(drawer, Rect2(l.view.x, 0, size.x - l.view.x, l.view.y), *this);
    if (_h_bar->is_visible()) _h_bar->draw_in(drawer, Rect2(0, l.view.y, l.view.x, size.y - l.view.y), *this);
}

bool ScrollContainer::_get_clip_rects(Rect2& self, Rect2& children) const {
    // Two rectangles are needed because the bars lie outside the view: the container's own drawing
    // is cut to its full size, the children to the view alone.
    self = Rect2(Vector2(), get_size());
    children = Rect2(Vector2(), _layout().view);
    return true;
}

} // namespace eng
