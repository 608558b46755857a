#include "engine/ui/grid_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace eng {

ENG_REGISTER_CLASS(GridContainer);

void GridContainer::bind_members(ClassBinder<GridContainer>& b) {
    b.property("columns", &GridContainer::get_columns, &GridContainer::set_columns);
}

void GridContainer::set_columns(int columns) {
    if (columns < 1 || columns > MAX_COLUMNS)
        return log_error(cat("GridContainer '", get_name(), "': columns ", columns, " is outside 1..", MAX_COLUMNS));
    if (columns == _columns) return;
    _columns = columns;
    queue_sort();
    minimum_size_changed();
}

GridContainer::Lines GridContainer::_measure(const std::vector<Control*>& children) const {
    Lines l;
    size_t cols = std::min<size_t>(size_t(_columns), children.size());
    size_t rows = children.empty() ? 0 : (children.size() + size_t(_columns) - 1) / size_t(_columns);
    l.col_min.assign(cols, 0);
    l.col_expand.assign(cols, false);
    l.row_min.assign(rows, 0);
    l.row_expand.assign(rows, false);
    for (size_t i = 0; i < children.size(); ++i) {
        size_t col = i % size_t(_columns), row = i / size_t(_columns);
        Vector2 m = children[i]->get_combined_minimum_size();
        l.col_min[col] = std::max(l.col_min[col], m.x);
        l.row_min[row] = std::max(l.row_min[row], m.y);
        if (children[i]->get_h_size_flags() & SIZE_EXPAND) l.col_expand[col] = true;
        if (children[i]->get_v_size_flags() & SIZE_EXPAND) l.row_expand[row] = true;
    }
    return l;
}

Vector2 GridContainer::get_minimum_size() const {
    Lines l = _measure(_sortable_children());
    double hsep = get_constant("hseparation"), vsep = get_constant("vseparation");
    Vector2 m;
    for (double w : l.col_min) m.x += w;
    for (double h : l.row_min) m.y += h;
    if (!l.col_min.empty()) m.x += hsep * double(l.col_min.size() - 1);
    if (!l.row_min.empty()) m.y += vsep * double(l.row_min.size() - 1);
    return m;
}

namespace {

// Sizes of the lines along one axis: minimums, and the space left shared equally by the
// expanding ones (whole pixels, leftovers to the first of them).
std::vector<double> line_sizes(const std::vector<double>& min, const std::vector<bool>& expand, double length, double sep) {
    std::vector<double> out = min;
    if (out.empty()) return out;
    double used = sep * double(out.size() - 1);
    for (double m : min) used += m;
    size_t expanders = size_t(std::count(expand.begin(), expand.end(), true));
    double spare = length - used;
    if (expanders == 0 || spare <= 0) return out;
    double each = std::floor(spare / double(expanders));
    double left = spare - each * double(expanders);
    for (size_t i = 0; i < out.size(); ++i) {
        if (!expand[i]) continue;
        out[i] += each + left;
        left = 0;
    }
    return out;
}

} // namespace

void GridContainer::_sort_children() {
    std::vector<Control*> children = _sortable_children();
    if (children.empty()) return;
    Lines l = _measure(children);
    double hsep = get_constant("hseparation"), vsep = get_constant("vseparation");
    std::vector<double> widths = line_sizes(l.col_min, l.col_expand, get_size().x, hsep);
    std::vector<double> heights = line_sizes(l.row_min, l.row_expand, get_size().y, vsep);
    std::vector<double> xs(widths.size()), ys(heights.size());
    for (size_t i = 1; i < xs.size(); ++i) xs[i] = xs[i - 1] + widths[i - 1] + hsep;
    for (size_t i = 1; i < ys.size(); ++i) ys[i] = ys[i - 1] + heights[i - 1] + vsep;
    for (size_t i = 0; i < children.size(); ++i) {
        size_t col = i % size_t(_columns), row = i / size_t(_columns);
        fit_child_in_rect(children[i], Rect2(xs[col], ys[row], widths[col], heights[row]));
    }
}

} // namespace eng
