#pragma once

#include "engine/ui/button.hpp"

namespace eng {

// A toggle button drawn as a small box (ticked while pressed) before its text. Theme: constant
// "check_size", "hseparation", colour "check_color".
class CheckBox : public Button {
    ENG_CLASS(CheckBox, Button)
public:
    CheckBox();

    void _draw_self(CanvasDrawer& drawer) override;

protected:
    double _leading_width() const override;
};

} // namespace eng
