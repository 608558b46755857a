/*
 * Bakes chains of cubic Bézier segments into a polyline with a running distance at each vertex,
 * and places nodes along it by distance. An edit to a curve marks its bake stale and then emits
 * "changed"; the path node holding the curve passes that on to its follower children, which refit
 * their offsets and move. Distance queries rebuild a stale polyline first, so a run of edits with
 * no query in between costs no baking. Followers look the curve up through their parent on each
 * use, so they can hold settings before a curve is there.
 */
#include "engine/scene/path2d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"

namespace eng {

ENG_REGISTER_CLASS(Curve2D);
ENG_REGISTER_CLASS(Path2D);
ENG_REGISTER_CLASS(PathFollow2D);

namespace {

// Pieces per segment stop here, so a tiny bake interval on a long curve stays affordable.
constexpr int MAX_PIECES_PER_SEGMENT = 4096;

// Weighs the four control points with weights that add up to 1: at t = 0.5 they are 1/8, 3/8, 3/8
// and 1/8. At t = 0 only p0 counts, at t = 1 only p3.
Vector2 bezier(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, double t) {
    double u = 1.0 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// Takes a vector value or an array of exactly two numbers. On failure `out` is left as it was, so
// callers must go by the result.
bool read_vector(const Value& v, Vector2& out) {
    if (v.type() == ValueType::VECTOR2) {
        out = v.to_vector2();
        return true;
    }
    const Array* a = v.as_array();
    if (!a || a->size() != 2 || !(*a)[0].is_num() || !(*a)[1].is_num()) return false;
    out = Vector2((*a)[0].to_real(), (*a)[1].to_real());
    return true;
}

} // namespace

// ---------------------------------------------------------------- Curve2D

void Curve2D::bind_members(ClassBinder<Curve2D>& b) {
    b.property("bake_interval", &Curve2D::get_bake_interval, &Curve2D::set_bake_interval);
    b.property("points", &Curve2D::get_points_array, &Curve2D::set_points_array);
    b.method("get_point_count", &Curve2D::get_point_count);
    // The three defaults fill the trailing parameters in, out and at, and mirror those in the
    // class declaration.
    b.method("add_point", &Curve2D::add_point, {Value(Vector2()), Value(Vector2()), Value(-1)});
    b.method("remove_point", &Curve2D::remove_point);
    b.method("clear_points", &Curve2D::clear_points);
    b.method("get_point_position", &Curve2D::get_point_position);
    b.method("set_point_position", &Curve2D::set_point_position);
    b.method("get_point_in", &Curve2D::get_point_in);
    b.method("set_point_in", &Curve2D::set_point_in);
    b.method("get_point_out", &Curve2D::get_point_out);
    b.method("set_point_out", &Curve2D::set_point_out);
    b.method("interpolate", &Curve2D::interpolate);
    b.method("get_baked_length", &Curve2D::get_baked_length);
    b.method("interpolate_baked", &Curve2D::interpolate_baked, {Value(false)});
    b.method("get_baked_points", &Curve2D::get_baked_points_array);
    b.method("get_closest_offset", &Curve2D::get_closest_offset);
    b.method("get_closest_point", &Curve2D::get_closest_point);
}

// Guards the indexed accessors: a bad index is logged under the caller's name, after which getters
// return a zero vector and setters change nothing, so no "changed" goes out.
bool Curve2D::_check_index(int index, const char* what) const {
    if (index >= 0 && size_t(index) < _points.size()) return true;
    log_error(cat("Curve2D ", what, ": no point ", index, " (", _points.size(), " points)"));
    return false;
}

void Curve2D::_changed() {
    // Must come before the signal: listeners ask for the baked length while it is being emitted
    // and would otherwise get the old polyline.
    _dirty = true;
    emit_changed();
}

void Curve2D::add_point(Vector2 position, Vector2 in, Vector2 out, int at) {
    Point p{position, in, out};
    // An index equal to the point count appends too. With 3 points, `at` = 1 puts the new point
    // between the first two, while 3 or -1 puts it last.
    if (at < 0 || size_t(at) >= _points.size()) _points.push_back(p);
    else _points.insert(_points.begin() + at, p);
    _changed();
}

void Curve2D::remove_point(int index) {
    if (!_check_index(index, "remove_point")) return;
    _points.erase(_points.begin() + index);
    _changed();
}

void Curve2D::clear_points() {
    // Clearing an empty curve changes nothing, so listeners are not woken.
    if (_points.empty()) return;
    _points.clear();
    _changed();
}

Vector2 Curve2D::get_point_position(int index) const {
    return _check_index(index, "get_point_position") ? _points[size_t(index)].position : Vector2();
}

void Curve2D::set_point_position(int index, Vector2 position) {
    if (!_check_index(index, "set_point_position")) return;
    _points[size_t(index)].position = position;
    _changed();
}

Vector2 Curve2D::get_point_in(int index) const {
    return _check_index(index, "get_point_in") ? _points[size_t(index)].in : Vector2();
}

void Curve2D::set_point_in(int index, Vector2 handle) {
    if (!_check_index(index, "set_point_in")) return;
    _points[size_t(index)].in = handle;
    _changed();
}

Vector2 Curve2D::get_point_out(int index) const {
    return _check_index(index, "get_point_out") ? _points[size_t(index)].out : Vector2();
}

void Curve2D::set_point_out(int index, Vector2 handle) {
    if (!_check_index(index, "set_point_out")) return;
    _points[size_t(index)].out = handle;
    _changed();
}

// Works on the exact segment, not on the baked polyline, so t is not proportional to distance.
// Indexes outside the segments give the nearest end: with 3 points the segments are 0 and 1, and
// index 2 or more returns the last point.
Vector2 Curve2D::interpolate(int index, double t) const {
    if (_points.empty()) return {};
    if (index < 0) return _points.front().position;
    if (size_t(index) + 1 >= _points.size()) return _points.back().position;
    const Point& a = _points[size_t(index)];
    const Point& b = _points[size_t(index) + 1];
    return bezier(a.position, a.position + a.out, b.position + b.in, b.position, clamp(t, 0.0, 1.0));
}

void Curve2D::set_bake_interval(double interval) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives; the
    // bake divides by this value.
    if (!(interval > 0)) return log_error(cat("Curve2D: bake interval must be above 0, got ", interval));
    _bake_interval = interval;
    _changed();
}

// Rebuilds the polyline and its distances if anything changed since the last call. It is const
// because it touches only mutable cache fields. Afterwards both arrays have the same size, and the
// distances start at 0 and rise strictly, which the lookups depend on.
void Curve2D::_bake() const {
    if (!_dirty) return;
    _dirty = false;
    _baked.clear();
    _baked_dist.clear();
    if (_points.empty()) return;
    _baked.push_back(_points[0].position);
    _baked_dist.push_back(0.0);
    for (size_t i = 0; i + 1 < _points.size(); ++i) {
        const Point& a = _points[i];
        const Point& b = _points[i + 1];
        Vector2 p0 = a.position, p1 = a.position + a.out, p2 = b.position + b.in, p3 = b.position;
        // The control polygon is never shorter than the curve: enough pieces for the interval.
        double hull = p0.distance_to(p1) + p1.distance_to(p2) + p2.distance_to(p3);
        // A hull of 23 pixels at an interval of 5 gives ceil(4.6) = 5 pieces. The lower bound of 1
        // keeps a segment whose points coincide from dividing by zero below.
        int pieces = int(std::clamp(std::ceil(hull / _bake_interval), 1.0, double(MAX_PIECES_PER_SEGMENT)));
        for (int k = 1; k <= pieces; ++k) {
            // The last piece takes the end point itself, so rounding in the polynomial cannot
            // shift the joint between segments.
            Vector2 p = k == pieces ? p3 : bezier(p0, p1, p2, p3, double(k) / pieces);
            double step = _baked.back().distance_to(p);
            if (step <= 0.0) continue; // a repeated point would make a zero-length piece
            _baked_dist.push_back(_baked_dist.back() + step);
            _baked.push_back(p);
        }
    }
}

double Curve2D::get_baked_length() const {
    _bake();
    return _baked_dist.empty() ? 0.0 : _baked_dist.back();
}

Vector2 Curve2D::interpolate_baked(double offset, bool cubic) const {
    _bake();
    if (_baked.empty()) return {};
    // The negated test sends NaN to the start as well, so what goes on to the search is a positive
    // number.
    if (_baked.size() == 1 || !(offset > 0)) return _baked.front();
    if (offset >= _baked_dist.back()) return _baked.back();
    // The piece [k, k + 1] holding the offset.
    size_t k = size_t(std::upper_bound(_baked_dist.begin(), _baked_dist.end(), offset) - _baked_dist.begin()) - 1;
    // With distances 0, 5, 10 an offset of 7 finds k = 1 and t = (7 - 5) / 5 = 0.4. The early
    // returns keep the offset below the last distance, so k + 1 exists, and strictly rising
    // distances keep the divisor above zero.
    double t = (offset - _baked_dist[k]) / (_baked_dist[k + 1] - _baked_dist[k]);
    if (!cubic) return _baked[k].lerp(_baked[k + 1], t);
    // Hermite in distance, with tangents from the neighbouring chords: baked points crowd near
    // the handles, and a spline that ignored their spacing would wander along (and off) the curve.
    size_t last = _baked.size() - 1;
    auto tangent = [this, last](size_t i) {
        // An inner point uses the chord between its two neighbours; the first and last points have
        // one neighbour and use that single piece.
        size_t lo = i > 0 ? i - 1 : i, hi = i < last ? i + 1 : i;
        return (_baked[hi] - _baked[lo]) / (_baked_dist[hi] - _baked_dist[lo]);
    };
    // Tangents are per pixel while t runs from 0 to 1 over the piece, so they are scaled by the
    // piece's length.
    double h = _baked_dist[k + 1] - _baked_dist[k];
    double t2 = t * t, t3 = t2 * t;
    return _baked[k] * (2 * t3 - 3 * t2 + 1) + tangent(k) * (h * (t3 - 2 * t2 + t)) +
           _baked[k + 1] * (3 * t2 - 2 * t3) + tangent(k + 1) * (h * (t3 - t2));
}

std::vector<Vector2> Curve2D::get_baked_points() const {
    _bake();
    return _baked;
}

// Projects the point onto each baked piece and keeps the nearest hit; on a tie the earlier piece
// wins. It walks the whole polyline, so the cost grows with the number of baked points.
double Curve2D::get_closest_offset(Vector2 point) const {
    _bake();
    if (_baked.size() < 2) return 0.0;
    double best = INF, best_offset = 0.0;
    for (size_t k = 0; k + 1 < _baked.size(); ++k) {
        Vector2 a = _baked[k], seg = _baked[k + 1] - a;
        // For a piece from (0, 0) to (5, 0) and the point (3, 4), t = 15 / 25 = 0.6, which lands
        // on (3, 0) at 3 pixels into the piece. Clamping keeps hits beyond either end on the
        // piece.
        double t = clamp((point - a).dot(seg) / seg.length_squared(), 0.0, 1.0);
        double d = point.distance_squared_to(a + seg * t);
        if (d < best) {
            best = d;
            best_offset = _baked_dist[k] + t * (_baked_dist[k + 1] - _baked_dist[k]);
        }
    }
    return best_offset;
}

Vector2 Curve2D::get_closest_point(Vector2 point) const {
    // Linear on purpose: the offset was measured on the straight pieces, and cubic smoothing could
    // return a point beside the one found.
    return interpolate_baked(get_closest_offset(point), false);
}

Array Curve2D::get_points_array() const {
    Array out;
    for (const Point& p : _points)
        out.push_back(Value(Dictionary{{Value("position"), Value(p.position)},
                                       {Value("in"), Value(p.in)},
                                       {Value("out"), Value(p.out)}}));
    return out;
}

// Replaces all points. A malformed entry is logged and left out, so later points move down one
// index. Listeners are told once, after the whole list is in.
void Curve2D::set_points_array(const Array& points) {
    _points.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        const Value& v = points[i];
        Point p;
        bool good = read_vector(v, p.position);
        // A dictionary fails the plain read above, so its own "position" decides afresh here. The
        // handles may be absent, but one that is present and malformed rejects the entire entry.
        if (const Dictionary* d = v.as_dictionary()) {
            good = read_vector(d->get(Value("position")), p.position);
            if (const Value* in = d->find(Value("in"))) good = good && read_vector(*in, p.in);
            if (const Value* out = d->find(Value("out"))) good = good && read_vector(*out, p.out);
        }
        if (!good) {
            log_error(cat("Curve2D points[", i, "]: expected [x, y] or {\"position\", \"in\", \"out\"}, got ", v));
            continue;
        }
        _points.push_back(p);
    }
    _changed();
}

