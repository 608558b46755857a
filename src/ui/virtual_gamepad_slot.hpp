#pragma once

namespace qv {

// What the interface asks of the on-screen gamepad that fills its `VirtualGamepad` slot. The
// slot is an empty control until the gamepad comes; the interface shows and hides it either way.
class VirtualGamepadSlot {
public:
    virtual ~VirtualGamepadSlot() = default;
    // Its stick stops moving the heroine (the pause opens or closes under the thumb).
    virtual void stop_joystick() = 0;
};

} // namespace qv
