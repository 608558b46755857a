#pragma once

#include <cmath>
#include <ostream>

#include "engine/core/vector3.hpp"

namespace eng {

// A 3 x 3 linear map given by its columns: v maps to x * v.x + y * v.y + z * v.z.
struct Basis {
    Vector3 x{1, 0, 0};
    Vector3 y{0, 1, 0};
    Vector3 z{0, 0, 1};

    constexpr Basis() = default;
    constexpr Basis(const Vector3& bx, const Vector3& by, const Vector3& bz) : x(bx), y(by), z(bz) {}

    // A turn about the vertical axis (see Vector3 for the direction).
    static Basis from_rotation_y(double radians) {
        double c = std::cos(radians), s = std::sin(radians);
        return {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
    }
    // Euler angles in radians, applied about z, then x, then y (yaw last): the order in which
    // a heading, a pitch and a roll read naturally.
    static Basis from_euler(const Vector3& e) {
        double cx = std::cos(e.x), sx = std::sin(e.x);
        double cz = std::cos(e.z), sz = std::sin(e.z);
        Basis rx{{1, 0, 0}, {0, cx, sx}, {0, -sx, cx}};
        Basis rz{{cz, sz, 0}, {-sz, cz, 0}, {0, 0, 1}};
        return from_rotation_y(e.y) * rx * rz;
    }
    // The angles from_euler takes, for a basis that is a pure rotation. Pitched straight up or
    // down the roll folds into the yaw.
    Vector3 get_euler() const {
        double sin_pitch = -z.y;
        if (sin_pitch >= 1.0 - 1e-12) return {PI / 2, std::atan2(-x.z, x.x), 0};
        if (sin_pitch <= -1.0 + 1e-12) return {-PI / 2, std::atan2(-x.z, x.x), 0};
        return {std::asin(sin_pitch), std::atan2(z.x, z.z), std::atan2(x.y, y.y)};
    }

    constexpr Vector3 xform(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr Basis operator*(const Basis& b) const { return {xform(b.x), xform(b.y), xform(b.z)}; }
    constexpr Vector3 operator*(const Vector3& v) const { return xform(v); }
    constexpr Basis scaled_local(const Vector3& s) const { return {x * s.x, y * s.y, z * s.z}; }
    constexpr double determinant() const { return x.dot(y.cross(z)); }
    // The inverse of a collapsed basis (zero determinant) is the identity, so a zero-scaled
    // node cannot spread NaN through its children.
    constexpr Basis inverse() const {
        double det = determinant();
        if (det == 0.0) return {};
        double inv = 1.0 / det;
        Vector3 r0 = y.cross(z) * inv, r1 = z.cross(x) * inv, r2 = x.cross(y) * inv; // rows of the inverse
        return {{r0.x, r1.x, r2.x}, {r0.y, r1.y, r2.y}, {r0.z, r1.z, r2.z}};
    }
    // Column lengths; a mirrored basis reports a negative x scale.
    Vector3 get_scale() const {
        double sx = x.length();
        return {determinant() < 0.0 ? -sx : sx, y.length(), z.length()};
    }

    constexpr bool operator==(const Basis&) const = default;
    bool is_equal_approx(const Basis& o) const {
        return x.is_equal_approx(o.x) && y.is_equal_approx(o.y) && z.is_equal_approx(o.z);
    }
};

// A basis and an origin: a point p maps to basis * p + origin.
struct Transform3D {
    Basis basis;
    Vector3 origin;

    constexpr Transform3D() = default;
    constexpr Transform3D(const Basis& b, const Vector3& o) : basis(b), origin(o) {}

    // Scale first, then rotate, then move: the order a node's parts apply in.
    static Transform3D from_parts(const Vector3& translation, const Vector3& rotation, const Vector3& scale) {
        return {Basis::from_euler(rotation).scaled_local(scale), translation};
    }

    constexpr Vector3 xform(const Vector3& p) const { return basis.xform(p) + origin; }
    constexpr Vector3 basis_xform(const Vector3& v) const { return basis.xform(v); }
    // (a * b).xform(p) == a.xform(b.xform(p)): parent * child gives the child's global transform.
    constexpr Transform3D operator*(const Transform3D& b) const { return {basis * b.basis, xform(b.origin)}; }
    constexpr Vector3 operator*(const Vector3& p) const { return xform(p); }
    constexpr Transform3D affine_inverse() const {
        Basis inv = basis.inverse();
        return {inv, -inv.xform(origin)};
    }
    constexpr Vector3 xform_inv(const Vector3& p) const { return affine_inverse().xform(p); }

    constexpr bool operator==(const Transform3D&) const = default;
    bool is_equal_approx(const Transform3D& o) const {
        return basis.is_equal_approx(o.basis) && origin.is_equal_approx(o.origin);
    }
};

inline std::ostream& operator<<(std::ostream& out, const Transform3D& t) {
    return out << "Transform3D(x: " << t.basis.x << ", y: " << t.basis.y << ", z: " << t.basis.z
               << ", origin: " << t.origin << ')';
}

} // namespace eng
