#pragma once

#include "engine/ui/control.hpp"

namespace qv {

// A phone's first start with a pad plugged in: map the pad now (the calibration screen) or
// later (the title). Keys Y and N answer as the two buttons do.
class FirstRunMapControl : public eng::Control {
    ENG_CLASS(FirstRunMapControl, eng::Control)
public:
    static constexpr const char* CALIBRATION_SCREEN = "src/screens/calibrate_gamepad";
    static constexpr const char* TITLE_SCREEN = "src/screens/title_screen";

    static void bind_members(eng::ClassBinder<FirstRunMapControl>& b);

    void _ready() override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;

    void _on_BtnYes_pressed();
    void _on_BtnNo_pressed();

private:
    bool _answered = false;
};

} // namespace qv