Array Curve2D::get_baked_points_array() const {
    Array out;
    for (Vector2 p : get_baked_points()) out.push_back(Value(p));
    return out;
}

// ---------------------------------------------------------------- Path2D

Path2D::Path2D() { set_curve(Ref<Curve2D>::make()); }
Path2D::~Path2D() = default;

void Path2D::bind_members(ClassBinder<Path2D>& b) {
    b.property("curve", &Path2D::get_curve, &Path2D::set_curve);
}

// Moves the "changed" connection from the old curve to the new one, so edits to a curve no longer
// held here don't reach the followers. A null curve is accepted.
void Path2D::set_curve(const Ref<Curve2D>& curve) {
    if (curve == _curve) return;
    Callable on_changed = callable_mp(this, &Path2D::_curve_changed);
    if (_curve && _curve->is_connected("changed", on_changed)) _curve->disconnect("changed", on_changed);
    _curve = curve;
    if (_curve) _curve->connect("changed", on_changed);
    // The new curve has not emitted anything yet, so the followers are refitted by hand.
    _curve_changed();
}

// Reaches direct children only; a follower nested deeper has another parent and would find no
// curve there anyway.
void Path2D::_curve_changed() {
    for (Node* c : get_children())
        if (auto* follow = dynamic_cast<PathFollow2D*>(c)) follow->_path_changed();
}

