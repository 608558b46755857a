#pragma once

#include "engine/ui/control.hpp"
#include "engine/ui/touch_contact.hpp"

namespace eng {

// An invisible area that turns drags into direction steps. A finger that touches down inside
// the control is followed; each time it has travelled `threshold` pixels from where the last
// step was counted, mostly along one axis, `swipe_updated(direction, area)` reports "up",
// "down", "left" or "right" with the control's name as the area, and counting starts again from
// there, so a long drag gives one step per threshold. With `mouse_as_touch` the left mouse
// button drives it too. The drag keeps being followed outside the area until the finger lifts.
class SwipeDetector : public Control {
    ENG_CLASS(SwipeDetector, Control)
public:
    static constexpr double DEFAULT_THRESHOLD = 16.0; // px

    SwipeDetector();
    static void bind_members(ClassBinder<SwipeDetector>& b);

    double get_threshold() const { return _threshold; }
    void set_threshold(double px);
    bool is_mouse_as_touch() const { return _mouse_as_touch; }
    void set_mouse_as_touch(bool v) { _mouse_as_touch = v; }

    bool is_swiping() const { return _finger != TouchContact::NO_FINGER; }
    // Forgets the drag in progress without a report.
    void stop() { _finger = TouchContact::NO_FINGER; }
    // The direction a travel of `delta` counts as: "" while it is under the threshold.
    const char* direction_of(Vector2 delta) const;

    void _input(const Ref<InputEvent>& event) override;
    void _notification(int what) override;

private:
    Vector2 _origin; // where the current step is counted from, in the control's space
    double _threshold = DEFAULT_THRESHOLD;
    int _finger = TouchContact::NO_FINGER;
    bool _mouse_as_touch = false;
};

} // namespace eng
