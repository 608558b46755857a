#pragma once

#include <vector>

#include "engine/scene/node2d.hpp"

namespace eng {

// A polyline in the node's own space, drawn `width` pixels wide in `default_color`.
// Scene files write "points" as a list of [x, y].
class Line2D : public Node2D {
    ENG_CLASS(Line2D, Node2D)
public:
    static void bind_members(ClassBinder<Line2D>& b);

    const std::vector<Vector2>& get_points() const { return _points; }
    void set_points(std::vector<Vector2> points) { _points = std::move(points); }
    Array get_points_array() const;
    void set_points_array(const Array& points);

    // `at` < 0 (or past the end) appends.
    void add_point(Vector2 position, int at = -1);
    void remove_point(int index);
    void set_point_position(int index, Vector2 position);
    // (0, 0), logged, for an index that does not exist.
    Vector2 get_point_position(int index) const;
    int get_point_count() const { return int(_points.size()); }
    void clear_points() { _points.clear(); }

    double get_width() const { return _width; }
    void set_width(double width) { _width = width < 0 ? 0 : width; }
    Color get_default_color() const { return _default_color; }
    void set_default_color(Color c) { _default_color = c; }

    void _draw_self(CanvasDrawer& drawer) override;

private:
    bool _check_index(int index, const char* what) const;

    std::vector<Vector2> _points;
    double _width = 10.0;
    Color _default_color{0.4, 0.5, 1.0, 1.0};
};

} // namespace eng