// ---------------------------------------------------------------- PathFollow2D

void PathFollow2D::bind_members(ClassBinder<PathFollow2D>& b) {
    b.property("offset", &PathFollow2D::get_offset, &PathFollow2D::set_offset);
    b.property("unit_offset", &PathFollow2D::get_unit_offset, &PathFollow2D::set_unit_offset);
    b.property("h_offset", &PathFollow2D::get_h_offset, &PathFollow2D::set_h_offset);
    b.property("v_offset", &PathFollow2D::get_v_offset, &PathFollow2D::set_v_offset);
    b.property("rotate", &PathFollow2D::is_rotating, &PathFollow2D::set_rotate);
    b.property("cubic_interp", &PathFollow2D::get_cubic_interp, &PathFollow2D::set_cubic_interp);
    b.property("loop", &PathFollow2D::has_loop, &PathFollow2D::set_loop);
    b.property("lookahead", &PathFollow2D::get_lookahead, &PathFollow2D::set_lookahead);
}

// Null when the parent is not a Path2D or holds no curve. The pointer is borrowed from the path's
// reference, so use it at once and don't store it.
const Curve2D* PathFollow2D::_curve() const {
    auto* path = dynamic_cast<Path2D*>(get_parent());
    return path ? path->get_curve().get() : nullptr;
}

