#pragma once

#include "engine/ui/control.hpp"

namespace eng {

// A background: the theme's "panel" style box over the whole rectangle.
class Panel : public Control {
    ENG_CLASS(Panel, Control)
public:
    void _draw_self(CanvasDrawer& drawer) override;
};

} // namespace eng
