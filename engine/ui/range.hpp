#pragma once

#include "engine/ui/control.hpp"

namespace eng {

// A value between a minimum and a maximum, snapped to `step` (0: no snapping) and, unless
// `allow_greater` / `allow_lesser`, clamped to [min, max - page]. `value_changed(value)` comes
// whenever the value changes, from code too; `changed` when the bounds, step or page do.
class Range : public Control {
    ENG_CLASS(Range, Control)
public:
    Range() { _set_minimum_size_cached(true); }
    static void bind_members(ClassBinder<Range>& b);

    double get_value() const { return _value; }
    void set_value(double value);
    double get_min() const { return _min; }
    void set_min(double min);
    double get_max() const { return _max; }
    void set_max(double max);
    double get_step() const { return _step; }
    void set_step(double step);
    double get_page() const { return _page; }
    void set_page(double page);
    bool is_rounded() const { return _rounded; }
    void set_rounded(bool rounded);
    bool is_greater_allowed() const { return _allow_greater; }
    void set_allow_greater(bool allow);
    bool is_lesser_allowed() const { return _allow_lesser; }
    void set_allow_lesser(bool allow);
    // Where the value stands between min and max, 0 .. 1 (0 for an empty range).
    double get_as_ratio() const;
    void set_as_ratio(double ratio);

protected:
    virtual void _value_changed(double) {}
    double _validated(double value) const;

private:
    void _bounds_changed();

    double _value = 0;
    double _min = 0;
    double _max = 100;
    double _step = 1;
    double _page = 0;
    bool _rounded = false;
    bool _allow_greater = false;
    bool _allow_lesser = false;
};

} // namespace eng
