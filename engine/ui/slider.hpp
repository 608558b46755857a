#pragma once

#include "engine/ui/range.hpp"

namespace eng {

// A range the player drags or steps: HSlider along x, VSlider along y (its minimum at the
// bottom). With the focus, ui_left / ui_right (ui_down / ui_up for VSlider) step it by
// `custom_step` (the range's step when negative), ui_home and ui_end jump to the ends; a click
// or drag puts the grabber under the pointer, the wheel steps it. `editable` false ignores all.
// Theme: style boxes "slider" (the track) and "grabber_area" (the track up to the grabber),
// colour "grabber_color", constant "grabber_size".
class Slider : public Range {
    ENG_CLASS(Slider, Range)
public:
    explicit Slider(bool vertical = false);
    static void bind_members(ClassBinder<Slider>& b);

    bool is_editable() const { return _editable; }
    void set_editable(bool editable) { _editable = editable; }
    bool is_scrollable() const { return _scrollable; }
    void set_scrollable(bool scrollable) { _scrollable = scrollable; }
    double get_custom_step() const { return _custom_step; }
    void set_custom_step(double step) { _custom_step = step; }
    bool is_vertical() const { return _vertical; }

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;

protected:
    void _gui_event(const Ref<InputEvent>& event) override;

private:
    void _step_by(double dir);
    void _set_from_pointer(Vector2 local);

    double _custom_step = -1;
    bool _vertical = false;
    bool _editable = true;
    bool _scrollable = true;
    bool _dragging = false;
};

class HSlider : public Slider {
    ENG_CLASS(HSlider, Slider)
public:
    HSlider() : Slider(false) {}
};

class VSlider : public Slider {
    ENG_CLASS(VSlider, Slider)
public:
    VSlider() : Slider(true) {}
};

} // namespace eng
