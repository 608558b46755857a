#pragma once

#include "engine/ui/control.hpp"

namespace eng {

class CanvasItem;

// A ring of items (its CanvasItem children, in tree order) of which one is shown at a time.
// While `active` it steps to the previous or next item on a fresh ui_left or ui_right, wrapping
// at both ends; code may step it at any time. `focused_to(item_index)` reports the selected
// index after every change and once when it becomes active, so its owner can show the item at
// once. Items may come and go at run time.
class Carousel : public Control {
    ENG_CLASS(Carousel, Control)
public:
    Carousel();
    static void bind_members(ClassBinder<Carousel>& b);

    bool is_active() const { return _active; }
    void set_active(bool active);
    // 0 while there are no items. Setting it wraps into the ring.
    int get_selected_index() const;
    void set_selected_index(int index);
    int get_item_count() const;
    // Null outside 0 .. count - 1.
    CanvasItem* get_item(int index) const;
    CanvasItem* get_selected_item() const { return get_item(get_selected_index()); }

    void previous() { _step(-1); }
    void next() { _step(1); }

protected:
    void _notification(int what) override;

private:
    std::vector<CanvasItem*> _items(const Node* leaving = nullptr) const;
    void _step(int by);
    void _show(const Node* leaving = nullptr);
    void _report();
    void _on_child_entered(Node* child);
    void _on_child_exiting(Node* child);

    int _selected = 0;
    bool _active = false;
};

} // namespace eng
