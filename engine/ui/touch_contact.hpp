#pragma once

#include "engine/core/ref_counted.hpp"
#include "engine/core/vector2.hpp"

namespace eng {

class InputEvent;

// One finger's part in an input event, for controls that follow touches (and, when asked, the
// left mouse button as one more finger).
struct TouchContact {
    static constexpr int MOUSE_FINGER = -100;
    static constexpr int NO_FINGER = -1000;

    int finger = NO_FINGER; // NO_FINGER: the event is no touch
    Vector2 position;
    bool press = false;
    bool release = false;
    bool drag = false;
};

TouchContact read_touch_contact(const Ref<InputEvent>& event, bool mouse_as_touch);

} // namespace eng
