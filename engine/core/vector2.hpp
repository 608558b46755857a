#pragma once

#include <cmath>
#include <ostream>

#include "engine/core/math_funcs.hpp"

namespace eng {

// Screen space: x grows right, y grows down, so a positive rotation turns clockwise on screen.
struct Vector2 {
    double x = 0;
    double y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(double vx, double vy) : x(vx), y(vy) {}

    static const Vector2 ZERO;
    static const Vector2 ONE;
    static const Vector2 UP;
    static const Vector2 DOWN;
    static const Vector2 LEFT;
    static const Vector2 RIGHT;

    static Vector2 from_angle(double radians) { return {std::cos(radians), std::sin(radians)}; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(const Vector2& o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2 operator*(double s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(double s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    constexpr Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    constexpr Vector2& operator*=(const Vector2& o) { return *this = *this * o; }
    constexpr Vector2& operator/=(const Vector2& o) { return *this = *this / o; }
    constexpr Vector2& operator*=(double s) { return *this = *this * s; }
    constexpr Vector2& operator/=(double s) { return *this = *this / s; }
    // Exact; use is_equal_approx for anything that went through arithmetic.
    constexpr bool operator==(const Vector2&) const = default;

    // hypot keeps tiny and huge vectors from under/overflowing on the way to the length. Along an
    // axis it is the other coordinate's size exactly, so those (most bases) skip its cost.
    double length() const {
        if (y == 0.0) return std::abs(x);
        if (x == 0.0) return std::abs(y);
        return std::hypot(x, y);
    }
    constexpr double length_squared() const { return x * x + y * y; }
    Vector2 normalized() const {
        double l = length();
        if (l == 0.0) return {};
        return {x / l, y / l};
    }
    bool is_normalized() const { return eng::is_equal_approx(length_squared(), 1.0, CMP_EPSILON); }
    bool is_zero_approx() const { return eng::is_zero_approx(x) && eng::is_zero_approx(y); }
    bool is_equal_approx(const Vector2& o) const {
        return eng::is_equal_approx(x, o.x) && eng::is_equal_approx(y, o.y);
    }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }

    double angle() const { return std::atan2(y, x); }
    // Signed turn from this direction to `to`'s.
    double angle_to(const Vector2& to) const { return std::atan2(cross(to), dot(to)); }
    // Direction of the line from this point to `point`.
    double angle_to_point(const Vector2& point) const { return (point - *this).angle(); }
    Vector2 rotated(double radians) const {
        double c = std::cos(radians);
        double s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // Quarter turn counter-clockwise on screen: RIGHT.tangent() == UP.
    constexpr Vector2 tangent() const { return {y, -x}; }

    constexpr double dot(const Vector2& o) const { return x * o.x + y * o.y; }
    constexpr double cross(const Vector2& o) const { return x * o.y - y * o.x; }
    double distance_to(const Vector2& to) const { return (to - *this).length(); }
    constexpr double distance_squared_to(const Vector2& to) const { return (to - *this).length_squared(); }
    Vector2 direction_to(const Vector2& to) const { return (to - *this).normalized(); }

    Vector2 lerp(const Vector2& to, double weight) const {
        return {eng::lerp(x, to.x, weight), eng::lerp(y, to.y, weight)};
    }
    // Lands on `to` exactly once within reach, so movement code can compare with ==.
    Vector2 move_toward(const Vector2& to, double delta) const {
        Vector2 diff = to - *this;
        double len = diff.length();
        if (len <= delta || len == 0.0) return to;
        return *this + diff * (delta / len);
    }
    // A negative limit is treated as zero rather than flipping the vector.
    Vector2 limit_length(double max_length = 1.0) const {
        if (max_length < 0.0) max_length = 0.0;
        double len = length();
        if (len > max_length && len > 0.0) return *this * (max_length / len);
        return *this;
    }
    Vector2 clamped(double max_length) const { return limit_length(max_length); }

    // n must be unit length. slide() drops the part of the vector along n (walking along a
    // floor); bounce() flips it (a ball off the floor); reflect() is bounce() negated, i.e. the
    // mirror image across the line running along n: 2 * n * dot(n) - v.
    constexpr Vector2 slide(const Vector2& n) const { return *this - n * dot(n); }
    constexpr Vector2 bounce(const Vector2& n) const { return *this - n * (2.0 * dot(n)); }
    constexpr Vector2 reflect(const Vector2& n) const { return n * (2.0 * dot(n)) - *this; }
    // Projection onto b; projecting onto a zero vector gives zero instead of NaN.
    constexpr Vector2 project(const Vector2& b) const {
        double l2 = b.length_squared();
        if (l2 == 0.0) return {};
        return b * (dot(b) / l2);
    }

    Vector2 abs() const { return {std::abs(x), std::abs(y)}; }
    constexpr Vector2 sign() const { return {eng::sign(x), eng::sign(y)}; }
    Vector2 floor() const { return {std::floor(x), std::floor(y)}; }
    Vector2 ceil() const { return {std::ceil(x), std::ceil(y)}; }
    // Halves round away from zero.
    Vector2 round() const { return {std::round(x), std::round(y)}; }
    Vector2 snapped(const Vector2& step) const { return {eng::snapped(x, step.x), eng::snapped(y, step.y)}; }
    Vector2 snapped(double step) const { return snapped(Vector2(step, step)); }
};

inline constexpr Vector2 Vector2::ZERO{0, 0};
inline constexpr Vector2 Vector2::ONE{1, 1};
inline constexpr Vector2 Vector2::UP{0, -1};
inline constexpr Vector2 Vector2::DOWN{0, 1};
inline constexpr Vector2 Vector2::LEFT{-1, 0};
inline constexpr Vector2 Vector2::RIGHT{1, 0};

constexpr Vector2 operator*(double s, const Vector2& v) { return v * s; }

inline std::ostream& operator<<(std::ostream& out, const Vector2& v) {
    return out << '(' << v.x << ", " << v.y << ')';
}

} // namespace eng
