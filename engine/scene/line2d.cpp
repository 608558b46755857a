/*
 * Keeps an editable list of points and draws it as one polyline. Scripts see the points as an
 * Array, converted on the way in and out, while drawing uses the vector directly. Calls that need
 * an existing point share one index check, which logs and leaves the list unchanged.
 */
#include "engine/scene/line2d.hpp"

#include "engine/core/log.hpp"
#include "engine/core/point_list.hpp"

namespace eng {

ENG_REGISTER_CLASS(Line2D);

void Line2D::bind_members(ClassBinder<Line2D>& b) {
    b.property("points", &Line2D::get_points_array, &Line2D::set_points_array);
    b.property("width", &Line2D::get_width, &Line2D::set_width);
    b.property("default_color", &Line2D::get_default_color, &Line2D::set_default_color);
    b.method("add_point", &Line2D::add_point, {Value(-1)});
    b.method("remove_point", &Line2D::remove_point);
    b.method("set_point_position", &Line2D::set_point_position);
    b.method("get_point_position", &Line2D::get_point_position);
    b.method("get_point_count", &Line2D::get_point_count);
    b.method("clear_points", &Line2D::clear_points);
}

Array Line2D::get_points_array() const { return points_to_array(_points); }

void Line2D::set_points_array(const Array& points) {
    _points = points_from_array(points, cat("Line2D '", get_name(), "': points"));
}

bool Line2D::_check_index(int index, const char* what) const {
    // The sign is tested before the cast, because a negative int turns into a huge size_t.
    if (index >= 0 && size_t(index) < _points.size()) return true;
    log_error(cat("Line2D '", get_name(), "' ", what, ": no point ", index, " (", _points.size(), " points)"));
    return false;
}

void Line2D::add_point(Vector2 position, int at) {
    // With three points, 1 inserts before the second, while 3 or -1 appends.
    if (at < 0 || size_t(at) >= _points.size()) _points.push_back(position);
    else _points.insert(_points.begin() + at, position);
}

void Line2D::remove_point(int index) {
    if (_check_index(index, "remove_point")) _points.erase(_points.begin() + index);
}

void Line2D::set_point_position(int index, Vector2 position) {
    if (_check_index(index, "set_point_position")) _points[size_t(index)] = position;
}

Vector2 Line2D::get_point_position(int index) const {
    return _check_index(index, "get_point_position") ? _points[size_t(index)] : Vector2();
}

void Line2D::_draw_self(CanvasDrawer& drawer) {
    // A single point has no segment to draw, and set_width turns negative widths into 0, which
    // hides the line.
    if (_points.size() < 2 || _width <= 0) return;
    drawer.draw_polyline(_points, _default_color, _width);
}

} // namespace eng
