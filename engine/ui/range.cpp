/*
 * Holds a number that is passed through _validated before it is stored. Changes to the bounds,
 * step and page emit `changed` and then set the current value again, which moves it if it no
 * longer fits. Both the signals and the _value_changed hook may free the object, so it is looked
 * up by id before it is used again.
 */
#include "engine/ui/range.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"

namespace eng {

ENG_REGISTER_CLASS(Range);

void Range::bind_members(ClassBinder<Range>& b) {
    // Bounds before the value, so a scene file's value is clamped against its own bounds.
    b.property("min_value", &Range::get_min, &Range::set_min);
    b.property("max_value", &Range::get_max, &Range::set_max);
    b.property("step", &Range::get_step, &Range::set_step);
    b.property("page", &Range::get_page, &Range::set_page);
    b.property("rounded", &Range::is_rounded, &Range::set_rounded);
    b.property("allow_greater", &Range::is_greater_allowed, &Range::set_allow_greater);
    b.property("allow_lesser", &Range::is_lesser_allowed, &Range::set_allow_lesser);
    b.property("value", &Range::get_value, &Range::set_value);
    b.property("ratio", &Range::get_as_ratio, &Range::set_as_ratio);
    b.method("get_as_ratio", &Range::get_as_ratio);
    b.method("set_as_ratio", &Range::set_as_ratio);
    b.signal("value_changed", {"value"});
    b.signal("changed");
}

// Snapping comes before clamping, so the bounds win over the step: with 0 to 10 and step 4, a
// value of 10 snaps to 12 and is cut back to 10. The lower bound is checked last, so a page larger
// than the range yields min.
double Range::_validated(double v) const {
    // NaN and infinity give back the current value, which makes set_value do nothing.
    if (!std::isfinite(v)) return _value;
    // Steps count from min, not from 0: with min 1 and step 5, a value of 8 becomes 6.
    if (_step > 0) v = std::round((v - _min) / _step) * _step + _min;
    if (_rounded) v = std::round(v);
    if (!_allow_greater && v > _max - _page) v = _max - _page;
    if (!_allow_lesser && v < _min) v = _min;
    return v;
}

void Range::set_value(double value) {
    double v = _validated(value);
    // Compared after validation, so setting 5.2 on a 5 with step 1 emits nothing.
    if (v == _value) return;
    _value = v;
    ObjectID self = get_instance_id();
    _value_changed(v);
    if (ObjectDB::get(self)) emit_signal("value_changed", v);
}

void Range::_bounds_changed() {
    ObjectID self = get_instance_id();
    emit_signal("changed");
    // The old value meets the new bounds: lowering max from 100 to 50 turns 80 into 50.
    if (ObjectDB::get(self)) set_value(_value);
}

void Range::set_min(double min) {
    if (!std::isfinite(min)) return log_error(cat(get_class_name(), " '", get_name(), "': min_value must be finite"));
    _min = min;
    _bounds_changed();
}

void Range::set_max(double max) {
    if (!std::isfinite(max)) return log_error(cat(get_class_name(), " '", get_name(), "': max_value must be finite"));
    _max = max;
    _bounds_changed();
}

void Range::set_step(double step) {
    // Written this way round so that NaN, which fails every comparison, is refused as well.
    if (!(step >= 0)) return log_error(cat(get_class_name(), " '", get_name(), "': step must be 0 or more"));
    _step = step;
    _bounds_changed();
}

void Range::set_page(double page) {
    if (!(page >= 0)) return log_error(cat(get_class_name(), " '", get_name(), "': page must be 0 or more"));
    _page = page;
    _bounds_changed();
}

void Range::set_rounded(bool rounded) {
    _rounded = rounded;
    set_value(_value);
}

void Range::set_allow_greater(bool allow) {
    _allow_greater = allow;
    set_value(_value);
}

void Range::set_allow_lesser(bool allow) {
    _allow_lesser = allow;
    set_value(_value);
}

double Range::get_as_ratio() const {
    if (_max == _min) return 0;
    // The clamp matters when values outside the bounds are allowed: 150 in 0 to 100 reads as 1.
    return clamp((_value - _min) / (_max - _min), 0.0, 1.0);
}

void Range::set_as_ratio(double ratio) { set_value(_min + (_max - _min) * ratio); }

} // namespace eng
