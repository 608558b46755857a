#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/point_list.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/core/vector2.hpp"

namespace eng {

// Every shape reduces to a convex core (one point, a segment or a convex polygon) grown by a
// radius: a circle is a point with a radius, a capsule a segment with one. The collision code
// only ever sees cores, so each new shape costs one function here and nothing there.
struct ShapeCore {
    std::vector<Vector2> points; // convex, in order around the outline; 1 to n points
    double radius = 0.0;
};

// A collision shape in its own local space, shared like any resource: several CollisionShape2D
// nodes (and every tile using it) may hold the same one. Changing a property bumps the version,
// which tells the physics space to rebuild what it derived from the shape, and emits "changed".
class Shape2D : public Resource {
    ENG_CLASS(Shape2D, Resource)
public:
    static void bind_members(ClassBinder<Shape2D>& b);

    // The local bounds of the shape, radius included.
    virtual Rect2 get_rect() const = 0;
    const ShapeCore& get_core() const { return _core; }
    // Unique across every shape and every change, so a swapped shape never looks unchanged.
    uint64_t get_version() const { return _version; }
    // The newest version of any shape: while it stays the same, no shape anywhere has changed.
    static uint64_t get_latest_version();

protected:
    Shape2D();
    // Call after every property change: rebuilds the core and tells whoever listens.
    void _shape_changed();
    virtual void _build_core(ShapeCore& core) const = 0;

private:
    ShapeCore _core;
    uint64_t _version = 0;
};

// A box centred on the origin, `extents` being half its width and height.
class RectangleShape2D : public Shape2D {
    ENG_CLASS(RectangleShape2D, Shape2D)
public:
    RectangleShape2D();
    static void bind_members(ClassBinder<RectangleShape2D>& b);

    Vector2 get_extents() const { return _extents; }
    void set_extents(Vector2 extents);
    // The full width and height: twice the extents.
    Vector2 get_size() const { return _extents * 2.0; }
    void set_size(Vector2 size) { set_extents(size * 0.5); }

    Rect2 get_rect() const override { return {-_extents, _extents * 2.0}; }

protected:
    void _build_core(ShapeCore& core) const override;

private:
    Vector2 _extents{10, 10};
};

class CircleShape2D : public Shape2D {
    ENG_CLASS(CircleShape2D, Shape2D)
public:
    CircleShape2D();
    static void bind_members(ClassBinder<CircleShape2D>& b);

    double get_radius() const { return _radius; }
    void set_radius(double radius);

    Rect2 get_rect() const override { return {-_radius, -_radius, _radius * 2.0, _radius * 2.0}; }

protected:
    void _build_core(ShapeCore& core) const override;

private:
    double _radius = 10.0;
};

// Upright: `height` is the distance between the centres of the two round ends, so the whole
// capsule is height + 2 * radius tall.
class CapsuleShape2D : public Shape2D {
    ENG_CLASS(CapsuleShape2D, Shape2D)
public:
    CapsuleShape2D();
    static void bind_members(ClassBinder<CapsuleShape2D>& b);

    double get_radius() const { return _radius; }
    void set_radius(double radius);
    double get_height() const { return _height; }
    void set_height(double height);

    Rect2 get_rect() const override {
        return {-_radius, -_height * 0.5 - _radius, _radius * 2.0, _height + _radius * 2.0};
    }

protected:
    void _build_core(ShapeCore& core) const override;

private:
    double _radius = 10.0;
    double _height = 20.0;
};

// A line from a to b with no thickness.
class SegmentShape2D : public Shape2D {
    ENG_CLASS(SegmentShape2D, Shape2D)
public:
    SegmentShape2D();
    static void bind_members(ClassBinder<SegmentShape2D>& b);

    Vector2 get_a() const { return _a; }
    void set_a(Vector2 a);
    Vector2 get_b() const { return _b; }
    void set_b(Vector2 b);

    Rect2 get_rect() const override { return Rect2(_a, {}).expand(_b); }

protected:
    void _build_core(ShapeCore& core) const override;

private:
    Vector2 _a;
    Vector2 _b{0, 10};
};

// A convex outline. Points that do not form a convex outline are replaced by their hull (with a
// log line), since concave outlines belong in a CollisionPolygon2D, which splits them.
class ConvexPolygonShape2D : public Shape2D {
    ENG_CLASS(ConvexPolygonShape2D, Shape2D)
public:
    ConvexPolygonShape2D();
    static void bind_members(ClassBinder<ConvexPolygonShape2D>& b);

    const std::vector<Vector2>& get_points() const { return _points; }
    void set_points(std::vector<Vector2> points);
    // Scene files write points as a list of [x, y] (or Vector2 values).
    Array get_points_array() const;
    void set_points_array(const Array& points);
    // Any cloud of points; keeps its convex hull.
    void set_point_cloud(const std::vector<Vector2>& cloud);

    Rect2 get_rect() const override;

protected:
    void _build_core(ShapeCore& core) const override;

private:
    std::vector<Vector2> _points;
};

// Geometry helpers shared with the polygon nodes.
namespace geometry {
// The convex hull in the order the cores use, with repeated and collinear points dropped.
std::vector<Vector2> convex_hull(std::vector<Vector2> points);
// True when the outline, walked in order, never turns the other way (collinear points allowed).
bool is_convex(const std::vector<Vector2>& outline);
// Twice the signed area: > 0 when the outline runs clockwise on screen (y down).
double signed_area2(const std::vector<Vector2>& outline);
// Splits a simple outline (convex or not) into triangles; an empty result means it is degenerate
// or crosses itself.
std::vector<std::vector<Vector2>> triangulate(const std::vector<Vector2>& outline);
using eng::points_from_array;
using eng::points_to_array;
} // namespace geometry

} // namespace eng
