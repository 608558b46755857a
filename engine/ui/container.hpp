#pragma once

#include <vector>

#include "engine/ui/control.hpp"

namespace eng {

// A control that places its children. A layout is queued whenever something it depends on
// changes (its size, a child's minimum size, size flags or visibility, children coming, going
// or moving, the theme) and runs once at the end of the frame, then `sort_children` is emitted.
// Hidden children and children set as top level are left alone.
class Container : public Control {
    ENG_CLASS(Container, Control)
public:
    Container();
    static void bind_members(ClassBinder<Container>& b);

    void queue_sort();
    bool is_sort_queued() const { return _sort_queued; }
    // Lays out now (tests, and code that must read the children's rectangles at once).
    void sort_now();
    // Places `child` in `rect` (in this container's space) as its size flags say: filling the
    // rectangle, or at its minimum size at the start, centre or end.
    void fit_child_in_rect(Control* child, const Rect2& rect);

    void _child_layout_changed(Control* child) override;
    void _notification(int what) override;

protected:
    virtual void _sort_children() {}
    // The children a layout places, in order.
    std::vector<Control*> _sortable_children() const;

private:
    bool _sort_queued = false;
};

} // namespace eng
