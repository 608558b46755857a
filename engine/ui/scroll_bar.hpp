#pragma once

#include "engine/ui/range.hpp"

namespace eng {

// A bar showing which part of a longer content is in view: the range runs over the content's
// length and `page` is the length in view. Scroll containers keep theirs; game code reads its
// maximum and page, or makes it transparent through its modulate. Theme: style boxes "scroll"
// and "grabber", constant "thickness".
class ScrollBar : public Range {
    ENG_CLASS(ScrollBar, Range)
public:
    explicit ScrollBar(bool vertical = false);

    bool is_vertical() const { return _vertical; }
    // Draws the bar over `rect` in the drawer's current space (a scroll container draws its own
    // bars, which are not in the tree).
    // Its own modulate tints it.
    void draw_in(CanvasDrawer& drawer, const Rect2& rect, const Control& theme_source) const;

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;

private:
    void _draw_bar(CanvasDrawer& drawer, const Rect2& rect, const Control& source, Color tint) const;

    bool _vertical = false;
};

class HScrollBar : public ScrollBar {
    ENG_CLASS(HScrollBar, ScrollBar)
public:
    HScrollBar() : ScrollBar(false) {}
};

class VScrollBar : public ScrollBar {
    ENG_CLASS(VScrollBar, ScrollBar)
public:
    VScrollBar() : ScrollBar(true) {}
};

} // namespace eng
