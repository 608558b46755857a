#pragma once

#include "engine/core/value.hpp"

namespace eng {

// The curve shape of a tween.
enum TransitionType {
    TRANS_LINEAR = 0,
    TRANS_SINE,
    TRANS_QUINT,
    TRANS_QUART,
    TRANS_QUAD,
    TRANS_EXPO,
    TRANS_ELASTIC,
    TRANS_CUBIC,
    TRANS_CIRC,
    TRANS_BOUNCE,
    TRANS_BACK,
    TRANS_COUNT
};

// Which end of the curve is eased.
enum EaseType { EASE_IN = 0, EASE_OUT, EASE_IN_OUT, EASE_OUT_IN, EASE_COUNT };

// Overshoot of the back transition: about 10% past the ends.
inline constexpr double BACK_OVERSHOOT = 1.70158;

// Progress along a curve for a time fraction `t`. Outside [0, 1] the ends are returned exactly,
// so a tween always lands on its target; elastic and back leave [0, 1] in between.
double ease_value(TransitionType trans, EaseType ease, double t);

// Whether `from` and `to` can be blended: numbers (int and real mix), Vector2, Rect2, Color.
bool can_interpolate(const Value& from, const Value& to);
// Blends componentwise by `weight` (which may overshoot). Two ints give an int, truncated toward
// zero; an int with a real gives a real. Values that cannot be blended give `from` below a
// weight of 1 and `to` from there.
Value interpolate_value(const Value& from, const Value& to, double weight);

} // namespace eng
