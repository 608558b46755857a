#include "engine/ui/flow_container.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

ENG_REGISTER_CLASS(FlowContainer);
ENG_REGISTER_CLASS(HFlowContainer);
ENG_REGISTER_CLASS(VFlowContainer);

namespace {

double along(Vector2 v, bool vertical) { return vertical ? v.y : v.x; }
double across(Vector2 v, bool vertical) { return vertical ? v.x : v.y; }

} // namespace

std::vector<FlowContainer::Line> FlowContainer::_lines(const std::vector<Control*>& children, double room) const {
    double sep = get_constant(_vertical ? "vseparation" : "hseparation");
    std::vector<Line> lines;
    for (size_t i = 0; i < children.size(); ++i) {
        Vector2 m = children[i]->get_combined_minimum_size();
        double len = along(m, _vertical);
        int flags = _vertical ? children[i]->get_v_size_flags() : children[i]->get_h_size_flags();
        if (lines.empty() || (lines.back().count > 0 && lines.back().length + sep + len > room)) {
            lines.push_back(Line{i, 0, 0, 0, 0});
        }
        Line& l = lines.back();
        l.length += (l.count ? sep : 0) + len;
        l.thickness = std::max(l.thickness, across(m, _vertical));
        if (flags & SIZE_EXPAND) ++l.expanders;
        ++l.count;
    }
    return lines;
}

int FlowContainer::get_line_count() const {
    return int(_lines(_sortable_children(), along(get_size(), _vertical)).size());
}

Vector2 FlowContainer::get_minimum_size() const {
    std::vector<Control*> children = _sortable_children();
    double widest = 0;
    for (Control* c : children) widest = std::max(widest, along(c->get_combined_minimum_size(), _vertical));
    double thickness = 0;
    double room = std::max(widest, along(get_size(), _vertical));
    double sep = get_constant(_vertical ? "hseparation" : "vseparation");
    std::vector<Line> lines = _lines(children, room);
    for (size_t i = 0; i < lines.size(); ++i) thickness += lines[i].thickness + (i ? sep : 0);
    return _vertical ? Vector2(thickness, widest) : Vector2(widest, thickness);
}

void FlowContainer::_notification(int what) {
    Super::_notification(what);
    // The number of lines, and so the minimum size across them, follows the size along them.
    if (what == NOTIFICATION_RESIZED) {
        double thickness = across(get_minimum_size(), _vertical);
        if (thickness != _laid_out_thickness) {
            _laid_out_thickness = thickness;
            minimum_size_changed();
        }
    }
}

void FlowContainer::_sort_children() {
    std::vector<Control*> children = _sortable_children();
    double room = along(get_size(), _vertical);
    double sep_along = get_constant(_vertical ? "vseparation" : "hseparation");
    double sep_across = get_constant(_vertical ? "hseparation" : "vseparation");
    double at_across = 0;
    for (const Line& line : _lines(children, room)) {
        double spare = std::max(0.0, room - line.length);
        double each = line.expanders ? std::floor(spare / line.expanders) : 0;
        double at = 0;
        for (size_t k = 0; k < line.count; ++k) {
            Control* c = children[line.first + k];
            Vector2 m = c->get_combined_minimum_size();
            int flags = _vertical ? c->get_v_size_flags() : c->get_h_size_flags();
            double len = along(m, _vertical) + ((flags & SIZE_EXPAND) ? each : 0);
            Rect2 r = _vertical ? Rect2(at_across, at, line.thickness, len) : Rect2(at, at_across, len, line.thickness);
            fit_child_in_rect(c, r);
            at += len + sep_along;
        }
        at_across += line.thickness + sep_across;
    }
    _laid_out_thickness = across(get_minimum_size(), _vertical);
}

} // namespace eng
