/*
 * Turns the collision objects registered for a scene tree into world-space solids, and answers ray
 * and body-motion queries against them. Each query runs _sync first, which rebuilds the solids and
 * the ray grid if Node3D's change epoch has moved since the last build. Rays are tested against
 * the shapes in 3D, led by the grid when there are enough solids. Body motion is solved on the
 * ground plane with footprints, and heights only decide which solids can block. Queries report
 * results and leave it to the caller to move the body.
 */
#include "engine/scene3d/physics_space3d.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene3d/collision_object3d.hpp"
#include "engine/scene3d/collision_shape3d.hpp"

namespace eng {

ENG_REGISTER_CLASS(PhysicsSpace3D);

namespace {

// One push can press the body into another solid, so recovery is repeated, but a body wedged too
// tightly must not loop for good.
constexpr int RECOVERY_ITERATIONS = 4;
// A body resting a margin away is not pushed again by the rounding of that margin (units).
constexpr double RECOVERY_EPSILON = 1e-9;
constexpr double MIN_MARGIN = 1e-6; // units; a zero margin would leave bodies touching exactly
// Compares fractions of a ray or motion, where 1 is its whole length, as well as how squarely
// contacts are met; it is not a distance in units.
constexpr double TIE_EPSILON = 1e-9;
// Stands for "no limit" and "no hit yet" in the ray code.
constexpr double BIG = std::numeric_limits<double>::max();
// Below this many solids every ray tries them all; above, a grid of about this many cells a
// solid (at most this many a side) leads rays to what lies along them.
constexpr size_t GRID_MIN_SOLIDS = 16;
constexpr double GRID_CELLS_PER_SOLID = 4.0;
constexpr int GRID_MAX_SIDE = 64;
// Solids count in the cells they touch and a hair beyond, so a hit on a cell's edge is found
// from either side (units).
constexpr double CELL_SLACK = 1e-6;

using Solid = PhysicsSpace3D::Solid;

const StringName& space_key() {
    static const StringName key("_physics_space_3d");
    return key;
}

bool excluded(std::span<const ObjectID> list, ObjectID id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// An interval of the ray's parameter; empty when lo > hi.
struct Span {
    // The default covers the whole line, so an axis that sets no limit drops out when spans are
    // intersected.
    double lo = -BIG, hi = BIG;
};

// Where the ray (o + t d) is between -h and h on one axis.
Span slab(double o, double d, double h) {
    // A ray that doesn't move on this axis is between the planes all the way or not at all;
    // dividing by zero would not tell which.
    if (d == 0.0) return std::abs(o) <= h ? Span{} : Span{BIG, -BIG};
    // With o = -3, d = 4 and h = 1 the planes are crossed at 0.5 and 1. A negative d swaps the
    // two, hence the ordering below.
    double a = (-h - o) / d, b = (h - o) / d;
    return a < b ? Span{a, b} : Span{b, a};
}

// Where the ray is within `r` of the vertical axis through the origin.
Span disc(double ox, double oz, double dx, double dz, double r) {
    double a = dx * dx + dz * dz;
    // Negative when the origin lies within the radius. The circle is crossed at the roots of a t^2
    // + b t + c = 0.
    double c = ox * ox + oz * oz - r * r;
    // A vertical ray keeps its distance from the axis, so the start alone decides.
    if (a == 0.0) return c <= 0.0 ? Span{} : Span{BIG, -BIG};
    double b = 2.0 * (ox * dx + oz * dz);
    double disc = b * b - 4.0 * a * c;
    if (disc < 0.0) return {BIG, -BIG};
    double s = std::sqrt(disc);
    return {(-b - s) / (2.0 * a), (-b + s) / (2.0 * a)};
}

// Entry into a ball of radius r about c; false when it misses or starts inside.
bool ball_entry(Vector3 o, Vector3 d, Vector3 c, double r, double& t) {
    Vector3 m = o - c;
    double a = d.length_squared();
    double cc = m.length_squared() - r * r;
    // Refuses a ray without length, and a start inside the ball or on its surface.
    if (a == 0.0 || cc <= 0.0) return false;
    double b = 2.0 * m.dot(d);
    double disc = b * b - 4.0 * a * cc;
    if (disc < 0.0) return false;
    // The smaller root is the entry. The start is outside, so both roots share a sign and a
    // negative one means the ball lies behind.
    t = (-b - std::sqrt(disc)) / (2.0 * a);
    return t >= 0.0;
}

// The first t in [0, 1] at which the segment o -> o + d enters the shape, and the surface normal
// there. A segment starting inside does not enter.
bool ray_entry(const Solid& s, Vector3 o, Vector3 d, double& t, Vector3& normal) {
    Vector3 m = o - s.centre;
    switch (s.kind) {
    case CollisionShape3D::SHAPE_BOX: {
        // Into the box's own frame: its x axis is (cos, 0, -sin), its z axis (sin, 0, cos).
        double lx = m.x * s.cos_h - m.z * s.sin_h, lz = m.x * s.sin_h + m.z * s.cos_h;
        double dx = d.x * s.cos_h - d.z * s.sin_h, dz = d.x * s.sin_h + d.z * s.cos_h;
        Span sx = slab(lx, dx, s.half.x), sy = slab(m.y, d.y, s.half.y), sz = slab(lz, dz, s.half.z);
        // The ray is inside the box only while it is inside all three slabs, that is from the
        // latest entry to the earliest exit.
        double enter = std::max({sx.lo, sy.lo, sz.lo});
        double exit = std::min({sx.hi, sy.hi, sz.hi});
        // A negative entry covers both a box behind the ray and a start inside it. A ray without
        // length also ends here, as its spans begin at -BIG or are empty.
        if (enter > exit || enter < 0.0 || enter > 1.0) return false;
        t = enter;
        // The slab entered last holds the face that was hit, and the normal is turned against the
        // ray. The exact comparison works because enter is a copy of one of the three values. On
        // an edge shared by two faces x goes before z, and z before y.
        if (enter == sx.lo) normal = Vector3(s.cos_h, 0, -s.sin_h) * (dx > 0 ? -1.0 : 1.0);
        else if (enter == sz.lo) normal = Vector3(s.sin_h, 0, s.cos_h) * (dz > 0 ? -1.0 : 1.0);
        else normal = Vector3(0, d.y > 0 ? -1.0 : 1.0, 0);
        return true;
    }
    case CollisionShape3D::SHAPE_CYLINDER: {
        Span side = disc(m.x, m.z, d.x, d.z, s.half.x), height = slab(m.y, d.y, s.half.y);
        double enter = std::max(side.lo, height.lo);
        double exit = std::min(side.hi, height.hi);
        if (enter > exit || enter < 0.0 || enter > 1.0) return false;
        t = enter;
        // Entering through the side gives a normal pointing straight out from the axis; otherwise
        // an end cap was hit. The rim counts as side.
        if (side.lo >= height.lo) normal = Vector3(m.x + d.x * t, 0, m.z + d.z * t).normalized();
        else normal = Vector3(0, d.y > 0 ? -1.0 : 1.0, 0);
        return true;
    }
    case CollisionShape3D::SHAPE_CAPSULE: {
        double r = s.half.x, hh = s.half.y;
        // Inside when within the radius of the segment between the end centres.
        double cy = std::clamp(m.y, -hh, hh);
        if (Vector3(m.x, m.y - cy, m.z).length_squared() < r * r) return false;
        double best = BIG;
        Span side = disc(m.x, m.z, d.x, d.z, r);
        // The side counts only where the hit lies between the end centres; beyond them the surface
        // belongs to the balls. A vertical ray has a span from -BIG and is left to the balls as
        // well.
        if (side.lo <= side.hi && side.lo >= 0.0 && side.lo <= 1.0 && std::abs(m.y + d.y * side.lo) <= hh) {
            best = side.lo;
            normal = Vector3(m.x + d.x * best, 0, m.z + d.z * best).normalized();
        }
        for (double end : {hh, -hh}) {
            double te;
            Vector3 c(0, end, 0);
            // The nearest of the side and the two ends wins, so parts of a ball buried in the
            // capsule lose to the surface in front of them.
            if (ball_entry(m, d, c, r, te) && te <= 1.0 && te < best) {
                best = te;
                normal = (m + d * te - c).normalized();
            }
        }
        if (best == BIG) return false;
        t = best;
        return true;
    }
    default: return false;
    }
}

bool heights_overlap(const Solid& a, double lift, const Solid& b) {
    // Strict on both sides, so solids that only touch don't block: a body whose bottom is at 1.0
    // passes over a block whose top is at 1.0.
    return a.bottom + lift < b.top && b.bottom < a.top + lift;
}

} // namespace

// ---------------------------------------------------------------- lifetime

PhysicsSpace3D* PhysicsSpace3D::of(const Node* node) {
    SceneTree* tree = node ? node->get_tree() : nullptr;
    if (!tree) return nullptr;
    // There is one space for a tree, made on first demand and found again through the tree's
    // metadata.
    if (PhysicsSpace3D* s = find(tree)) return s;
    auto* space = new PhysicsSpace3D();
    tree->set_meta(space_key(), Value(static_cast<Object*>(space)));
    return space;
}

PhysicsSpace3D* PhysicsSpace3D::find(const SceneTree* tree) {
    return tree ? tree->get_meta(space_key()).to_object_as<PhysicsSpace3D>() : nullptr;
}

void PhysicsSpace3D::_add_object(CollisionObject3D* object) {
    ObjectID id = object->get_instance_id();
    // Objects are kept by id and in joining order, which is also the order of their solids; adding
    // one twice keeps a single entry.
    if (std::find(_objects.begin(), _objects.end(), id) == _objects.end()) _objects.push_back(id);
    Node3D::_bump_change_epoch();
}

void PhysicsSpace3D::_remove_object(CollisionObject3D* object) {
    std::erase(_objects, object->get_instance_id());
    Node3D::_bump_change_epoch();
}

// ---------------------------------------------------------------- shapes

void PhysicsSpace3D::_solids_of(const CollisionObject3D* object, std::vector<Solid>& out) const {
    int index = 0;
    for (Node* child : object->get_children()) {
        auto* shape = dynamic_cast<const CollisionShape3D*>(child);
        if (!shape) continue;
        // The index is taken before the disabled test, so switching one shape off doesn't renumber
        // its siblings. With the first of three shapes off, the others still report 1 and 2.
        int my_index = index++;
        if (shape->is_disabled()) continue;
        const Transform3D& g = shape->get_global_transform();
        Solid s;
        s.object = object;
        s.node = shape;
        s.index = my_index;
        s.kind = shape->get_shape();
        s.centre = g.origin;
        // Column lengths include the scale of the Node3Ds above and drop its sign, so mirrored
        // shapes keep positive sizes.
        Vector3 scale(g.basis.x.length(), g.basis.y.length(), g.basis.z.length());
        // Only the heading is taken from the rotation; a tilted node still gives an upright solid.
        Vector2 facing(g.basis.z.x, g.basis.z.z);
        double len = facing.length();
        // With the z axis straight up or down there is no heading to read, so the solid keeps its
        // default one.
        if (len > 0.0) {
            s.sin_h = facing.x / len;
            s.cos_h = facing.y / len;
        }
        ShapeCore core;
        // The ground plane maps world x and z to 2D x and y. These axes must agree with the ones
        // ray_entry uses, or rays and moves would see a box turned differently.
        Transform2D place(Vector2(s.cos_h, -s.sin_h), Vector2(s.sin_h, s.cos_h), Vector2(s.centre.x, s.centre.z));
        if (s.kind == CollisionShape3D::SHAPE_BOX) {
            s.half = shape->get_extents() * scale;
            s.bottom = s.centre.y - s.half.y;
            s.top = s.centre.y + s.half.y;
            core.points = {{-s.half.x, -s.half.z}, {s.half.x, -s.half.z}, {s.half.x, s.half.z}, {-s.half.x, s.half.z}};
        } else {
            double r = shape->get_radius() * std::max(scale.x, scale.z);
            double hh = shape->get_height() * 0.5 * scale.y;
            s.half = Vector3(r, hh, r);
            // A capsule's ends reach past its height. With radius 0.5, height 1 and no scaling it
            // spans 1 unit above and below its centre, a cylinder only 0.5.
            double ends = s.kind == CollisionShape3D::SHAPE_CAPSULE ? r : 0.0;
            s.bottom = s.centre.y - hh - ends;
            s.top = s.centre.y + hh + ends;
            // A round footprint is a single point grown by the radius.
            core.points = {{0, 0}};
            core.radius = r;
        }
        s.footprint.build(core, place);
        out.push_back(std::move(s));
    }
}

void PhysicsSpace3D::_sync() {
    uint64_t epoch = Node3D::get_change_epoch();
    // Solids hold raw pointers to objects and shapes, so they may be used only while the epoch
    // they were built at still stands.
    if (epoch == _synced_epoch) return;
    _solids.clear();
    // An id that no longer leads to a collision object is passed over.
    for (ObjectID id : _objects)
        if (auto* o = dynamic_cast<CollisionObject3D*>(ObjectDB::get(id))) _solids_of(o, _solids);
    _build_grid();
    // No solid carries the stamp of the next ray, which will be 1.
    _seen.assign(_solids.size(), 0);
    _ray_stamp = 0;
    _synced_epoch = epoch;
}

void PhysicsSpace3D::_build_grid() {
    // Left empty for few solids, which makes intersect_ray try them all.
    _grid = Grid();
    if (_solids.size() < GRID_MIN_SOLIDS) return;
    Rect2 area = _solids[0].footprint.bounds;
    for (const Solid& s : _solids) area = area.merge(s.footprint.bounds);
    area = area.grow(CELL_SLACK);
    // About GRID_CELLS_PER_SOLID cells a solid, square ones, never more than GRID_MAX_SIDE a side.
    double per_cell = std::sqrt(area.size.x * area.size.y / (GRID_CELLS_PER_SOLID * double(_solids.size())));
    double longest = std::max(area.size.x, area.size.y);
    // Leaving out the slack, 16 solids over 32 by 8 units get cells of sqrt(256 / 64) = 2 units.
    // The second term keeps a long, thin area within the side limit, and the last keeps the size
    // above zero when the area has almost no extent.
    _grid.cell = std::max({per_cell, longest / GRID_MAX_SIDE, 1e-3});
    _grid.area = area;
    _grid.columns = std::clamp(int(std::ceil(area.size.x / _grid.cell)), 1, GRID_MAX_SIDE);
    _grid.rows = std::clamp(int(std::ceil(area.size.y / _grid.cell)), 1, GRID_MAX_SIDE);
    auto cells_of = [&](const Rect2& b, int& x0, int& y0, int& x1, int& y1) {
        Rect2 g = b.grow(CELL_SLACK);
        x0 = std::clamp(int((g.position.x - area.position.x) / _grid.cell), 0, _grid.columns - 1);
        y0 = std::clamp(int((g.position.y - area.position.y) / _grid.cell), 0, _grid.rows - 1);
        x1 = std::clamp(int((g.end().x - area.position.x) / _grid.cell), 0, _grid.columns - 1);
        y1 = std::clamp(int((g.end().y - area.position.y) / _grid.cell), 0, _grid.rows - 1);
    };
    // Solids are counted one slot after their cell, so that the running sum turns the counts into
    // start positions.
    std::vector<uint32_t> counts(size_t(_grid.columns) * size_t(_grid.rows) + 1, 0);
    for (const Solid& s : _solids) {
        int x0, y0, x1, y1;
        cells_of(s.footprint.bounds, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) ++counts[size_t(y) * size_t(_grid.columns) + size_t(x) + 1];
    }
    // Cells holding 2, 0 and 3 solids go from 0, 2, 0, 3 to 0, 2, 2, 5: cell i owns the entries
    // from start[i] up to start[i + 1].
    for (size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
    // Copied before the second pass, which moves each cell's count forward as it fills the cell.
    _grid.start = counts;
    _grid.solids.resize(counts.back());
    for (uint32_t i = 0; i < _solids.size(); ++i) {
        int x0, y0, x1, y1;
        cells_of(_solids[i].footprint.bounds, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) _grid.solids[counts[size_t(y) * size_t(_grid.columns) + size_t(x)]++] = i;
    }
}

// ---------------------------------------------------------------- queries

bool PhysicsSpace3D::_ray_test(const Solid& s, Vector3 from, Vector3 d, uint32_t mask,
                               std::span<const ObjectID> exclude, double& best, Vector3& normal) const {
    if (!(s.object->get_collision_layer() & mask)) return false;
    if (!exclude.empty() && excluded(exclude, s.object->get_instance_id())) return false;
    double t;
    Vector3 n;
    // A hit must be nearer by more than the tie limit, so of two solids at the same distance the
    // one tried first stays.
    if (!ray_entry(s, from, d, t, n) || t >= best - TIE_EPSILON) return false;
    best = t;
    normal = n;
    return true;
}

bool PhysicsSpace3D::intersect_ray(Vector3 from, Vector3 to, PhysicsRayResult3D& out, uint32_t mask,
                                   std::span<const ObjectID> exclude) {
    if (!from.is_finite() || !to.is_finite()) return false;
    _sync();
    // Not normalized: t runs from 0 at the start to 1 at the end of the segment, and the grid walk
    // uses the same scale.
    Vector3 d = to - from;
    double best = BIG;
    const Solid* hit = nullptr;
    Vector3 best_normal;
    if (_grid.empty()) {
        for (const Solid& s : _solids)
            if (_ray_test(s, from, d, mask, exclude, best, best_normal)) hit = &s;
    } else {
        // Cell by cell along the ground (lines through the grid), trying each solid once; a hit
        // before the end of a cell is the nearest, since anything further on lies further on.
        if (++_ray_stamp == 0) {
            // The stamp has wrapped round to 0, so old marks could match new stamps; clearing them
            // starts the count afresh.
            std::fill(_seen.begin(), _seen.end(), 0);
            _ray_stamp = 1;
        }
        const Grid& g = _grid;
        Vector2 o(from.x - g.area.position.x, from.z - g.area.position.y), dir(d.x, d.z);
        // slab works about a centre, so the origin is shifted by half the grid's size.
        Span sx = slab(o.x - g.area.size.x * 0.5, dir.x, g.area.size.x * 0.5);
        Span sz = slab(o.y - g.area.size.y * 0.5, dir.y, g.area.size.y * 0.5);
        // The part of the segment that lies over the grid; without one no solid can be hit.
        double t = std::max({0.0, sx.lo, sz.lo}), t_end = std::min({1.0, sx.hi, sz.hi});
        if (t <= t_end) {
            Vector2 p = o + dir * t;
            // The clamp keeps a point on the far border, or rounded just past it, in the last
            // cell.
            int cx = std::clamp(int(p.x / g.cell), 0, g.columns - 1), cz = std::clamp(int(p.y / g.cell), 0, g.rows - 1);
            int step_x = dir.x > 0 ? 1 : -1, step_z = dir.y > 0 ? 1 : -1;
            auto next_edge = [&](int c, int step, double o1, double d1) {
                // An axis the ray doesn't move along has its next edge out of reach, so the walk
                // doesn't step on it. A vertical ray looks at one cell only.
                if (d1 == 0.0) return BIG;
                // With cells of 2 units, a ray at 3 moving by 10 is in cell 1 and leaves it at 4,
                // so t is (4 - 3) / 10 = 0.1.
                return ((c + (step > 0 ? 1 : 0)) * g.cell - o1) / d1;
            };
            double tx = next_edge(cx, step_x, o.x, dir.x), tz = next_edge(cz, step_z, o.y, dir.y);
            double dtx = dir.x == 0.0 ? BIG : g.cell / std::abs(dir.x);
            double dtz = dir.y == 0.0 ? BIG : g.cell / std::abs(dir.y);
            while (true) {
                size_t cell = size_t(cz) * size_t(g.columns) + size_t(cx);
                for (uint32_t k = g.start[cell]; k < g.start[cell + 1]; ++k) {
                    uint32_t i = g.solids[k];
                    if (_seen[i] == _ray_stamp) continue;
                    _seen[i] = _ray_stamp;
                    if (_ray_test(_solids[i], from, d, mask, exclude, best, best_normal)) hit = &_solids[i];
                }
                double leave = std::min(tx, tz);
                // A solid spanning several cells can be hit beyond the current one. Such a hit
                // doesn't end the walk, since the next cells may hold something nearer.
                if (best < leave || leave >= t_end) break;
                if (tx < tz) {
                    cx += step_x;
                    tx += dtx;
                } else {
                    cz += step_z;
                    tz += dtz;
                }
                if (cx < 0 || cz < 0 || cx >= g.columns || cz >= g.rows) break;
            }
        }
    }
    if (!hit) return false;
    out.position = from + d * best;
    out.normal = best_normal;
    out.collider_id = hit->object->get_instance_id();
    out.shape_node = hit->node->get_instance_id();
    out.shape = hit->index;
    return true;
}

bool PhysicsSpace3D::test_body_motion(const CollisionObject3D* body, Vector3 motion, double margin,
                                      PhysicsMotionResult3D& out) {
    out = PhysicsMotionResult3D();
    if (!motion.is_finite()) {
        log_error(cat("test_body_motion: '", body->get_name(), "' was asked to move by ", motion));
        return false;
    }
    // Set before the search, so a body without enabled shapes still gets its whole motion. A
    // non-finite motion has returned by now with the result reset.
    out.travel = motion;
    _sync();
    std::vector<const Solid*> mine, others;
    // These pointers reach into _solids and stay good because nothing below syncs again.
    for (const Solid& s : _solids)
        if (s.object == body) mine.push_back(&s);
    if (mine.empty()) return false;
    margin = std::max(margin, MIN_MARGIN);
    uint32_t mask = body->get_collision_mask();
    // The vertical part is granted in full, so heights are compared where the body will end up,
    // not where it starts.
    double lift = motion.y;
    for (const Solid& s : _solids) {
        if (s.object == body || !(s.object->get_collision_layer() & mask)) continue;
        for (const Solid* m : mine)
            if (heights_overlap(*m, lift, s)) {
                others.push_back(&s);
                // One overlapping shape is enough; going on could list the same solid twice.
                break;
            }
    }

    // Out of whatever the shapes overlap, or are closer to than the margin.
    Vector2 offset;
    for (int iter = 0; iter < RECOVERY_ITERATIONS; ++iter) {
        Vector2 recover;
        for (const Solid* m : mine)
            for (const Solid* o : others) {
                if (!heights_overlap(*m, lift, *o)) continue;
                Rect2 near = m->footprint.bounds.grow(margin);
                // Pushes already made in this pass count for the next pair, so two solids along
                // one wall don't both add the full push.
                near.position += offset + recover;
                if (!near.intersects(o->footprint.bounds, true)) continue;
                collision::Contact ct = collision::contact(m->footprint, offset + recover, o->footprint);
                if (ct.distance >= margin - RECOVERY_EPSILON) continue;
                // Pushes just far enough to restore the margin: at a distance of 0.0004 with a
                // margin of 0.001 it adds 0.0006.
                recover += ct.normal * (margin - ct.distance);
            }
        // A pass without a push means the body has settled.
        if (recover == Vector2()) break;
        offset += recover;
    }

    // Then along the ground to the first contact.
    Vector2 flat(motion.x, motion.z);
    bool have = false;
    // With no contact the whole flat motion is taken.
    double best_t = 1.0, best_closing = 0.0;
    collision::Contact best_contact;
    const Solid* best = nullptr;
    const Solid* best_mine = nullptr;
    if (flat != Vector2()) {
        Vector2 dir = flat.normalized();
        for (const Solid* m : mine) {
            Rect2 swept = m->footprint.bounds;
            swept.position += offset;
            // A box round the start and end of the move, grown by the margin, rules out far solids
            // before the costlier cast.
            swept = swept.merge(Rect2(swept.position + flat, swept.size)).grow(margin);
            for (const Solid* o : others) {
                if (!heights_overlap(*m, lift, *o) || !swept.intersects(o->footprint.bounds, true)) continue;
                collision::Cast c = collision::cast(m->footprint, offset, flat, o->footprint, margin);
                if (!c.hit) continue;
                // How squarely the move meets the surface: 1 is head on, 0 is along it.
                double closing = -dir.dot(c.contact.normal);
                // The earliest contact wins, and among equal ones the most head-on. Moving along
                // (0.6, 0.8) into a corner with normals (-1, 0) and (0, -1), the closings are 0.6
                // and 0.8, so the second is reported.
                bool better = !have || c.t < best_t - TIE_EPSILON ||
                              (c.t <= best_t + TIE_EPSILON && closing > best_closing + TIE_EPSILON);
                if (!better) continue;
                have = true;
                best_t = c.t;
                best_closing = closing;
                best_contact = c.contact;
                best = o;
                best_mine = m;
            }
        }
    }

    // The push out of overlaps is part of the travel, so a body can be moved even when its motion
    // is zero or nothing is reported as hit.
    Vector2 moved = offset + flat * best_t;
    out.travel = Vector3(moved.x, motion.y, moved.y);
    if (!have) return false;
    // A flat motion of (4, 0) stopped at 0.25 travels 1 unit and leaves 3. The remainder below has
    // y 0 because the travel has already used up the vertical part.
    Vector2 left = flat * (1.0 - best_t);
    out.collided = true;
    out.remainder = Vector3(left.x, 0, left.y);
    // The footprints give no height, so the shape's own centre is used, held within the other
    // solid: a centre at 1.5 against a block from 0 to 1 gives 1.
    double height = std::clamp(best_mine->centre.y + lift, best->bottom, best->top);
    out.position = Vector3(best_contact.point_b.x, height, best_contact.point_b.y);
    out.normal = Vector3(best_contact.normal.x, 0, best_contact.normal.y);
    // Ids rather than pointers go out, so a stored result can outlive the nodes and be looked up
    // later.
    out.collider_id = best->object->get_instance_id();
    out.shape_node = best->node->get_instance_id();
    out.shape = best->index;
    out.local_shape_node = best_mine->node->get_instance_id();
    return true;
}

} // namespace eng
