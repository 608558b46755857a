#pragma once

#include <cmath>
#include <ostream>

#include "engine/core/math_funcs.hpp"

namespace eng {

// Right-handed, y up: x goes right, -z is forward (what a node with no rotation faces). A
// positive turn about y turns forward towards -x, to the left seen from above.
struct Vector3 {
    double x = 0;
    double y = 0;
    double z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}

    static const Vector3 ZERO;
    static const Vector3 ONE;
    static const Vector3 UP;
    static const Vector3 FORWARD;
    static const Vector3 RIGHT;

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(const Vector3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr Vector3 operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(double s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    constexpr Vector3& operator*=(double s) { return *this = *this * s; }
    // Exact; use is_equal_approx for anything that went through arithmetic.
    constexpr bool operator==(const Vector3&) const = default;

    double length() const { return std::hypot(x, y, z); }
    constexpr double length_squared() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        double l = length();
        if (l == 0.0) return {};
        return {x / l, y / l, z / l};
    }
    bool is_equal_approx(const Vector3& o) const {
        return eng::is_equal_approx(x, o.x) && eng::is_equal_approx(y, o.y) && eng::is_equal_approx(z, o.z);
    }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    constexpr double dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vector3 cross(const Vector3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double distance_to(const Vector3& to) const { return (to - *this).length(); }
    Vector3 direction_to(const Vector3& to) const { return (to - *this).normalized(); }
    Vector3 lerp(const Vector3& to, double weight) const {
        return {eng::lerp(x, to.x, weight), eng::lerp(y, to.y, weight), eng::lerp(z, to.z, weight)};
    }
    // Turned about the vertical axis: a quarter turn takes FORWARD to -RIGHT.
    Vector3 rotated_y(double radians) const {
        double c = std::cos(radians), s = std::sin(radians);
        return {x * c + z * s, y, z * c - x * s};
    }
    // n must be unit length: drops the part along n (walking along a wall).
    constexpr Vector3 slide(const Vector3& n) const { return *this - n * dot(n); }
};

inline constexpr Vector3 Vector3::ZERO{0, 0, 0};
inline constexpr Vector3 Vector3::ONE{1, 1, 1};
inline constexpr Vector3 Vector3::UP{0, 1, 0};
inline constexpr Vector3 Vector3::FORWARD{0, 0, -1};
inline constexpr Vector3 Vector3::RIGHT{1, 0, 0};

constexpr Vector3 operator*(double s, const Vector3& v) { return v * s; }

inline std::ostream& operator<<(std::ostream& out, const Vector3& v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

} // namespace eng
