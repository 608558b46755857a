#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace eng {

inline constexpr double PI = 3.14159265358979323846264338327950288;
inline constexpr double TAU = 2.0 * PI;
inline constexpr double INF = std::numeric_limits<double>::infinity();
// Tolerance shared by every *_approx helper, so vectors, rects and colours agree with scalars.
inline constexpr double CMP_EPSILON = 1e-5;

constexpr double deg2rad(double degrees) { return degrees * (PI / 180.0); }
constexpr double rad2deg(double radians) { return radians * (180.0 / PI); }

// std::lerp: exact at both ends and monotonic, which a + (b - a) * t is not.
inline double lerp(double from, double to, double weight) { return std::lerp(from, to, weight); }

// An empty range has no meaningful position inside it; 0 keeps callers away from NaN.
inline double inverse_lerp(double from, double to, double value) {
    if (from == to) return 0.0;
    return (value - from) / (to - from);
}

inline double range_lerp(double value, double istart, double istop, double ostart, double ostop) {
    return lerp(ostart, ostop, inverse_lerp(istart, istop, value));
}
inline double remap(double value, double istart, double istop, double ostart, double ostop) {
    return range_lerp(value, istart, istop, ostart, ostop);
}

// T comes from the value only, so clamp(x, 0, 1) works for a double x. Unlike std::clamp a
// reversed range is not undefined: the lower bound wins.
template <class T>
constexpr T clamp(T value, std::type_identity_t<T> min, std::type_identity_t<T> max) {
    if (value > max) value = max;
    if (value < min) value = min;
    return value;
}

// A real's whole part toward zero, saturating at the ends of int64 (NaN gives 0): a plain cast
// of a value outside them is undefined.
inline int64_t truncate_to_int(double d) {
    constexpr double TWO_TO_63 = 9223372036854775808.0;
    if (std::isnan(d)) return 0;
    if (d >= TWO_TO_63) return std::numeric_limits<int64_t>::max();
    if (d <= -TWO_TO_63) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

// NaN counts as 0 so it cannot pick a direction.
constexpr double sign(double x) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); }

constexpr double move_toward(double from, double to, double delta) {
    double diff = to - from;
    double dist = diff < 0.0 ? -diff : diff;
    if (dist <= delta) return to;
    return from + sign(diff) * delta;
}

// Result has the sign of the divisor (never of x). A zero divisor gives 0 rather than NaN so a
// bad config value cannot poison a position.
inline double fposmod(double x, double y) {
    if (y == 0.0) return 0.0;
    double r = std::fmod(x, y);
    if ((r < 0.0 && y > 0.0) || (r > 0.0 && y < 0.0)) r += y;
    // A tiny negative remainder plus y can round to exactly y.
    if (r == y) r = 0.0;
    return r;
}

inline int64_t posmod(int64_t x, int64_t y) {
    if (y == 0 || y == -1) return 0; // -1 also dodges INT64_MIN % -1
    int64_t r = x % y;
    if ((r < 0 && y > 0) || (r > 0 && y < 0)) r += y;
    return r;
}

// Wraps into [min, max); an empty range collapses to min.
inline double wrapf(double value, double min, double max) {
    double range = max - min;
    if (range == 0.0) return min;
    return min + fposmod(value - min, range);
}

inline int64_t wrapi(int64_t value, int64_t min, int64_t max) {
    int64_t range = max - min;
    if (range == 0) return min;
    return min + posmod(value - min, range);
}

// Rounds to the nearest multiple of step; a zero step leaves the value alone.
inline double snapped(double value, double step) {
    if (step == 0.0) return value;
    return std::floor(value / step + 0.5) * step;
}
inline double stepify(double value, double step) { return snapped(value, step); }

inline bool is_equal_approx(double a, double b, double tolerance) {
    if (a == b) return true; // infinities of the same sign
    return std::abs(a - b) < tolerance;
}

// Relative for large magnitudes, absolute near zero.
inline bool is_equal_approx(double a, double b) {
    if (a == b) return true;
    double tolerance = CMP_EPSILON * std::abs(a);
    if (tolerance < CMP_EPSILON) tolerance = CMP_EPSILON;
    return std::abs(a - b) < tolerance;
}

inline bool is_zero_approx(double x) { return std::abs(x) < CMP_EPSILON; }

// Shortest signed turn from `from` to `to`, in [-PI, PI).
inline double angle_difference(double from, double to) { return fposmod(to - from + PI, TAU) - PI; }

// Takes the short way round, so 170 -> -170 degrees passes through 180 rather than 0. The result
// is not wrapped.
inline double lerp_angle(double from, double to, double weight) {
    return from + angle_difference(from, to) * weight;
}

// Equal edges make it a hard step at the edge instead of a division by zero.
inline double smoothstep(double from, double to, double x) {
    if (from == to) return x < from ? 0.0 : 1.0;
    double t = clamp((x - from) / (to - from), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// x is clamped to [0, 1]. curve > 1 eases in, 0 < curve < 1 eases out, 1 is linear,
// curve < 0 eases in-out with |curve| as the exponent, 0 is constant 0.
inline double ease(double x, double curve) {
    x = clamp(x, 0.0, 1.0);
    if (curve > 0.0) {
        if (curve < 1.0) return 1.0 - std::pow(1.0 - x, 1.0 / curve);
        return std::pow(x, curve);
    }
    if (curve < 0.0) {
        double e = -curve;
        if (x < 0.5) return std::pow(x * 2.0, e) * 0.5;
        return (1.0 - std::pow(1.0 - (x - 0.5) * 2.0, e)) * 0.5 + 0.5;
    }
    return 0.0;
}

inline double db2linear(double db) { return std::pow(10.0, db / 20.0); }

// Silence is -inf dB and a negative amplitude is NaN; use linear2db_safe for anything shown to
// the player or fed to a mixer.
inline double linear2db(double linear) { return 20.0 * std::log10(linear); }

// Floors at -80 dB, which the mixer treats as silent.
inline double linear2db_safe(double linear) {
    constexpr double floor_db = -80.0;
    if (!(linear > 0.0)) return floor_db;
    double db = linear2db(linear);
    return db < floor_db ? floor_db : db;
}

// Smallest power of two >= x. 0 for x <= 0, and for x above 2^62 where the answer would not fit.
inline int64_t nearest_po2(int64_t x) {
    if (x <= 0 || x > (int64_t(1) << 62)) return 0;
    return int64_t(std::bit_ceil(uint64_t(x)));
}

// Decimal digits a step needs to show exactly: 0.25 -> 2, 5 -> 0. Steps that never terminate
// (1/3) stop at the precision a double can honestly claim.
inline int step_decimals(double step) {
    constexpr int max_decimals = 10;
    double frac = std::abs(step);
    frac -= std::floor(frac);
    if (frac == 0.0 || !std::isfinite(frac)) return 0;
    double scaled = frac;
    for (int d = 0; d < max_decimals; ++d) {
        if (std::abs(scaled - std::round(scaled)) <= scaled * 1e-9) return d;
        scaled *= 10.0;
    }
    return max_decimals;
}

} // namespace eng
