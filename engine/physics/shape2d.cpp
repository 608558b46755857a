/*
 * Holds the collision shapes and the polygon geometry behind them. Each concrete shape turns its
 * parameters into a ShapeCore: a few points plus a radius that rounds them. A change accepted by a
 * setter goes through _shape_changed, which rebuilds the core, takes a new version and tells
 * listeners, so cached results can be checked by version. Polygon points pass through convex_hull
 * on their way to the core, while triangulate cuts an outline into triangles without touching the
 * shape classes.
 */
#include "engine/physics/shape2d.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/log.hpp"

namespace eng {

ENG_REGISTER_CLASS(Shape2D);
ENG_REGISTER_CLASS(RectangleShape2D);
ENG_REGISTER_CLASS(CircleShape2D);
ENG_REGISTER_CLASS(CapsuleShape2D);
ENG_REGISTER_CLASS(SegmentShape2D);
ENG_REGISTER_CLASS(ConvexPolygonShape2D);

namespace {

// A function-local static is built on first use, so a shape created during static initialisation
// in another source file still finds the counter ready.
std::atomic<uint64_t>& shape_versions() {
    static std::atomic<uint64_t> counter{0};
    return counter;
}

uint64_t next_shape_version() { return ++shape_versions(); }

// NaN fails the first comparison too, so it reaches the isnan test and becomes 0, while -5 comes
// out as 5.
double non_negative(double v, const char* cls, const char* what) {
    if (v >= 0.0) return v;
    if (std::isnan(v)) {
        log_error(cat(cls, ": ", what, " is NaN; using 0"));
        return 0.0;
    }
    log_error(cat(cls, ": ", what, " ", v, " is negative; using its size"));
    return -v;
}

bool finite_point(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

// ---------------------------------------------------------------- Shape2D

void Shape2D::bind_members(ClassBinder<Shape2D>& b) {
    b.method("get_rect", &Shape2D::get_rect);
}

Shape2D::Shape2D() = default;

// One counter serves all shapes: if this number has not moved since a caller saved it, no shape
// was built or changed in between.
uint64_t Shape2D::get_latest_version() { return shape_versions().load(); }

// The signal goes last, so listeners already see the new core and version.
void Shape2D::_shape_changed() {
    _build_core(_core);
    _version = next_shape_version();
    emit_changed();
}

// ---------------------------------------------------------------- RectangleShape2D

void RectangleShape2D::bind_members(ClassBinder<RectangleShape2D>& b) {
    b.property("extents", &RectangleShape2D::get_extents, &RectangleShape2D::set_extents);
    b.property("size", &RectangleShape2D::get_size, &RectangleShape2D::set_size);
}

// Called here and not in Shape2D's constructor, because a virtual call made there would not reach
// this class's _build_core. The same holds for the other shapes.
RectangleShape2D::RectangleShape2D() { _shape_changed(); }

void RectangleShape2D::set_extents(Vector2 extents) {
    extents = {non_negative(extents.x, "RectangleShape2D", "extents.x"),
               non_negative(extents.y, "RectangleShape2D", "extents.y")};
    if (extents == _extents) return;
    _extents = extents;
    _shape_changed();
}

void RectangleShape2D::_build_core(ShapeCore& core) const {
    Vector2 e = _extents;
    // Extents are half sizes: (10, 5) gives corners from (-10, -5) to (10, 5), a 20 by 10 box, in
    // the same winding as convex_hull's output.
    core.points = {{-e.x, -e.y}, {e.x, -e.y}, {e.x, e.y}, {-e.x, e.y}};
    core.radius = 0.0;
}

// ---------------------------------------------------------------- CircleShape2D

void CircleShape2D::bind_members(ClassBinder<CircleShape2D>& b) {
    b.property("radius", &CircleShape2D::get_radius, &CircleShape2D::set_radius);
}

CircleShape2D::CircleShape2D() { _shape_changed(); }

void CircleShape2D::set_radius(double radius) {
    radius = non_negative(radius, "CircleShape2D", "radius");
    if (radius == _radius) return;
    _radius = radius;
    _shape_changed();
}

void CircleShape2D::_build_core(ShapeCore& core) const {
    core.points = {{0, 0}};
    core.radius = _radius;
}

// ---------------------------------------------------------------- CapsuleShape2D

void CapsuleShape2D::bind_members(ClassBinder<CapsuleShape2D>& b) {
    b.property("radius", &CapsuleShape2D::get_radius, &CapsuleShape2D::set_radius);
    b.property("height", &CapsuleShape2D::get_height, &CapsuleShape2D::set_height);
}

CapsuleShape2D::CapsuleShape2D() { _shape_changed(); }

void CapsuleShape2D::set_radius(double radius) {
    radius = non_negative(radius, "CapsuleShape2D", "radius");
    if (radius == _radius) return;
    _radius = radius;
    _shape_changed();
}

void CapsuleShape2D::set_height(double height) {
    height = non_negative(height, "CapsuleShape2D", "height");
    if (height == _height) return;
    _height = height;
    _shape_changed();
}

void CapsuleShape2D::_build_core(ShapeCore& core) const {
    // Height is the distance between the cap centres: radius 10 and height 20 give points at y -10
    // and 10 and a full length of 40. Height 0 leaves one point, as two equal ones would make a
    // zero-length edge.
    if (_height > 0.0) core.points = {{0, -_height * 0.5}, {0, _height * 0.5}};
    else core.points = {{0, 0}};
    core.radius = _radius;
}

// ---------------------------------------------------------------- SegmentShape2D

void SegmentShape2D::bind_members(ClassBinder<SegmentShape2D>& b) {
    b.property("a", &SegmentShape2D::get_a, &SegmentShape2D::set_a);
    b.property("b", &SegmentShape2D::get_b, &SegmentShape2D::set_b);
}

SegmentShape2D::SegmentShape2D() { _shape_changed(); }

void SegmentShape2D::set_a(Vector2 a) {
    if (!finite_point(a)) {
        log_error(cat("SegmentShape2D: a ", a, " is not finite"));
        return;
    }
    if (a == _a) return;
    _a = a;
    _shape_changed();
}

void SegmentShape2D::set_b(Vector2 b) {
    if (!finite_point(b)) {
        log_error(cat("SegmentShape2D: b ", b, " is not finite"));
        return;
    }
    if (b == _b) return;
    _b = b;
    _shape_changed();
}

void SegmentShape2D::_build_core(ShapeCore& core) const {
    if (_a == _b) core.points = {_a};
    else core.points = {_a, _b};
    core.radius = 0.0;
}

// ---------------------------------------------------------------- ConvexPolygonShape2D

void ConvexPolygonShape2D::bind_members(ClassBinder<ConvexPolygonShape2D>& b) {
    b.property("points", &ConvexPolygonShape2D::get_points_array, &ConvexPolygonShape2D::set_points_array);
}

ConvexPolygonShape2D::ConvexPolygonShape2D() { _shape_changed(); }

void ConvexPolygonShape2D::set_points(std::vector<Vector2> points) {
    // Non-finite points go first, as the tests and the sort below need comparable numbers. Fewer
    // than 3 points are stored as they are. There is no equality check here, so each call takes a
    // new version, even with the same points.
    std::erase_if(points, [](Vector2 p) { return !finite_point(p); });
    if (points.size() >= 3 && !geometry::is_convex(points)) {
        log_warning(cat("ConvexPolygonShape2D: the ", points.size(), " points are not convex; using their hull"));
        points = geometry::convex_hull(std::move(points));
    }
    _points = std::move(points);
    _shape_changed();
}

Array ConvexPolygonShape2D::get_points_array() const { return geometry::points_to_array(_points); }

void ConvexPolygonShape2D::set_points_array(const Array& points) {
    set_points(geometry::points_from_array(points, "ConvexPolygonShape2D points"));
}

void ConvexPolygonShape2D::set_point_cloud(const std::vector<Vector2>& cloud) {
    set_points(geometry::convex_hull(cloud));
}

Rect2 ConvexPolygonShape2D::get_rect() const {
    if (_points.empty()) return {};
    // Starts from the first point, since a rectangle begun at the origin would pull (0, 0) into
    // the bounds. Points (10, 10), (20, 10) and (20, 30) give a 10 by 20 rectangle at (10, 10).
    Rect2 r(_points[0], {});
    for (Vector2 p : _points) r = r.expand(p);
    return r;
}

void ConvexPolygonShape2D::_build_core(ShapeCore& core) const {
    core.radius = 0.0;
    if (_points.empty()) {
        core.points.clear();
        return;
    }
    // The core wants a strict convex outline in one winding, whatever order content wrote.
    core.points = geometry::convex_hull(_points);
}

// ---------------------------------------------------------------- geometry

namespace geometry {

// Twice the area by the shoelace sum, with the winding as its sign. The outline (0, 0), (2, 0),
// (2, 2), (0, 2) gives 0 + 4 + 4 + 0 = 8.
double signed_area2(const std::vector<Vector2>& outline) {
    double sum = 0.0;
    for (size_t i = 0, n = outline.size(); i < n; ++i) sum += outline[i].cross(outline[(i + 1) % n]);
    return sum;
}

std::vector<Vector2> convex_hull(std::vector<Vector2> points) {
    std::sort(points.begin(), points.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return points;
    // Monotone chain; keeps only strict turns so the core has no zero-length or collinear edges.
    std::vector<Vector2> hull(points.size() * 2);
    size_t k = 0;
    auto turn = [](Vector2 o, Vector2 a, Vector2 b) { return (a - o).cross(b - o); };
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0.0) --k;
        hull[k++] = points[i];
    }
    // The upper chain walks back from the last point but one. With lower at k + 1, popping cannot
    // eat into the finished lower chain.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0.0) --k;
        hull[k++] = points[i];
    }
    // The walk ends on its starting point again, so that repeated entry is cut. Collinear input
    // such as (0, 0), (1, 0), (2, 0) leaves just its two ends.
    hull.resize(k - 1);
    return hull;
}

bool is_convex(const std::vector<Vector2>& outline) {
    size_t n = outline.size();
    if (n < 3) return true;
    int dir = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = outline[i], b = outline[(i + 1) % n], c = outline[(i + 2) % n];
        double t = (b - a).cross(c - b);
        if (t == 0.0) continue;
        int s = t > 0.0 ? 1 : -1;
        // The first real turn sets the direction and a later opposite one ends the test: in (0,
        // 0), (4, 0), (1, 1), (0, 4) the turn is 4 at (4, 0) and -8 at (1, 1).
        if (dir == 0) dir = s;
        else if (s != dir) return false;
    }
    // A star walks one way all round but winds twice; its signed area then exceeds its hull's.
    return std::abs(signed_area2(outline)) <= std::abs(signed_area2(convex_hull(outline))) * (1.0 + 1e-9);
}

namespace {
bool segments_cross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    double d1 = (b - a).cross(c - a), d2 = (b - a).cross(d - a);
    double d3 = (d - c).cross(a - c), d4 = (d - c).cross(b - c);
    // The signs are strict, so segments that only touch, or overlap along one line, do not count
    // as crossing.
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool crosses_itself(const std::vector<Vector2>& poly) {
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue; // neighbours through the closing edge
            if (segments_cross(poly[i], poly[(i + 1) % n], poly[j], poly[(j + 1) % n])) return true;
        }
    return false;
}

bool point_in_triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    double d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    // Expects a triangle of positive winding. A point on the border counts as inside and so blocks
    // an ear.
    return d1 >= 0.0 && d2 >= 0.0 && d3 >= 0.0;
}
} // namespace