void PathFollow2D::set_offset(double offset) {
    // An explicit offset replaces a waiting fraction, which would otherwise overwrite it as soon
    // as a curve appears.
    _pending_unit.reset();
    _apply_offset(offset);
}

void PathFollow2D::_apply_offset(double offset) {
    // Stored raw first: without a usable length it stays unfitted until _path_changed() runs it
    // through here again.
    _offset = offset;
    const Curve2D* curve = _curve();
    double length = curve ? curve->get_baked_length() : 0.0;
    if (length > 0) {
        if (_loop) {
            // On a length of 100, an offset of 250 becomes 50 and -30 becomes 70; 200 first
            // becomes 0 and is then set to 100.
            _offset = fposmod(offset, length);
            // A whole number of laps (other than none) ends at the end, not back at the start.
            if (_offset == 0.0 && offset != 0.0) _offset = length;
        } else {
            _offset = clamp(offset, 0.0, length);
        }
    }
    _update_transform();
}

double PathFollow2D::get_unit_offset() const {
    const Curve2D* curve = _curve();
    double length = curve ? curve->get_baked_length() : 0.0;
    if (length > 0) return _offset / length;
    // Reads back the fraction still waiting, so a value set before the curve exists is not
    // reported as lost.
    return _pending_unit.value_or(0.0);
}

