#pragma once

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/core/vector2.hpp"

namespace eng {

// Axis-aligned box from `position` (top-left with y down) spanning `size`. Queries assume a
// non-negative size; call abs() first on rects built from dragged or mirrored coordinates.
struct Rect2 {
    Vector2 position;
    Vector2 size;

    constexpr Rect2() = default;
    constexpr Rect2(const Vector2& pos, const Vector2& sz) : position(pos), size(sz) {}
    constexpr Rect2(double px, double py, double width, double height) : position(px, py), size(width, height) {}

    constexpr Vector2 end() const { return position + size; }
    constexpr Vector2 get_center() const { return position + size * 0.5; }
    constexpr double get_area() const { return size.x * size.y; }
    constexpr bool has_no_area() const { return size.x <= 0.0 || size.y <= 0.0; }

    // Start edges are inside and end edges are not, so rects tiling a grid never share a point.
    constexpr bool has_point(const Vector2& p) const {
        Vector2 e = end();
        return p.x >= position.x && p.y >= position.y && p.x < e.x && p.y < e.y;
    }

    // Without borders, rects that only touch along an edge do not intersect.
    constexpr bool intersects(const Rect2& o, bool include_borders = false) const {
        Vector2 e = end();
        Vector2 oe = o.end();
        if (include_borders) {
            return position.x <= oe.x && o.position.x <= e.x && position.y <= oe.y && o.position.y <= e.y;
        }
        return position.x < oe.x && o.position.x < e.x && position.y < oe.y && o.position.y < e.y;
    }

    constexpr bool encloses(const Rect2& o) const {
        Vector2 e = end();
        Vector2 oe = o.end();
        return o.position.x >= position.x && o.position.y >= position.y && oe.x <= e.x && oe.y <= e.y;
    }

    // The overlap, or an empty Rect2() when the rects do not intersect (touching is not overlap).
    constexpr Rect2 intersection(const Rect2& o) const {
        if (!intersects(o)) return {};
        Vector2 p(std::max(position.x, o.position.x), std::max(position.y, o.position.y));
        Vector2 e(std::min(end().x, o.end().x), std::min(end().y, o.end().y));
        return {p, e - p};
    }
    constexpr Rect2 clip(const Rect2& o) const { return intersection(o); }

    // Smallest rect covering both.
    constexpr Rect2 merge(const Rect2& o) const {
        Vector2 p(std::min(position.x, o.position.x), std::min(position.y, o.position.y));
        Vector2 e(std::max(end().x, o.end().x), std::max(end().y, o.end().y));
        return {p, e - p};
    }

    // Grows to reach `point`. The point lands on the border, which has_point treats as outside
    // when it is on an end edge.
    constexpr Rect2 expand(const Vector2& point) const {
        Vector2 p(std::min(position.x, point.x), std::min(position.y, point.y));
        Vector2 e(std::max(end().x, point.x), std::max(end().y, point.y));
        return {p, e - p};
    }

    // Moves every edge outward by `by`; negative shrinks.
    constexpr Rect2 grow(double by) const { return grow_individual(by, by, by, by); }
    constexpr Rect2 grow_individual(double left, double top, double right, double bottom) const {
        return {{position.x - left, position.y - top}, {size.x + left + right, size.y + top + bottom}};
    }

    // Same area with a non-negative size.
    Rect2 abs() const {
        return {{position.x + std::min(size.x, 0.0), position.y + std::min(size.y, 0.0)}, size.abs()};
    }

    constexpr bool operator==(const Rect2&) const = default;
    bool is_equal_approx(const Rect2& o) const {
        return position.is_equal_approx(o.position) && size.is_equal_approx(o.size);
    }
};

inline std::ostream& operator<<(std::ostream& out, const Rect2& r) {
    return out << "Rect2(" << r.position << ", " << r.size << ')';
}

} // namespace eng