// Gives an empty list when fewer than 3 points remain after dropping repeats, or when edges cross.
// The square (0, 0), (4, 0), (4, 4), (0, 4) gives two triangles: the ear at (0, 0), then the other
// three corners.
std::vector<std::vector<Vector2>> triangulate(const std::vector<Vector2>& outline) {
    std::vector<Vector2> poly = outline;
    poly.erase(std::unique(poly.begin(), poly.end()), poly.end());
    while (poly.size() > 1 && poly.front() == poly.back()) poly.pop_back();
    std::vector<std::vector<Vector2>> out;
    if (poly.size() < 3 || crosses_itself(poly)) return out;
    // The ear test and point_in_triangle take a positive turn as convex, so an outline wound the
    // other way is reversed first.
    if (signed_area2(poly) < 0.0) std::reverse(poly.begin(), poly.end());
    // Ear clipping: each turn removes one convex corner whose triangle holds no other point.
    std::vector<size_t> idx(poly.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    // A refused corner only moves i on, so without this limit a remainder with no ear would loop
    // for ever.
    size_t guard = idx.size() * idx.size() + 8;
    size_t i = 0;
    while (idx.size() > 3 && guard-- > 0) {
        size_t n = idx.size();
        Vector2 a = poly[idx[(i + n - 1) % n]], b = poly[idx[i % n]], c = poly[idx[(i + 1) % n]];
        double turn = (b - a).cross(c - b);
        if (turn == 0.0) { // a point on a straight stretch is no corner at all
            idx.erase(idx.begin() + std::ptrdiff_t(i % n));
            i = i % idx.size();
            continue;
        }
        bool ear = turn > 0.0;
        for (size_t j = 0; ear && j < n; ++j) {
            size_t k = idx[j];
            if (k == idx[(i + n - 1) % n] || k == idx[i % n] || k == idx[(i + 1) % n]) continue;
            if (point_in_triangle(poly[k], a, b, c)) ear = false;
        }
        if (ear) {
            out.push_back({a, b, c});
            idx.erase(idx.begin() + std::ptrdiff_t(i % n));
            // After a cut, i already names the corner that followed; the modulo wraps it when the
            // last entry was removed.
            i = i % idx.size();
        } else {
            i = (i + 1) % n;
        }
    }
    // More than 3 indices left means the guard ran out, and the triangles found so far are
    // discarded instead of returning a partial cover.
    if (idx.size() != 3) return {};
    Vector2 a = poly[idx[0]], b = poly[idx[1]], c = poly[idx[2]];
    if ((b - a).cross(c - b) > 0.0) out.push_back({a, b, c});
    return out;
}

} // namespace geometry

} // namespace eng
