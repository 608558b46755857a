/*
 * Turns pointer, wheel and action input into changes of the range's value and draws the track, the
 * filled part and the grabber from the resulting ratio. Pointer input sets the ratio directly,
 * while wheel and direction actions go through a shared step. Input and drawing use the same
 * travel, the control's length minus the grabber's, so the two must change together.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input_event.hpp"

namespace eng {

ENG_REGISTER_CLASS(Slider);
ENG_REGISTER_CLASS(HSlider);
ENG_REGISTER_CLASS(VSlider);

void Slider::bind_members(ClassBinder<Slider>& b) {
    b.property("editable", &Slider::is_editable, &Slider::set_editable);
    b.property("scrollable", &Slider::is_scrollable, &Slider::set_scrollable);
    b.property("custom_step", &Slider::get_custom_step, &Slider::set_custom_step);
}

Slider::Slider(bool vertical) : _vertical(vertical) { set_focus_mode(FOCUS_ALL); }

Vector2 Slider::get_minimum_size() const {
    double g = get_constant("grabber_size");
    return Vector2(g * 2, g * 2);
}

void Slider::_step_by(double dir) {
    // A custom step of 0 or more replaces the range's own. If the chosen step is 0, a sixteenth of
    // the range is used, so 0 to 100 moves by 6.25 and the slider can still be stepped.
    double step = _custom_step >= 0 ? _custom_step : get_step();
    if (step <= 0) step = (get_max() - get_min()) / 16;
    set_value(get_value() + dir * step);
}

void Slider::_set_from_pointer(Vector2 local) {
    double g = get_constant("grabber_size");
    Vector2 size = get_size();
    double length = (_vertical ? size.y : size.x) - g;
    // Without travel there is no ratio to compute, so the value stays as it is.
    if (length <= 0) return;
    // Half a grabber is taken off so that its centre lands under the pointer: with length 116 and
    // grabber 16, x = 58 gives 50 / 100 = 0.5. The vertical slider measures from the bottom, since
    // y grows downwards.
    double at = (_vertical ? size.y - local.y : local.x) - g / 2;
    set_as_ratio(std::clamp(at / length, 0.0, 1.0));
}

void Slider::_gui_event(const Ref<InputEvent>& event) {
    if (!_editable) return;
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get())) {
        int button = mb->get_button_index();
        if (button == MOUSE_BUTTON_LEFT) {
            // A press starts the drag and a release ends it; motion changes the value only in
            // between.
            _dragging = mb->is_pressed();
            if (_dragging) _set_from_pointer(mb->get_position());
            accept_event();
        } else if (_scrollable && mb->is_pressed() && (button == MOUSE_BUTTON_WHEEL_UP || button == MOUSE_BUTTON_WHEEL_DOWN)) {
            _step_by(button == MOUSE_BUTTON_WHEEL_UP ? 1 : -1);
            accept_event();
        }
        return;
    }
    if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(event.get())) {
        if (_dragging) {
            _set_from_pointer(mm->get_position());
            accept_event();
        }
        return;
    }
    // Mouse buttons and motion have returned by now, so what follows handles actions from other
    // events.
    if (!event->is_pressed()) return;
    const char* less = _vertical ? "ui_down" : "ui_left";
    const char* more = _vertical ? "ui_up" : "ui_right";
    if (event->is_action_pressed(less, true)) _step_by(-1);
    else if (event->is_action_pressed(more, true)) _step_by(1);
    else if (event->is_action_pressed("ui_home")) set_value(get_min());
    else if (event->is_action_pressed("ui_end")) set_value(get_max());
    else return;
    // Reached only when one of the four actions matched; other events are left unaccepted.
    accept_event();
}

void Slider::_draw_self(CanvasDrawer& drawer) {
    Vector2 size = get_size();
    double g = get_constant("grabber_size");
    double ratio = get_as_ratio();
    Ref<StyleBox> track = get_stylebox("slider");
    Ref<StyleBox> filled = get_stylebox("grabber_area");
    if (_vertical) {
        double cx = std::floor(size.x / 2);
        Rect2 t(cx - 1, 0, 2, size.y);
        if (track) track->draw(drawer, t);
        // The ratio is inverted to put the minimum at the bottom: with height 116 and grabber 16,
        // ratio 0 gives y = 100 and ratio 1 gives 0.
        double y = std::floor((size.y - g) * (1 - ratio));
        if (filled) filled->draw(drawer, Rect2(cx - 1, y, 2, size.y - y));
        drawer.draw_rect(Rect2(cx - g / 2, y, g, g), get_color("grabber_color"));
    } else {
        double cy = std::floor(size.y / 2);
        Rect2 t(0, cy - 1, size.x, 2);
        if (track) track->draw(drawer, t);
        double x = std::floor((size.x - g) * ratio);
        // The filled part ends at the middle of the grabber, which is drawn afterwards and covers
        // the end.
        if (filled) filled->draw(drawer, Rect2(0, cy - 1, x + g / 2, 2));
        drawer.draw_rect(Rect2(x, cy - g / 2, g, g), get_color("grabber_color"));
    }
    if (has_focus())
        if (Ref<StyleBox> focus = get_stylebox("focus", "Button")) focus->draw(drawer, Rect2(Vector2(), size));
}

} // namespace eng
