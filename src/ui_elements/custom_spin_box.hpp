#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/ui/control.hpp"

namespace qv {

// A number chosen with left and right (or its two buttons), wrapping at both ends, with a
// caption. It listens while active and, unless `focus_required` is off, while it has the focus.
// Signal value_changed(value_now).
class CustomSpinBox : public eng::Control {
    ENG_CLASS(CustomSpinBox, eng::Control)
public:
    bool active = true;
    std::string text = "SLOT";
    int64_t min_value = 0;
    int64_t max_value = 10;

    static void bind_members(eng::ClassBinder<CustomSpinBox>& b);

    void _ready() override;
    void _process(double delta) override;

    int64_t get_current_value() const;
    void set_current_value(int64_t v) { _current = v; }
    bool is_focus_required() const { return _focus_required; }
    void set_focus_required(bool required);

    void step_down();
    void step_up();
    void set_value(int64_t v);
    void set_disabled(bool disabled);

    void _on_BtnDown_pressed() { step_down(); }
    void _on_BtnUp_pressed() { step_up(); }
    void _on_focus_entered();
    void _on_focus_exited();

private:
    void _redraw();
    void _changed();

    std::optional<int64_t> _current; // min_value until set
    bool _focus_required = true;
};

} // namespace qv
