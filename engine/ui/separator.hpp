#pragma once

#include "engine/ui/control.hpp"

namespace eng {

// A line across (HSeparator) or down (VSeparator) the middle of the control; its thickness
// along the other axis is the theme constant `separation`.
class Separator : public Control {
    ENG_CLASS(Separator, Control)
public:
    explicit Separator(bool vertical = false);

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;

private:
    bool _vertical = false;
};

class HSeparator : public Separator {
    ENG_CLASS(HSeparator, Separator)
public:
    HSeparator() : Separator(false) {}
};

class VSeparator : public Separator {
    ENG_CLASS(VSeparator, Separator)
public:
    VSeparator() : Separator(true) {}
};

} // namespace eng
