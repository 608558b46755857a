#pragma once

#include "engine/ui/control.hpp"

namespace eng {

// A filled rectangle the size of the control. Fades to black or white tween its `color`, and
// rooms read its rectangle as an area marker.
class ColorRect : public Control {
    ENG_CLASS(ColorRect, Control)
public:
    static void bind_members(ClassBinder<ColorRect>& b);

    Color get_frame_color() const { return _color; }
    void set_frame_color(Color c) { _color = c; }

    void _draw_self(CanvasDrawer& drawer) override;

private:
    Color _color{1, 1, 1, 1};
};

} // namespace eng
