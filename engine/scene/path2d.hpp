#pragma once

#include <optional>
#include <vector>

#include "engine/scene/node2d.hpp"

namespace eng {

// A chain of cubic Bézier segments. Each point has a position and two handles relative to it:
// `in` shapes the segment arriving at the point, `out` the one leaving it. Distances along the
// curve ("offsets") come from a polyline baked about every `bake_interval` pixels, rebuilt on the
// next query after any change.
//
// Scene files write "points" as a list of [x, y] (no handles) or
// {"position": [x, y], "in": [x, y], "out": [x, y]}.
class Curve2D : public Resource {
    ENG_CLASS(Curve2D, Resource)
public:
    static void bind_members(ClassBinder<Curve2D>& b);

    int get_point_count() const { return int(_points.size()); }
    // `at` < 0 (or past the end) appends.
    void add_point(Vector2 position, Vector2 in = {}, Vector2 out = {}, int at = -1);
    void remove_point(int index);
    void clear_points();
    Vector2 get_point_position(int index) const;
    void set_point_position(int index, Vector2 position);
    Vector2 get_point_in(int index) const;
    void set_point_in(int index, Vector2 handle);
    Vector2 get_point_out(int index) const;
    void set_point_out(int index, Vector2 handle);
    // A point on segment `index` (from point index to index + 1) at parameter t in 0..1.
    Vector2 interpolate(int index, double t) const;

    double get_bake_interval() const { return _bake_interval; }
    void set_bake_interval(double interval);
    double get_baked_length() const;
    // The point `offset` pixels along the curve, clamped to its ends. `cubic` smooths between
    // baked points instead of joining them with straight lines.
    Vector2 interpolate_baked(double offset, bool cubic = false) const;
    std::vector<Vector2> get_baked_points() const;
    // The offset of the baked point nearest to `point` (between baked points too).
    double get_closest_offset(Vector2 point) const;
    Vector2 get_closest_point(Vector2 point) const;

    Array get_points_array() const;
    void set_points_array(const Array& points);
    Array get_baked_points_array() const;

private:
    struct Point {
        Vector2 position, in, out;
    };
    bool _check_index(int index, const char* what) const;
    void _changed();
    void _bake() const;

    std::vector<Point> _points;
    double _bake_interval = 5.0;
    mutable bool _dirty = true;
    mutable std::vector<Vector2> _baked;
    mutable std::vector<double> _baked_dist; // distance from the start to each baked point
};

class PathFollow2D;

// Holds the curve its PathFollow2D children move along. A new Path2D has an empty curve of its
// own; editing the curve moves the followers.
class Path2D : public Node2D {
    ENG_CLASS(Path2D, Node2D)
public:
    Path2D();
    ~Path2D() override;
    static void bind_members(ClassBinder<Path2D>& b);

    const Ref<Curve2D>& get_curve() const { return _curve; }
    void set_curve(const Ref<Curve2D>& curve);

private:
    void _curve_changed();

    Ref<Curve2D> _curve;
};

// Sits on its parent Path2D's curve, `offset` pixels from the start, and moves (and turns, with
// `rotate`) whenever the offset changes. With `loop` the offset wraps around the curve's length
// (the full length stays the end, not the start); without, it is clamped to the curve.
// `h_offset` moves it along the curve and `v_offset` across it (when rotating; else along x and y).
//
// An offset set before the node sits under a Path2D with a curve (a scene file sets props
// before adding children) is kept and applied once it does.
class PathFollow2D : public Node2D {
    ENG_CLASS(PathFollow2D, Node2D)
public:
    static void bind_members(ClassBinder<PathFollow2D>& b);

    double get_offset() const { return _offset; }
    void set_offset(double offset);
    // The offset as a fraction of the curve's length (0 without a curve).
    double get_unit_offset() const;
    void set_unit_offset(double unit);
    bool has_loop() const { return _loop; }
    void set_loop(bool loop);
    bool is_rotating() const { return _rotate; }
    void set_rotate(bool rotate);
    double get_h_offset() const { return _h_offset; }
    void set_h_offset(double v);
    double get_v_offset() const { return _v_offset; }
    void set_v_offset(double v);
    bool get_cubic_interp() const { return _cubic; }
    void set_cubic_interp(bool cubic);
    // How far ahead it looks along the curve to find its heading.
    double get_lookahead() const { return _lookahead; }
    void set_lookahead(double v) { _lookahead = v > 0.001 ? v : 0.001; }

    void _notification(int what) override;

private:
    friend class Path2D;
    const Curve2D* _curve() const;
    void _path_changed();
    void _apply_offset(double offset);
    void _update_transform();

    double _offset = 0;
    std::optional<double> _pending_unit; // a unit offset waiting for a curve
    double _h_offset = 0;
    double _v_offset = 0;
    double _lookahead = 4;
    bool _loop = true;
    bool _rotate = true;
    bool _cubic = true;
};

} // namespace eng
