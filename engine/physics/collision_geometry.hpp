#pragma once

#include <vector>

#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/physics/shape2d.hpp"

namespace eng::collision {

// A shape's core placed in the world: the points transformed, with their outward edge normals.
// Polygons keep a positive signed area (see geometry::signed_area2) whatever the transform's
// handedness, so the normals are always the right-hand perpendiculars of the edges.
struct WorldShape {
    std::vector<Vector2> points;
    std::vector<Vector2> normals; // polygons: one per edge i -> i+1; a segment: its normal; a point: none
    double radius = 0.0;
    Rect2 bounds;
    // An axis-aligned box (its bounds are the shape): box pairs take a short cut.
    bool box = false;

    void build(const ShapeCore& core, const Transform2D& xform);
    void translate(Vector2 offset);
    bool empty() const { return points.empty(); }
    size_t edge_count() const;
};

// How two shapes stand towards each other.
struct Contact {
    // Gap between the surfaces; negative when they overlap (minus the depth).
    double distance = 0.0;
    // Unit vector from b towards a: moving a along it by -distance separates them.
    Vector2 normal{0, -1};
    // The nearest surface points (for overlaps: a's deepest point and its place on b's surface).
    Vector2 point_a, point_b;
};

// `offset_a` moves shape a without copying it.
Contact contact(const WorldShape& a, Vector2 offset_a, const WorldShape& b);
bool overlaps(const WorldShape& a, const WorldShape& b);

struct Cast {
    bool hit = false;
    double t = 1.0; // fraction of the motion before the gap closes
    Contact contact;
};

// Sweeps a (starting at `offset_a`) along `motion` and reports the first fraction at which it
// comes within `gap` of b while moving towards it. A pair already that close only counts when
// the motion closes in on b; sliding along or leaving it is free.
Cast cast(const WorldShape& a, Vector2 offset_a, Vector2 motion, const WorldShape& b, double gap);

struct RayHit {
    double t = 0.0; // along from -> to
    Vector2 normal;
};
// Where the segment from `from` to `to` enters the shape. A segment starting inside the shape
// does not hit it.
bool intersect_ray(const WorldShape& s, Vector2 from, Vector2 to, RayHit& hit);
bool contains_point(const WorldShape& s, Vector2 p);

} // namespace eng::collision