// Converts to pixels at once if the curve has a length; otherwise the fraction is kept, since
// there is nothing to multiply it by.
void PathFollow2D::set_unit_offset(double unit) {
    const Curve2D* curve = _curve();
    double length = curve ? curve->get_baked_length() : 0.0;
    if (length > 0) return set_offset(unit * length);
    _pending_unit = unit;
}

void PathFollow2D::set_loop(bool loop) {
    _loop = loop;
    // Refits the stored offset under the new rule as well as moving the node.
    _path_changed();
}

void PathFollow2D::set_rotate(bool rotate) {
    _rotate = rotate;
    _update_transform();
}

void PathFollow2D::set_h_offset(double v) {
    _h_offset = v;
    _update_transform();
}

void PathFollow2D::set_v_offset(double v) {
    _v_offset = v;
    _update_transform();
}

void PathFollow2D::set_cubic_interp(bool cubic) {
    _cubic = cubic;
    _update_transform();
}

// Run when the curve, the parent or the loop mode changes. A waiting fraction is used up first;
// otherwise the offset in pixels is fitted to the new length, so the follower keeps its distance
// from the start, not its fraction.
void PathFollow2D::_path_changed() {
    const Curve2D* curve = _curve();
    double length = curve ? curve->get_baked_length() : 0.0;
    if (_pending_unit && length > 0) {
        double unit = *_pending_unit;
        _pending_unit.reset();
        _apply_offset(unit * length);
        return;
    }
    _apply_offset(_offset);
}

void PathFollow2D::_update_transform() {
    const Curve2D* curve = _curve();
    if (!curve) return;
    double length = curve->get_baked_length();
    // A curve without length has no heading, so the node keeps the transform it had.
    if (length <= 0) return;
    Vector2 pos = curve->interpolate_baked(_offset, _cubic);
    if (!_rotate) {
        set_position(pos + Vector2(_h_offset, _v_offset));
        return;
    }
    double ahead = _offset + _lookahead;
    int n = curve->get_point_count();
    // On a closed loop the heading past the end comes from the start, so the seam turns smoothly.
    if (_loop && ahead >= length && n > 1 && curve->get_point_position(0) == curve->get_point_position(n - 1))
        ahead = fposmod(ahead, length);
    Vector2 ahead_pos = curve->interpolate_baked(ahead, _cubic);
    // At the very end there is nothing ahead: look behind instead.
    Vector2 dir = ahead_pos.is_equal_approx(pos) ? (pos - curve->interpolate_baked(_offset - _lookahead, _cubic))
                                                  : (ahead_pos - pos);
    dir = dir.normalized();
    // Both samples fell on the same spot, so there is no direction to turn to: the old rotation
    // stays and the offsets apply along x and y.
    if (dir == Vector2()) {
        set_position(pos + Vector2(_h_offset, _v_offset));
        return;
    }
    Vector2 across(-dir.y, dir.x); // a quarter turn clockwise on screen
    set_position(pos + dir * _h_offset + across * _v_offset);
    set_rotation(dir.angle());
}

// The base class handles the notification first. Being parented is enough to refit, so a follower
// is placed even before its branch enters the tree.
void PathFollow2D::_notification(int what) {
    Node2D::_notification(what);
    if (what == NOTIFICATION_PARENTED || what == NOTIFICATION_ENTER_TREE) _path_changed();
}

} // namespace eng
