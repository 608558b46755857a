#pragma once

#include "engine/ui/container.hpp"

namespace eng {

// A box shown above the rest on request. It starts hidden and stands on its own (top level:
// its position is on the canvas, whatever its parent). While it is open a pointer press
// outside it closes it (unless `popup_exclusive`), and focus moves only among its own controls.
// `about_to_show` comes before it shows; `popup_hide` whenever it stops showing.
class Popup : public Container {
    ENG_CLASS(Popup, Container)
public:
    Popup();
    static void bind_members(ClassBinder<Popup>& b);

    // Shows it; a rectangle with an area also places and sizes it.
    void popup(const Rect2& rect = Rect2());
    // Centred in the view, at `size` (or its current size when zero).
    void popup_centered(Vector2 size = Vector2());
    // Centred at a fraction of the view's size.
    void popup_centered_ratio(double ratio = 0.75);
    bool is_exclusive() const { return _exclusive; }
    void set_exclusive(bool exclusive) { _exclusive = exclusive; }

    void _notification(int what) override;

private:
    bool _exclusive = false;
    bool _open = false;
};

// A pop-up whose children fill its "panel" style box, like a PanelContainer.
class PopupPanel : public Popup {
    ENG_CLASS(PopupPanel, Popup)
public:
    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;

protected:
    void _sort_children() override;
};

} // namespace eng
