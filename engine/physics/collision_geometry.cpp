#include "engine/physics/collision_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::collision {

namespace {

constexpr double BIG = std::numeric_limits<double>::max();
// Conservative advancement stops once it is this close to the wanted gap (pixels).
constexpr double CAST_TOLERANCE = 1e-6;
constexpr int CAST_ITERATIONS = 40;

Vector2 closest_on_segment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    double l2 = ab.length_squared();
    if (l2 == 0.0) return a;
    double t = std::clamp((p - a).dot(ab) / l2, 0.0, 1.0);
    return a + ab * t;
}

struct Interval {
    double lo, hi;
};

Interval project(const WorldShape& s, Vector2 offset, Vector2 axis) {
    double base = offset.dot(axis);
    double lo = BIG, hi = -BIG;
    for (Vector2 p : s.points) {
        double d = p.dot(axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    return {lo + base, hi + base};
}

struct Separation {
    double value = -BIG; // the largest gap between the projections; <= 0 means overlap on every axis
    Vector2 axis;        // oriented from b towards a
};

// Tries one axis; keeps it when it separates more than the best so far.
void try_axis(const WorldShape& a, Vector2 off, const WorldShape& b, Vector2 axis, Separation& best) {
    Interval ia = project(a, off, axis);
    Interval ib = project(b, {}, axis);
    double a_after = ia.lo - ib.hi; // a on the + side of b
    double a_before = ib.lo - ia.hi;
    if (a_after >= a_before) {
        if (a_after > best.value) best = {a_after, axis};
    } else if (a_before > best.value) {
        best = {a_before, -axis};
    }
}

void try_axes_of(const WorldShape& s, const WorldShape& a, Vector2 off, const WorldShape& b, Separation& best) {
    for (Vector2 n : s.normals) {
        try_axis(a, off, b, n, best);
        if (best.value > 0.0) return;
    }
    // A segment also needs its own direction, or a point beyond its end would look inside.
    if (s.points.size() == 2) try_axis(a, off, b, s.normals[0].tangent(), best);
}

// Exact core distance for cores known to be apart: nearest vertex-edge pair either way.
double separated_distance(const WorldShape& a, Vector2 off, const WorldShape& b, Vector2& pa, Vector2& pb) {
    double best = BIG;
    auto vertex_vs = [&](Vector2 v, const WorldShape& s, Vector2 soff, bool v_is_a) {
        size_t n = s.points.size();
        if (n == 1) {
            Vector2 q = s.points[0] + soff;
            double d = v.distance_squared_to(q);
            if (d < best) {
                best = d;
                pa = v_is_a ? v : q;
                pb = v_is_a ? q : v;
            }
            return;
        }
        size_t edges = n == 2 ? 1 : n;
        for (size_t i = 0; i < edges; ++i) {
            Vector2 q = closest_on_segment(v, s.points[i] + soff, s.points[(i + 1) % n] + soff);
            double d = v.distance_squared_to(q);
            if (d < best) {
                best = d;
                pa = v_is_a ? v : q;
                pb = v_is_a ? q : v;
            }
        }
    };
    for (Vector2 v : a.points) vertex_vs(v + off, b, {}, true);
    for (Vector2 v : b.points) vertex_vs(v, a, off, false);
    return std::sqrt(best);
}

// The point of s furthest along `dir`.
Vector2 support(const WorldShape& s, Vector2 off, Vector2 dir) {
    Vector2 best = s.points[0];
    double bd = best.dot(dir);
    for (Vector2 p : s.points) {
        double d = p.dot(dir);
        if (d > bd) {
            bd = d;
            best = p;
        }
    }
    return best + off;
}

} // namespace

// ---------------------------------------------------------------- WorldShape

size_t WorldShape::edge_count() const {
    size_t n = points.size();
    return n < 2 ? 0 : (n == 2 ? 1 : n);
}

namespace {
// Outward normal of edge e of a positively wound outline; axis-aligned edges skip the root.
Vector2 edge_normal(Vector2 e) {
    if (e.x == 0.0) return {e.y > 0.0 ? 1.0 : -1.0, 0.0};
    if (e.y == 0.0) return {0.0, e.x > 0.0 ? -1.0 : 1.0};
    return Vector2(e.y, -e.x).normalized();
}
} // namespace

void WorldShape::build(const ShapeCore& core, const Transform2D& xform) {
    size_t n = core.points.size();
    points.resize(n);
    for (size_t i = 0; i < n; ++i) points[i] = xform.xform(core.points[i]);
    double det = xform.determinant();
    if (n >= 3 && det < 0.0) std::reverse(points.begin(), points.end());
    radius = core.radius > 0.0 ? core.radius * std::max(xform.x.length(), xform.y.length()) : 0.0;

    normals.clear();
    if (n >= 3 && det == 0.0) {
        // A collapsed basis (zero scale on an axis) flattens the polygon to a line or a point.
        points = geometry::convex_hull(points);
        n = points.size();
    }
    if (n == 2) {
        Vector2 e = points[1] - points[0];
        if (e.length_squared() == 0.0) points.resize(n = 1);
        else normals.push_back(edge_normal(e));
    } else if (n >= 3) {
        for (size_t i = 0; i < n; ++i) normals.push_back(edge_normal(points[(i + 1) % n] - points[i]));
    }

    box = false;
    if (points.empty()) {
        bounds = {};
        return;
    }
    Vector2 lo = points[0], hi = points[0];
    for (Vector2 p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    bounds = Rect2(lo, hi - lo).grow(radius);
    box = n == 4 && radius == 0.0;
    for (size_t i = 0; box && i < 4; ++i) box = normals[i].x == 0.0 || normals[i].y == 0.0;
}

void WorldShape::translate(Vector2 offset) {
    for (Vector2& p : points) p += offset;
    bounds.position += offset;
}

// ---------------------------------------------------------------- contact

namespace {

// Two axis-aligned boxes: the gap on each axis says it all.
Contact box_contact(const WorldShape& a, Vector2 off, const WorldShape& b) {
    double ax0 = a.bounds.position.x + off.x, ay0 = a.bounds.position.y + off.y;
    double ax1 = ax0 + a.bounds.size.x, ay1 = ay0 + a.bounds.size.y;
    double bx0 = b.bounds.position.x, by0 = b.bounds.position.y;
    double bx1 = bx0 + b.bounds.size.x, by1 = by0 + b.bounds.size.y;
    double right = ax0 - bx1, left = bx0 - ax1, below = ay0 - by1, above = by0 - ay1;
    double dx = std::max(right, left), dy = std::max(below, above);
    double nx = right >= left ? 1.0 : -1.0, ny = below >= above ? 1.0 : -1.0;
    // Faces of a and b that look at each other, and the middle of the shared span on each axis.
    double fa_x = nx > 0 ? ax0 : ax1, fb_x = nx > 0 ? bx1 : bx0;
    double fa_y = ny > 0 ? ay0 : ay1, fb_y = ny > 0 ? by1 : by0;
    double mid_x = (std::max(ax0, bx0) + std::min(ax1, bx1)) * 0.5;
    double mid_y = (std::max(ay0, by0) + std::min(ay1, by1)) * 0.5;
    Contact c;
    if (dx > 0.0 && dy > 0.0) {
        double d = std::hypot(dx, dy);
        c.distance = d;
        c.normal = {nx * dx / d, ny * dy / d};
        c.point_a = {fa_x, fa_y};
        c.point_b = {fb_x, fb_y};
    } else if (dx > 0.0 || (dy <= 0.0 && dx >= dy)) {
        c.distance = dx;
        c.normal = {nx, 0.0};
        c.point_a = {fa_x, mid_y};
        c.point_b = {fb_x, mid_y};
    } else {
        c.distance = dy;
        c.normal = {0.0, ny};
        c.point_a = {mid_x, fa_y};
        c.point_b = {mid_x, fb_y};
    }
    return c;
}

} // namespace

Contact contact(const WorldShape& a, Vector2 off, const WorldShape& b) {
    if (a.box && b.box) return box_contact(a, off, b);
    Contact c;
    double rsum = a.radius + b.radius;
    if (a.points.size() == 1 && b.points.size() == 1) {
        Vector2 pa = a.points[0] + off, pb = b.points[0];
        Vector2 d = pa - pb;
        double len = d.length();
        c.normal = len > 0.0 ? d / len : Vector2(0, -1);
        c.distance = len - rsum;
        c.point_a = pa - c.normal * a.radius;
        c.point_b = pb + c.normal * b.radius;
        return c;
    }

    Separation sep;
    try_axes_of(a, a, off, b, sep);
    if (sep.value <= 0.0) try_axes_of(b, a, off, b, sep);

    if (sep.value > 0.0) {
        Vector2 pa, pb;
        double d = separated_distance(a, off, b, pa, pb);
        Vector2 dir = pa - pb;
        double len = dir.length();
        c.normal = len > 0.0 ? dir / len : sep.axis;
        c.distance = d - rsum;
        c.point_a = pa - c.normal * a.radius;
        c.point_b = pb + c.normal * b.radius;
        return c;
    }

    // The cores overlap; the axis that separates them soonest is the way out.
    c.normal = sep.axis;
    c.distance = sep.value - rsum;
    Vector2 deep = support(a, off, -c.normal);
    c.point_a = deep - c.normal * a.radius;
    c.point_b = c.point_a - c.normal * c.distance;
    return c;
}

bool overlaps(const WorldShape& a, const WorldShape& b) {
    if (a.empty() || b.empty() || !a.bounds.intersects(b.bounds)) return false;
    return contact(a, {}, b).distance < 0.0;
}

// ---------------------------------------------------------------- cast

Cast cast(const WorldShape& a, Vector2 off, Vector2 motion, const WorldShape& b, double gap) {
    Cast out;
    double t = 0.0;
    for (int i = 0; i < CAST_ITERATIONS; ++i) {
        Contact c = contact(a, off + motion * t, b);
        double closing = -motion.dot(c.normal);
        if (c.distance <= gap + CAST_TOLERANCE) {
            if (t == 0.0 && closing <= 0.0) return out; // already touching, moving along or away
            out.hit = true;
            out.t = t;
            out.contact = c;
            return out;
        }
        // The gap shrinks no faster than the closing speed along the nearest direction, so this
        // step never passes the contact.
        if (closing <= 0.0) return out;
        t += (c.distance - gap) / closing;
        if (t > 1.0) return out;
    }
    // Grazing approaches converge slowly; what is left is far below a pixel.
    out.hit = true;
    out.t = t;
    out.contact = contact(a, off + motion * t, b);
    return out;
}

// ---------------------------------------------------------------- rays and points

namespace {

// Ray against a disc; t of entry in [0, 1].
bool ray_circle(Vector2 c, double r, Vector2 from, Vector2 d, double& t, Vector2& n) {
    Vector2 m = from - c;
    double A = d.length_squared();
    if (A == 0.0) return false;
    double B = m.dot(d);
    double C = m.length_squared() - r * r;
    double disc = B * B - A * C;
    if (disc < 0.0) return false;
    double tt = (-B - std::sqrt(disc)) / A;
    if (tt < 0.0 || tt > 1.0) return false;
    t = tt;
    n = (from + d * tt - c).normalized();
    return true;
}

// Ray against a segment with no thickness.
bool ray_segment(Vector2 a, Vector2 b, Vector2 from, Vector2 d, double& t, Vector2& n) {
    Vector2 e = b - a;
    double denom = d.cross(e);
    if (denom == 0.0) return false;
    Vector2 w = a - from;
    double tt = w.cross(e) / denom;
    double u = w.cross(d) / denom;
    if (tt < 0.0 || tt > 1.0 || u < 0.0 || u > 1.0) return false;
    t = tt;
    Vector2 nn = Vector2(e.y, -e.x).normalized();
    n = nn.dot(d) > 0.0 ? -nn : nn;
    return true;
}

} // namespace

bool contains_point(const WorldShape& s, Vector2 p) {
    if (s.empty()) return false;
    size_t n = s.points.size();
    if (n >= 3) {
        bool inside = true;
        for (size_t i = 0; i < n && inside; ++i) inside = s.normals[i].dot(p - s.points[i]) <= 0.0;
        if (inside) return true;
    }
    if (s.radius <= 0.0) return false;
    double best = BIG;
    if (n == 1) best = p.distance_squared_to(s.points[0]);
    for (size_t i = 0, e = s.edge_count(); i < e; ++i)
        best = std::min(best, p.distance_squared_to(closest_on_segment(p, s.points[i], s.points[(i + 1) % n])));
    return best <= s.radius * s.radius;
}

bool intersect_ray(const WorldShape& s, Vector2 from, Vector2 to, RayHit& hit) {
    if (s.empty()) return false;
    // A ray that starts inside a shape does not see it: rays cast from inside their own body
    // (a sprite's child) look past it.
    if (contains_point(s, from)) return false;
    Vector2 d = to - from;
    size_t n = s.points.size();
    double best = BIG;
    Vector2 best_n;
    double t;
    Vector2 nn;
    if (s.radius > 0.0) {
        // A rounded core: its edges pushed out by the radius, and a disc on every corner.
        for (Vector2 p : s.points)
            if (ray_circle(p, s.radius, from, d, t, nn) && t < best) best = t, best_n = nn;
        for (size_t i = 0, e = s.edge_count(); i < e; ++i) {
            Vector2 a = s.points[i], b = s.points[(i + 1) % n];
            Vector2 off = Vector2((b - a).y, -(b - a).x).normalized() * s.radius;
            if (ray_segment(a + off, b + off, from, d, t, nn) && t < best) best = t, best_n = nn;
            if (ray_segment(a - off, b - off, from, d, t, nn) && t < best) best = t, best_n = nn;
        }
    } else if (n == 2) {
        if (ray_segment(s.points[0], s.points[1], from, d, t, nn)) best = t, best_n = nn;
    } else if (n >= 3) {
        // Clip the ray by every edge's half-plane; the last entry is where it comes in.
        double t_in = 0.0, t_out = 1.0;
        Vector2 n_in;
        for (size_t i = 0; i < n; ++i) {
            double num = s.normals[i].dot(s.points[i] - from);
            double den = s.normals[i].dot(d);
            if (den == 0.0) {
                if (num < 0.0) return false;
                continue;
            }
            double tt = num / den;
            if (den < 0.0) {
                if (tt > t_in) t_in = tt, n_in = s.normals[i];
            } else {
                t_out = std::min(t_out, tt);
            }
            if (t_in > t_out) return false;
        }
        best = t_in;
        best_n = n_in;
    }
    if (best > 1.0) return false;
    hit.t = best;
    hit.normal = best_n;
    return true;
}

} // namespace eng::collision
