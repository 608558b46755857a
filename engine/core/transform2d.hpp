#pragma once

#include <cmath>
#include <ostream>

#include "engine/core/math_funcs.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"

namespace eng {

// 2D affine transform: basis columns x and y, then origin. A point p maps to
// x * p.x + y * p.y + origin.
struct Transform2D {
    Vector2 x{1, 0};
    Vector2 y{0, 1};
    Vector2 origin;

    static const Transform2D IDENTITY;
    static const Transform2D FLIP_X;
    static const Transform2D FLIP_Y;

    constexpr Transform2D() = default;
    constexpr Transform2D(const Vector2& bx, const Vector2& by, const Vector2& org) : x(bx), y(by), origin(org) {}
    constexpr Transform2D(double xx, double xy, double yx, double yy, double ox, double oy)
        : x(xx, xy), y(yx, yy), origin(ox, oy) {}
    Transform2D(double rotation, const Vector2& position)
        : x(std::cos(rotation), std::sin(rotation)), y(-std::sin(rotation), std::cos(rotation)), origin(position) {}

    // Scale first, then rotate, then move: the order a node's position/rotation/scale apply in.
    static Transform2D from_parts(const Vector2& position, double rotation, const Vector2& scale) {
        Transform2D t(rotation, position);
        t.x *= scale.x;
        t.y *= scale.y;
        return t;
    }

    constexpr double determinant() const { return x.x * y.y - x.y * y.x; }

    constexpr Vector2 basis_xform(const Vector2& v) const { return x * v.x + y * v.y; }
    constexpr Vector2 xform(const Vector2& v) const { return basis_xform(v) + origin; }

    // (a * b).xform(p) == a.xform(b.xform(p)): parent * child gives the child's global transform.
    constexpr Transform2D operator*(const Transform2D& b) const {
        return {basis_xform(b.x), basis_xform(b.y), xform(b.origin)};
    }
    constexpr Transform2D& operator*=(const Transform2D& b) { return *this = *this * b; }
    constexpr Vector2 operator*(const Vector2& v) const { return xform(v); }
    // The box around the rect's four corners once moved (the rect itself without turning).
    constexpr Rect2 xform(const Rect2& r) const {
        Rect2 out(xform(r.position), Vector2());
        out = out.expand(xform(Vector2(r.end().x, r.position.y)));
        out = out.expand(xform(r.end()));
        return out.expand(xform(Vector2(r.position.x, r.end().y)));
    }

    // Full inverse, valid with scale and skew. A collapsed basis (zero determinant) has none;
    // it inverts to the identity so a zero-scaled node cannot spread NaN through its children.
    constexpr Transform2D affine_inverse() const {
        double det = determinant();
        if (det == 0.0) return {};
        double inv = 1.0 / det;
        Transform2D r({y.y * inv, -x.y * inv}, {-y.x * inv, x.x * inv}, {});
        r.origin = -r.basis_xform(origin);
        return r;
    }
    constexpr Vector2 basis_xform_inv(const Vector2& v) const { return affine_inverse().basis_xform(v); }
    constexpr Vector2 xform_inv(const Vector2& v) const { return affine_inverse().xform(v); }

    // A mirrored basis reports a negative x scale and the rotation that goes with it, so
    // from_parts(get_origin(), get_rotation(), get_scale()) rebuilds the transform.
    double get_rotation() const {
        if (determinant() < 0.0) return std::atan2(-x.y, -x.x);
        return std::atan2(x.y, x.x);
    }
    Vector2 get_scale() const {
        double sx = x.length();
        return {determinant() < 0.0 ? -sx : sx, y.length()};
    }
    constexpr Vector2 get_origin() const { return origin; }
    constexpr void set_origin(const Vector2& o) { origin = o; }

    // These apply in the parent's space (the origin moves too); the _local forms apply in this
    // transform's own space.
    Transform2D rotated(double radians) const { return Transform2D(radians, {}) * *this; }
    Transform2D rotated_local(double radians) const { return *this * Transform2D(radians, {}); }
    constexpr Transform2D scaled(const Vector2& s) const { return {x * s, y * s, origin * s}; }
    constexpr Transform2D scaled_local(const Vector2& s) const { return {x * s.x, y * s.y, origin}; }
    constexpr Transform2D translated(const Vector2& offset) const { return {x, y, origin + offset}; }
    constexpr Transform2D translated_local(const Vector2& offset) const {
        return {x, y, origin + basis_xform(offset)};
    }

    constexpr bool operator==(const Transform2D&) const = default;
    bool is_equal_approx(const Transform2D& o) const {
        return x.is_equal_approx(o.x) && y.is_equal_approx(o.y) && origin.is_equal_approx(o.origin);
    }
};

inline constexpr Transform2D Transform2D::IDENTITY{};
inline constexpr Transform2D Transform2D::FLIP_X{-1, 0, 0, 1, 0, 0};
inline constexpr Transform2D Transform2D::FLIP_Y{1, 0, 0, -1, 0, 0};

inline std::ostream& operator<<(std::ostream& out, const Transform2D& t) {
    return out << "Transform2D(x: " << t.x << ", y: " << t.y << ", origin: " << t.origin << ')';
}

} // namespace eng
