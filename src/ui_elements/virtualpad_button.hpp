#pragma once

#include "engine/ui/touch_screen_button.hpp"

namespace qv {

// A button of the on-screen gamepad: its touch area is the convex shape of its `Polygon` child,
// so the scene draws the area where the picture is.
class VirtualpadButton : public eng::TouchScreenButton {
    ENG_CLASS(VirtualpadButton, eng::TouchScreenButton)
public:
    static void bind_members(eng::ClassBinder<VirtualpadButton>&) {}
    void _ready() override;
};

} // namespace qv
