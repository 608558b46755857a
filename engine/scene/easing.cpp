/*
 * Computes progress along a tween's curve and blends values by such a weight. ease_value settles
 * the ends first, then builds each easing from one ease-in formula per curve: ease-out is its
 * mirror, and the two-sided easings join two half-size copies at t = 0.5. In-out back and in-out
 * elastic have formulas of their own. interpolate_value then blends by type, for pairs that
 * can_interpolate accepts.
 */
#include "engine/scene/easing.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/math_funcs.hpp"

namespace eng {

namespace {

double power_in(double t, int p) {
    double r = 1.0;
    for (int i = 0; i < p; ++i) r *= t;
    return r;
}

// Each curve is written once as its ease-in; the other three easings are built from it.
double curve_in(TransitionType trans, double t) {
    switch (trans) {
    case TRANS_LINEAR: return t;
    case TRANS_SINE: return 1.0 - std::cos(t * PI * 0.5);
    case TRANS_QUAD: return power_in(t, 2);
    case TRANS_CUBIC: return power_in(t, 3);
    case TRANS_QUART: return power_in(t, 4);
    case TRANS_QUINT: return power_in(t, 5);
    // The power at 0 is 2^-10, about 0.001, so the start is pinned to 0. EASE_OUT_IN relies on
    // this at t = 0.5, where its second half starts.
    case TRANS_EXPO: return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * t - 10.0);
    case TRANS_CIRC: return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
    case TRANS_ELASTIC: {
        if (t <= 0.0 || t >= 1.0) return t <= 0.0 ? 0.0 : 1.0;
        constexpr double period = TAU / 3.0;
        return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((10.0 * t - 10.75) * period);
    }
    case TRANS_BOUNCE: {
        // Bounce is defined by its landing side: in is the mirror of out.
        double u = 1.0 - t;
        // The arcs share one steepness; each branch shifts u to its arc's lowest point and adds
        // that point's height. For t = 0.5, u = 0.5 lands in the second arc: it shifts to about
        // -0.045, out is 0.765625 and the result 0.234375.
        constexpr double n = 7.5625, d = 2.75;
        double out;
        if (u < 1.0 / d) out = n * u * u;
        else if (u < 2.0 / d) {
            u -= 1.5 / d;
            out = n * u * u + 0.75;
        } else if (u < 2.5 / d) {
            u -= 2.25 / d;
            out = n * u * u + 0.9375;
        } else {
            u -= 2.625 / d;
            out = n * u * u + 0.984375;
        }
        return 1.0 - out;
    }
    // Below zero until t passes about 0.63, which is the pull back: t = 0.5 gives about -0.088.
    case TRANS_BACK: return t * t * ((BACK_OVERSHOOT + 1.0) * t - BACK_OVERSHOOT);
    case TRANS_COUNT: break;
    }
    return t;
}

// Runs the ease-in backwards and upside down: quad at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
double curve_out(TransitionType trans, double t) { return 1.0 - curve_in(trans, 1.0 - t); }

} // namespace

double ease_value(TransitionType trans, EaseType ease, double t) {
    if (!(t > 0.0)) return 0.0; // NaN too
    if (t >= 1.0) return 1.0;
    switch (ease) {
    case EASE_IN: return curve_in(trans, t);
    case EASE_OUT: return curve_out(trans, t);
    case EASE_IN_OUT:
        if (trans == TRANS_BACK) {
            // The in-out back curve uses a larger overshoot so each half overshoots like the
            // one-sided curves do.
            constexpr double s = BACK_OVERSHOOT * 1.525;
            double u = 2.0 * t;
            if (u < 1.0) return 0.5 * (u * u * ((s + 1.0) * u - s));
            u -= 2.0;
            return 0.5 * (u * u * ((s + 1.0) * u + s) + 2.0);
        }
        if (trans == TRANS_ELASTIC) {
            // A longer period than the one-sided curves, or the two halves read as a shiver.
            constexpr double period = TAU / 4.5;
            double w = std::sin((20.0 * t - 11.125) * period);
            if (t < 0.5) return -0.5 * std::pow(2.0, 20.0 * t - 10.0) * w;
            return 0.5 * std::pow(2.0, 10.0 - 20.0 * t) * w + 1.0;
        }
        // Each half runs a whole curve at double speed and half height: quad gives 0.125 at t =
        // 0.25 and 0.875 at 0.75.
        if (t < 0.5) return 0.5 * curve_in(trans, 2.0 * t);
        return 0.5 + 0.5 * curve_out(trans, 2.0 * t - 1.0);
    case EASE_OUT_IN:
        if (t < 0.5) return 0.5 * curve_out(trans, 2.0 * t);
        return 0.5 + 0.5 * curve_in(trans, 2.0 * t - 1.0);
    case EASE_COUNT: break;
    }
    return t;
}

bool can_interpolate(const Value& from, const Value& to) {
    // Tested before the types are compared, so an int and a real still blend.
    if (from.is_num() && to.is_num()) return true;
    if (from.type() != to.type()) return false;
    switch (from.type()) {
    case ValueType::VECTOR2:
    case ValueType::VECTOR3:
    case ValueType::RECT2:
    case ValueType::COLOR: return true;
    default: return false;
    }
}

Value interpolate_value(const Value& from, const Value& to, double weight) {
    if (!can_interpolate(from, to)) return weight < 1.0 ? from : to;
    if (from.type() == ValueType::INT && to.type() == ValueType::INT) {
        double a = double(from.to_int()), b = double(to.to_int());
        // Truncation holds the target back until the weight reaches 1: from 0 to 10, a weight of
        // 0.99 gives 9.
        return int64_t(std::trunc(a + (b - a) * weight));
    }
    if (from.is_num()) return lerp(from.to_real(), to.to_real(), weight);
    switch (from.type()) {
    case ValueType::VECTOR2: return from.to_vector2().lerp(to.to_vector2(), weight);
    case ValueType::VECTOR3: return from.to_vector3().lerp(to.to_vector3(), weight);
    case ValueType::RECT2: {
        Rect2 a = from.to_rect2(), b = to.to_rect2();
        return Rect2(a.position.lerp(b.position, weight), a.size.lerp(b.size, weight));
    }
    case ValueType::COLOR: return from.to_color().lerp(to.to_color(), weight);
    default: return from;
    }
}

} // namespace eng
