#pragma once

#include "engine/scene/texture.hpp"
#include "engine/ui/touch_contact.hpp"
#include "engine/ui/control.hpp"

namespace eng {

// An on-screen stick. A finger that touches down inside the control drags its knob; while it
// does, every move reports `position_changed(position)`, the knob's offset from the centre as a
// vector of length 0 .. 1 (0 inside `deadzone`, a fraction of the radius), and letting go
// reports it once more as (0, 0) and emits `released`. stop() lets go as if the finger had
// lifted (menus call it when they open, so no direction stays held). In DYNAMIC mode the stick
// centres itself where the finger lands. With `mouse_as_touch` the left mouse button drives it.
class VirtualJoystick : public Control {
    ENG_CLASS(VirtualJoystick, Control)
public:
    enum JoystickMode : int { JOYSTICK_FIXED = 0, JOYSTICK_DYNAMIC = 1 };
    static constexpr int MOUSE_FINGER = TouchContact::MOUSE_FINGER;

    VirtualJoystick();
    static void bind_members(ClassBinder<VirtualJoystick>& b);

    double get_deadzone() const { return _deadzone; }
    void set_deadzone(double fraction);
    // The knob's travel in pixels; 0 (the default) means half the control's smaller side.
    double get_radius() const { return _radius; }
    void set_radius(double radius);
    double get_effective_radius() const;
    JoystickMode get_joystick_mode() const { return _mode; }
    void set_joystick_mode(JoystickMode mode);
    bool is_mouse_as_touch() const { return _mouse_as_touch; }
    void set_mouse_as_touch(bool v) { _mouse_as_touch = v; }
    const Ref<Texture>& get_base_texture() const { return _base; }
    void set_base_texture(const Ref<Texture>& t) { _base = t; }
    const Ref<Texture>& get_tip_texture() const { return _tip; }
    void set_tip_texture(const Ref<Texture>& t) { _tip = t; }

    bool is_pressed() const { return _finger != NO_FINGER; }
    Vector2 get_output() const { return _output; }
    // The directions among "left", "right", "up", "down" (in that order) that `position` points
    // to: each within 67.5 degrees of it, so a diagonal gives two. Nothing for (0, 0).
    Array get_directions(Vector2 position) const;
    void stop();

    void _input(const Ref<InputEvent>& event) override;
    void _draw_self(CanvasDrawer& drawer) override;
    void _notification(int what) override;

private:
    static constexpr int NO_FINGER = TouchContact::NO_FINGER;

    void _move_to(Vector2 local);
    void _let_go(bool quietly);
    Vector2 _rest_centre() const { return get_size() / 2.0; }

    Ref<Texture> _base, _tip;
    Vector2 _centre; // where the stick is centred while held, in its own space
    Vector2 _output;
    double _deadzone = 0.2;
    double _radius = 0;
    int _finger = NO_FINGER;
    JoystickMode _mode = JOYSTICK_FIXED;
    bool _mouse_as_touch = false;
};

} // namespace eng
