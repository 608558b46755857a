/*
 * Turns anchors and margins into a control's rectangle, and carries its input dispatch, focus
 * search and theme lookup. An edge lies at anchor * parent size + margin; the setters write these
 * numbers and _update_rect derives _position and _size from them. A new size travels down to the
 * child controls, while a new minimum size travels up through _child_layout_changed to the parent.
 * Signals and notifications may run code that frees the control, which is why several methods keep
 * the instance id and ask ObjectDB before they go on.
 */
#include "engine/ui/control.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/gui.hpp"

namespace eng {

ENG_REGISTER_CLASS(Control);

namespace {

constexpr int MAX_NEIGHBOUR_HOPS = 32; // neighbours that cannot take focus chain on at most this far

// A side is also the index into _anchor, _margin and _focus_neighbour, so a value from a caller is
// checked here before it is used as one.
bool valid_side(int side) { return side >= Control::MARGIN_LEFT && side <= Control::MARGIN_BOTTOM; }

// A Value read as a colour for a theme item: a Color or "#rrggbb" text.
bool colour_of(const Value& v, Color& out) {
    if (v.type() == ValueType::COLOR) {
        out = v.to_color();
        return true;
    }
    return v.is_string() && Color::parse_html(v.to_string(), out);
}

// Controls a focus search looks at, below `node` in tree order: hidden subtrees, other canvases,
// sub-views and controls of their own (top level) are left out; `keep` is always listed.
void collect_focus_order(Node* node, const Control* keep, std::vector<Control*>& out, bool is_root) {
    auto* c = dynamic_cast<Control*>(node);
    if (c) {
        // Returning here cuts off the whole subtree. The root is listed even when hidden, and
        // `keep` passes so that a search can start from its place in the order.
        if (!is_root && c != keep && (c->is_set_as_toplevel() || !c->is_visible())) return;
        out.push_back(c);
    }
    for (Node* child : node->get_children()) {
        if (dynamic_cast<Viewport*>(child) || dynamic_cast<CanvasLayer*>(child)) continue;
        // A canvas item that is no control ends the walk, while a plain node is passed through to
        // the controls below it.
        if (!dynamic_cast<Control*>(child) && dynamic_cast<CanvasItem*>(child)) continue;
        collect_focus_order(child, keep, out, false);
    }
}

// Gap between [a0, a1] and [b0, b1], 0 when they overlap.
double interval_gap(double a0, double a1, double b0, double b1) {
    // For [0, 10] and [15, 20] the gap is 5, and the same with the two swapped.
    if (b0 > a1) return b0 - a1;
    if (a0 > b1) return a0 - b1;
    return 0;
}

} // namespace

void Control::bind_members(ClassBinder<Control>& b) {
    // Anchors before margins, and the global position before the local one: a duplicate (which
    // sets every property in this order, outside any tree) keeps the original's local layout.
    b.property("anchor_left", &Control::get_anchor_left, &Control::set_anchor_left);
    b.property("anchor_top", &Control::get_anchor_top, &Control::set_anchor_top);
    b.property("anchor_right", &Control::get_anchor_right, &Control::set_anchor_right);
    b.property("anchor_bottom", &Control::get_anchor_bottom, &Control::set_anchor_bottom);
    b.property("margin_left", &Control::get_margin_left, &Control::set_margin_left);
    b.property("margin_top", &Control::get_margin_top, &Control::set_margin_top);
    b.property("margin_right", &Control::get_margin_right, &Control::set_margin_right);
    b.property("margin_bottom", &Control::get_margin_bottom, &Control::set_margin_bottom);
    b.property("grow_horizontal", &Control::get_h_grow_direction, &Control::set_h_grow_direction);
    b.property("grow_vertical", &Control::get_v_grow_direction, &Control::set_v_grow_direction);
    b.property("rect_global_position", &Control::get_global_position, &Control::set_global_position);
    b.property("rect_position", &Control::get_position, &Control::set_position);
    b.property("rect_min_size", &Control::get_custom_minimum_size, &Control::set_custom_minimum_size);
    b.property("rect_size", &Control::get_size, &Control::set_size);
    b.property("rect_scale", &Control::get_scale, &Control::set_scale);
    b.property("rect_rotation", &Control::get_rotation_degrees, &Control::set_rotation_degrees);
    b.property("rect_pivot_offset", &Control::get_pivot_offset, &Control::set_pivot_offset);
    b.property("rect_clip_content", &Control::is_clipping_contents, &Control::set_clip_contents);
    b.property("size_flags_horizontal", &Control::get_h_size_flags, &Control::set_h_size_flags);
    b.property("size_flags_vertical", &Control::get_v_size_flags, &Control::set_v_size_flags);
    b.property("size_flags_stretch_ratio", &Control::get_stretch_ratio, &Control::set_stretch_ratio);
    b.property("mouse_filter", &Control::get_mouse_filter, &Control::set_mouse_filter);
    b.property("focus_mode", &Control::get_focus_mode, &Control::set_focus_mode);
    b.property("focus_neighbour_left", &Control::get_focus_neighbour_left, &Control::set_focus_neighbour_left);
    b.property("focus_neighbour_top", &Control::get_focus_neighbour_top, &Control::set_focus_neighbour_top);
    b.property("focus_neighbour_right", &Control::get_focus_neighbour_right, &Control::set_focus_neighbour_right);
    b.property("focus_neighbour_bottom", &Control::get_focus_neighbour_bottom,
               &Control::set_focus_neighbour_bottom);
    b.property("focus_next", &Control::get_focus_next, &Control::set_focus_next);
    b.property("focus_previous", &Control::get_focus_previous, &Control::set_focus_previous);
    b.property("theme", &Control::get_theme, &Control::set_theme);
    b.property("custom_fonts", &Control::get_custom_fonts, &Control::set_custom_fonts);
    b.property("custom_colors", &Control::get_custom_colors, &Control::set_custom_colors);
    b.property("custom_constants", &Control::get_custom_constants, &Control::set_custom_constants);
    b.property("custom_styles", &Control::get_custom_styles, &Control::set_custom_styles);

    b.method("get_rect", &Control::get_rect);
    b.method("get_global_rect", &Control::get_global_rect);
    b.method("get_minimum_size", &Control::get_minimum_size);
    b.method("get_combined_minimum_size", &Control::get_combined_minimum_size);
    b.method("minimum_size_changed", &Control::minimum_size_changed);
    b.method("set_position", &Control::set_position);
    b.method("set_size", &Control::set_size);
    b.method("set_global_position", &Control::set_global_position);
    b.method("get_parent_area_size", &Control::get_parent_area_size);
    b.method("set_anchors_preset", &Control::set_anchors_preset, {false});
    b.method("set_anchors_and_margins_preset", &Control::set_anchors_and_margins_preset,
             {int(PRESET_MODE_MINSIZE), 0});
    b.method("grab_focus", &Control::grab_focus);
    b.method("release_focus", &Control::release_focus);
    b.method("has_focus", &Control::has_focus);
    b.method("get_focus_owner", &Control::get_focus_owner);
    b.method("find_next_valid_focus", &Control::find_next_valid_focus);
    b.method("find_prev_valid_focus", &Control::find_prev_valid_focus);
    b.method("accept_event", &Control::accept_event);
    b.method("add_font_override", &Control::add_font_override);
    b.method("add_color_override", &Control::add_color_override);
    b.method("add_constant_override", &Control::add_constant_override);
    b.method("add_stylebox_override", &Control::add_stylebox_override);
    b.method("get_font", &Control::get_font, {StringName()});
    b.method("get_color", &Control::get_color, {StringName()});
    b.method("get_constant", &Control::get_constant, {StringName()});
    b.method("get_stylebox", &Control::get_stylebox, {StringName()});
    b.signal("resized");
    b.signal("minimum_size_changed");
    b.signal("size_flags_changed");
    b.signal("item_rect_changed");
    b.signal("gui_input", {"event"});
    b.signal("mouse_entered");
    b.signal("mouse_exited");
    b.signal("focus_entered");
    b.signal("focus_exited");
}

Control::Control() {
    _set_control();
    // The control listens to its own signals: emitting minimum_size_changed is what drops the
    // cached minimum, updates the rectangle and tells the parent.
    connect(ENG_NAME("visibility_changed"), callable_mp(this, &Control::_on_visibility_changed));
    connect(ENG_NAME("minimum_size_changed"), callable_mp(this, &Control::_on_minimum_size_changed));
}

// ---------------------------------------------------------------- rectangle

Vector2 Control::get_parent_area_size() const {
    // Outside the tree anchors refer to nothing, so anchors a scene file sets before its margins
    // leave the margins as written.
    if (!is_inside_tree()) return Vector2();
    // A control set as top level has no parent control here, so its anchors refer to the view.
    if (Control* p = get_parent_control()) return p->get_size();
    if (Viewport* vp = get_viewport()) return vp->get_visible_rect().size;
    // Outside any view (a headless tree without one): the game's view size.
    return Vector2(Viewport::DEFAULT_WIDTH, Viewport::DEFAULT_HEIGHT);
}

Control* Control::get_parent_control() const {
    if (is_set_as_toplevel()) return nullptr;
    return dynamic_cast<Control*>(get_parent());
}

// Solves the edge formula for all four margins, so the control moves and keeps its size. With a
// parent 200 wide, a right anchor of 1, a width of 50 and p.x = 100, the right margin becomes 100
// + 50 - 200 = -50.
void Control::set_position(Vector2 p) {
    Vector2 area = get_parent_area_size();
    _margin[MARGIN_LEFT] = p.x - _anchor[MARGIN_LEFT] * area.x;
    _margin[MARGIN_TOP] = p.y - _anchor[MARGIN_TOP] * area.y;
    _margin[MARGIN_RIGHT] = p.x + _size.x - _anchor[MARGIN_RIGHT] * area.x;
    _margin[MARGIN_BOTTOM] = p.y + _size.y - _anchor[MARGIN_BOTTOM] * area.y;
    _update_rect();
}

void Control::set_size(Vector2 s) {
    // Raised to the minimum before the margins are written, so they describe the real size.
    // Otherwise _update_rect would do the growing, and the grow direction could move the left or
    // top edge.
    Vector2 min = get_combined_minimum_size();
    s = Vector2(std::max(s.x, min.x), std::max(s.y, min.y));
    Vector2 area = get_parent_area_size();
    _margin[MARGIN_RIGHT] = _position.x + s.x - _anchor[MARGIN_RIGHT] * area.x;
    _margin[MARGIN_BOTTOM] = _position.y + s.y - _anchor[MARGIN_BOTTOM] * area.y;
    _update_rect();
}

// The right and bottom margins stay, so this resizes the control as well as moving its corner; the
// minimum size still holds.
void Control::set_begin(Vector2 p) {
    Vector2 area = get_parent_area_size();
    _margin[MARGIN_LEFT] = p.x - _anchor[MARGIN_LEFT] * area.x;
    _margin[MARGIN_TOP] = p.y - _anchor[MARGIN_TOP] * area.y;
    _update_rect();
}

void Control::set_end(Vector2 p) {
    Vector2 area = get_parent_area_size();
    _margin[MARGIN_RIGHT] = p.x - _anchor[MARGIN_RIGHT] * area.x;
    _margin[MARGIN_BOTTOM] = p.y - _anchor[MARGIN_BOTTOM] * area.y;
    _update_rect();
}

void Control::set_custom_minimum_size(Vector2 s) {
    if (s == _min_size) return;
    _min_size = s;
    emit_signal(ENG_NAME("minimum_size_changed"));
}

Vector2 Control::get_combined_minimum_size() const {
    // Only a control that has turned caching on reads the stored value, and it must emit
    // minimum_size_changed when its minimum changes. The others compute it anew on each call.
    if (_min_cached && _min_cache_valid) return _min_cache;
    Vector2 m = get_minimum_size();
    // The larger of the two wins on each axis alone: a content minimum of 80 x 20 and a custom one
    // of 50 x 30 give 80 x 30.
    _min_cache = Vector2(std::max(m.x, _min_size.x), std::max(m.y, _min_size.y));
    _min_cache_valid = true;
    return _min_cache;
}

void Control::minimum_size_changed() { emit_signal(ENG_NAME("minimum_size_changed")); }

void Control::_on_minimum_size_changed() {
    // Dropped first, because _update_rect and the parent's layout both read the combined minimum.
    _min_cache_valid = false;
    _update_rect(); // grows (or shrinks back) within its margins
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
}

void Control::set_global_position(Vector2 p) {
    CanvasItem* parent = get_parent_item();
    // The inverse of the parent's global transform brings the point into the space _position is
    // in, its scale and rotation included.
    set_position(parent ? parent->get_global_transform().xform_inv(p) : p);
}

Transform2D Control::get_transform() const {
    // Scale and rotate around the pivot, then place at the position.
    Transform2D t = Transform2D::from_parts(Vector2(), deg2rad(_rotation_degrees), _scale);
    // Chosen so that the pivot stays in place: at position 0 with pivot (10, 10) and scale 2, the
    // origin is 0 + 10 - 20 = -10 on each axis, and the pivot still maps to (10, 10).
    t.origin = _position + _pivot - t.basis_xform(_pivot);
    return t;
}

Transform2D Control::get_screen_transform() const { return canvas_item_screen_transform(this); }

Rect2 Control::get_screen_rect() const {
    // The upright box around all four transformed corners, as a rotated control's first and last
    // corner alone would not bound it.
    Transform2D t = get_screen_transform();
    Rect2 r(t.xform(Vector2()), Vector2());
    r = r.expand(t.xform(Vector2(_size.x, 0))).expand(t.xform(_size)).expand(t.xform(Vector2(0, _size.y)));
    return r;
}

// In a parent 400 wide, anchors of 0.5 and margins of -50 and 50 give edges at 150 and 250. This
// must run again after any change to the anchors, the margins or the parent's size.
void Control::_update_rect() {
    Vector2 area = get_parent_area_size();
    Vector2 begin(_anchor[MARGIN_LEFT] * area.x + _margin[MARGIN_LEFT], _anchor[MARGIN_TOP] * area.y + _margin[MARGIN_TOP]);
    Vector2 end(_anchor[MARGIN_RIGHT] * area.x + _margin[MARGIN_RIGHT],
                _anchor[MARGIN_BOTTOM] * area.y + _margin[MARGIN_BOTTOM]);
    _set_rect_from_edges(begin, end);
}

void Control::_set_rect_from_edges(Vector2 begin, Vector2 end) {
    // The minimum size wins over the margins, growing the way the grow direction says.
    Vector2 min = get_combined_minimum_size();
    // Edges 0 and 10 with a minimum of 30 become -20 and 10 for BEGIN, -10 and 20 for BOTH, and 0
    // and 30 otherwise. The margins are not touched, so the control shrinks back once the minimum
    // allows it.
    auto grow = [](double& b, double& e, double minimum, GrowDirection dir) {
        if (e - b >= minimum) return;
        if (dir == GROW_DIRECTION_BEGIN) b = e - minimum;
        else if (dir == GROW_DIRECTION_BOTH) {
            double centre = (b + e) * 0.5;
            b = centre - minimum * 0.5;
            e = b + minimum;
        } else e = b + minimum;
    };
    grow(begin.x, end.x, min.x, _grow_h);
    grow(begin.y, end.y, min.y, _grow_v);
    Vector2 old_pos = _position, old_size = _size;
    // Stored before anything is sent, so handlers read the new rectangle.
    _position = begin;
    _size = end - begin;
    if (_size != old_size) _size_changed(old_size);
    if (_position != old_pos || _size != old_size) emit_signal(ENG_NAME("item_rect_changed"));
}

// The notification and the signal come before the children are updated, so a handler sees its own
// new size while the children still have their old rectangles.
void Control::_size_changed(Vector2) {
    ObjectID self = get_instance_id();
    notification(NOTIFICATION_RESIZED);
    emit_signal(ENG_NAME("resized"));
    if (!ObjectDB::get(self)) return;
    _propagate_parent_resized();
}

void Control::_propagate_parent_resized() {
    // Ids are collected first because updating one child can run handlers that free or move
    // another. Each is then looked up again and skipped if it is gone or has a new parent.
    std::vector<ObjectID> ids;
    for (Node* c : get_children())
        if (auto* ctl = dynamic_cast<Control*>(c); ctl && !ctl->is_set_as_toplevel()) ids.push_back(ctl->get_instance_id());
    for (ObjectID id : ids)
        if (auto* ctl = ObjectRef<Control>(id).get(); ctl && ctl->get_parent() == this) ctl->_update_rect();
}

// ---------------------------------------------------------------- anchors and margins

double Control::get_anchor(Margin side) const { return valid_side(side) ? _anchor[side] : 0; }

void Control::set_anchor(Margin side, double anchor, bool keep_margin, bool push_opposite) {
    if (!valid_side(side)) return log_error(cat("Control '", get_name(), "': no side ", int(side)));
    Vector2 area = get_parent_area_size();
    double range = (side == MARGIN_LEFT || side == MARGIN_RIGHT) ? area.x : area.y;
    // Where the edge lies now. Without keep_margin the margin is worked out from it again, so the
    // edge does not move: with range 200, margin 20 and the anchor going from 0 to 1, the margin
    // becomes 20 - 200 = -180.
    double edge = _anchor[side] * range + _margin[side];
    _anchor[side] = anchor;
    if (push_opposite) {
        // Sides run left, top, right, bottom, so the opposite one is two steps on: left 0 gives
        // right 2, bottom 3 gives top 1.
        int opposite = (side + 2) % 4;
        bool begin = side == MARGIN_LEFT || side == MARGIN_TOP;
        // Keeps the begin anchor from passing the end anchor. Moving left to 0.8 while right is at
        // 0.5 takes right to 0.8 too, and its edge stays put unless keep_margin is set.
        if ((begin && _anchor[opposite] < anchor) || (!begin && _anchor[opposite] > anchor)) {
            double other_edge = _anchor[opposite] * range + _margin[opposite];
            _anchor[opposite] = anchor;
            if (!keep_margin) _margin[opposite] = other_edge - anchor * range;
        }
    }
    if (!keep_margin) _margin[side] = edge - anchor * range;
    _update_rect();
}

double Control::get_margin(Margin side) const { return valid_side(side) ? _margin[side] : 0; }

void Control::set_margin(Margin side, double offset) {
    if (!valid_side(side)) return log_error(cat("Control '", get_name(), "': no side ", int(side)));
    _margin[side] = offset;
    // The stored margin is kept as given, even where the minimum size makes the edge land
    // elsewhere.
    _update_rect();
}

void Control::set_anchors_preset(LayoutPreset preset, bool keep_margins) {
    if (preset < PRESET_TOP_LEFT || preset > PRESET_WIDE)
        return log_error(cat("Control '", get_name(), "': unknown layout preset ", int(preset)));
    // Left, top, right and bottom anchors. Equal values on an axis pin the control to a point of
    // the parent; 0 and 1 make it stretch with the parent.
    double l = 0, t = 0, r = 0, bm = 0;
    switch (preset) {
    case PRESET_TOP_LEFT: break;
    case PRESET_TOP_RIGHT: l = r = 1; break;
    case PRESET_BOTTOM_LEFT: t = bm = 1; break;
    case PRESET_BOTTOM_RIGHT: l = r = t = bm = 1; break;
    case PRESET_CENTER_LEFT: t = bm = 0.5; break;
    case PRESET_CENTER_TOP: l = r = 0.5; break;
    case PRESET_CENTER_RIGHT: l = r = 1; t = bm = 0.5; break;
    case PRESET_CENTER_BOTTOM: l = r = 0.5; t = bm = 1; break;
    case PRESET_CENTER: l = r = t = bm = 0.5; break;
    case PRESET_LEFT_WIDE: bm = 1; break;
    case PRESET_TOP_WIDE: r = 1; break;
    case PRESET_RIGHT_WIDE: l = r = bm = 1; break;
    case PRESET_BOTTOM_WIDE: t = bm = r = 1; break;
    case PRESET_VCENTER_WIDE: t = bm = 0.5; r = 1; break;
    case PRESET_HCENTER_WIDE: l = r = 0.5; bm = 1; break;
    case PRESET_WIDE: r = bm = 1; break;
    }
    // Set without pushing, so the order of the four does not matter.
    set_anchor(MARGIN_LEFT, l, keep_margins, false);
    set_anchor(MARGIN_TOP, t, keep_margins, false);
    set_anchor(MARGIN_RIGHT, r, keep_margins, false);
    set_anchor(MARGIN_BOTTOM, bm, keep_margins, false);
}

void Control::set_margins_preset(LayoutPreset preset, LayoutPresetMode mode, int margin) {
    if (preset < PRESET_TOP_LEFT || preset > PRESET_WIDE)
        return log_error(cat("Control '", get_name(), "': unknown layout preset ", int(preset)));
    Vector2 area = get_parent_area_size();
    Vector2 min = get_combined_minimum_size();
    Vector2 size = _size;
    // The mode's name tells the axis that keeps its current size, so KEEP_HEIGHT cuts the width to
    // the minimum and KEEP_WIDTH the height. A mode tested in neither line keeps both.
    if (mode == PRESET_MODE_MINSIZE || mode == PRESET_MODE_KEEP_HEIGHT) size.x = min.x;
    if (mode == PRESET_MODE_MINSIZE || mode == PRESET_MODE_KEEP_WIDTH) size.y = min.y;
    // Where each edge lands, in the parent's area, for the preset's column and row.
    auto place = [&](double extent, double parent, int where, bool wide, double& b, double& e) {
        // With a parent of 300, an extent of 100 and a margin of 10: wide gives 10 to 290, start
        // 10 to 110, centre 100 to 200 (the margin plays no part) and end 190 to 290.
        if (wide) {
            b = margin;
            e = parent - margin;
        } else if (where == 0) {
            b = margin;
            e = margin + extent;
        } else if (where == 1) {
            b = std::floor((parent - extent) / 2);
            e = b + extent;
        } else {
            e = parent - margin;
            b = e - extent;
        }
    };
    // 0 is the start, 1 the middle and 2 the end of an axis; a wide flag overrides the value for
    // its axis.
    int col = 0, row = 0;
    bool hwide = false, vwide = false;
    switch (preset) {
    case PRESET_TOP_LEFT: break;
    case PRESET_TOP_RIGHT: col = 2; break;
    case PRESET_BOTTOM_LEFT: row = 2; break;
    case PRESET_BOTTOM_RIGHT: col = row = 2; break;
    case PRESET_CENTER_LEFT: row = 1; break;
    case PRESET_CENTER_TOP: col = 1; break;
    case PRESET_CENTER_RIGHT: col = 2; row = 1; break;
    case PRESET_CENTER_BOTTOM: col = 1; row = 2; break;
    case PRESET_CENTER: col = row = 1; break;
    case PRESET_LEFT_WIDE: vwide = true; break;
    case PRESET_TOP_WIDE: hwide = true; break;
    case PRESET_RIGHT_WIDE: col = 2; vwide = true; break;
    case PRESET_BOTTOM_WIDE: row = 2; hwide = true; break;
    case PRESET_VCENTER_WIDE: row = 1; hwide = true; break;
    case PRESET_HCENTER_WIDE: col = 1; vwide = true; break;
    case PRESET_WIDE: hwide = vwide = true; break;
    }
    double bx, ex, by, ey;
    place(size.x, area.x, col, hwide, bx, ex);
    place(size.y, area.y, row, vwide, by, ey);
    // Takes off what the present anchors contribute, so the edges land where `place` put them
    // whatever the anchors are.
    _margin[MARGIN_LEFT] = bx - _anchor[MARGIN_LEFT] * area.x;
    _margin[MARGIN_RIGHT] = ex - _anchor[MARGIN_RIGHT] * area.x;
    _margin[MARGIN_TOP] = by - _anchor[MARGIN_TOP] * area.y;
    _margin[MARGIN_BOTTOM] = ey - _anchor[MARGIN_BOTTOM] * area.y;
    _update_rect();
}

void Control::set_anchors_and_margins_preset(LayoutPreset preset, LayoutPresetMode mode, int margin) {
    // This step may hold the old edges in place, but the next one rewrites all four margins. Of
    // the old rectangle only the size can carry over, as far as `mode` keeps it.
    set_anchors_preset(preset);
    set_margins_preset(preset, mode, margin);
}

void Control::_set_rect_from_container(const Rect2& rect) {
    // With zero anchors the margins are plain edges in the container's space. Anchors set earlier
    // are lost, and a rectangle below the minimum size is still grown by _update_rect.
    for (double& a : _anchor) a = 0;
    _margin[MARGIN_LEFT] = rect.position.x;
    _margin[MARGIN_TOP] = rect.position.y;
    _margin[MARGIN_RIGHT] = rect.end().x;
    _margin[MARGIN_BOTTOM] = rect.end().y;
    _update_rect();
}

void Control::set_h_grow_direction(GrowDirection d) {
    if (d < GROW_DIRECTION_BEGIN || d > GROW_DIRECTION_BOTH)
        return log_error(cat("Control '", get_name(), "': unknown grow direction ", int(d)));
    _grow_h = d;
    // Takes effect at once for a control whose minimum size already overrides its margins.
    _update_rect();
}

void Control::set_v_grow_direction(GrowDirection d) {
    if (d < GROW_DIRECTION_BEGIN || d > GROW_DIRECTION_BOTH)
        return log_error(cat("Control '", get_name(), "': unknown grow direction ", int(d)));
    _grow_v = d;
    _update_rect();
}

// ---------------------------------------------------------------- containers

void Control::set_h_size_flags(int flags) {
    if (flags == _size_flags_h) return;
    _size_flags_h = flags;
    emit_signal(ENG_NAME("size_flags_changed"));
    // Size flags matter to the container alone, so the control's own rectangle is not recomputed
    // here; the container's next layout does that.
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
}

void Control::set_v_size_flags(int flags) {
    if (flags == _size_flags_v) return;
    _size_flags_v = flags;
    emit_signal(ENG_NAME("size_flags_changed"));
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
}

void Control::set_stretch_ratio(double ratio) {
    // Written as a negated test so that NaN is refused too; `ratio <= 0` would let it through.
    if (!(ratio > 0)) return log_error(cat("Control '", get_name(), "': stretch ratio must be positive"));
    if (ratio == _stretch_ratio) return;
    _stretch_ratio = ratio;
    emit_signal(ENG_NAME("size_flags_changed"));
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
}

// ---------------------------------------------------------------- pointer

void Control::set_mouse_filter(MouseFilter filter) {
    if (filter < MOUSE_FILTER_STOP || filter > MOUSE_FILTER_IGNORE)
        return log_error(cat("Control '", get_name(), "': unknown mouse filter ", int(filter)));
    _mouse_filter = filter;
}

bool Control::_get_clip_rects(Rect2& self, Rect2& children) const {
    // When this returns false the two rectangles are left as they were, so a caller must look at
    // the result first.
    if (!_clip_contents) return false;
    self = children = Rect2(Vector2(), get_size());
    return true;
}

bool Control::has_point(Vector2 local) const {
    // The far edges are outside: a control 50 wide takes x from 0 up to but not including 50, so
    // two side by side never both claim the shared edge.
    return local.x >= 0 && local.y >= 0 && local.x < _size.x && local.y < _size.y;
}

void Control::accept_event() {
    // Sets the flag on the tree that _event_accepted reads, which is how a handler stops the later
    // steps of _call_gui_input.
    if (SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

bool Control::_event_accepted() const {
    SceneTree* tree = get_tree();
    return tree && tree->is_input_handled();
}

// Three steps in a fixed order: the virtual _gui_input, the signal, then _gui_event. After each of
// the first two the chain ends if the control was freed or the event accepted, so an earlier step
// can keep the event from a later one.
void Control::_call_gui_input(const Ref<InputEvent>& event) {
    ObjectID self = get_instance_id();
    _gui_input(event);
    if (!ObjectDB::get(self) || _event_accepted()) return;
    emit_signal("gui_input", Value(static_cast<const Object*>(event.get())));
    if (!ObjectDB::get(self) || _event_accepted()) return;
    _gui_event(event);
}

// ---------------------------------------------------------------- focus

void Control::set_focus_mode(FocusMode mode) {
    if (mode < FOCUS_NONE || mode > FOCUS_ALL)
        return log_error(cat("Control '", get_name(), "': unknown focus mode ", int(mode)));
    _focus_mode = mode;
    // A control that may not take the focus must not go on holding it.
    if (mode == FOCUS_NONE) release_focus();
}

bool Control::has_focus() const {
    // Without a tree or a Gui there is no focus to hold, which reads as false.
    Gui* gui = Gui::of(get_tree(), false);
    return gui && gui->get_focus_owner() == this;
}

void Control::grab_focus() {
    if (!is_inside_tree()) return log_error(cat("Control '", get_name(), "': can't take the focus outside the tree"));
    // Any other mode will do, so code can focus a control that the keyboard walk passes over.
    if (_focus_mode == FOCUS_NONE) return log_error(cat("Control '", get_name(), "': focus mode is none"));
    if (Gui* gui = Gui::of(get_tree())) gui->set_focus(this);
}

void Control::release_focus() {
    // Without this test, a control that lacks the focus would clear it for the one that has it.
    if (!has_focus()) return;
    if (Gui* gui = Gui::of(get_tree(), false)) gui->set_focus(nullptr);
}

Control* Control::get_focus_owner() const {
    Gui* gui = Gui::of(get_tree(), false);
    return gui ? gui->get_focus_owner() : nullptr;
}

NodePath Control::get_focus_neighbour(Margin side) const { return valid_side(side) ? _focus_neighbour[side] : NodePath(); }

void Control::set_focus_neighbour(Margin side, const NodePath& path) {
    if (!valid_side(side)) return log_error(cat("Control '", get_name(), "': no side ", int(side)));
    _focus_neighbour[side] = path;
}

bool Control::can_take_focus(bool keyboard) const {
    if (!is_inside_tree() || !is_visible_in_tree()) return false;
    // The keyboard walk and the geometric search pass true and need FOCUS_ALL. A neighbour named
    // by a path is asked with false and may have any mode but none.
    return keyboard ? _focus_mode == FOCUS_ALL : _focus_mode != FOCUS_NONE;
}

Control* Control::_find_focus_root() const {
    const Control* root = this;
    // Climbs to the highest control of the same canvas, passing through plain nodes. It ends at a
    // top level control, another kind of canvas item, a canvas layer or a view, the same borders
    // collect_focus_order respects on the way down.
    for (Node* p = get_parent(); p && !root->is_set_as_toplevel(); p = p->get_parent()) {
        if (auto* c = dynamic_cast<Control*>(p)) root = c;
        else if (dynamic_cast<CanvasItem*>(p) || dynamic_cast<CanvasLayer*>(p) || dynamic_cast<Viewport*>(p)) break;
    }
    return const_cast<Control*>(root);
}

Control* Control::_cycle_focus(bool forward) const {
    const Control* from = this;
    // A path set by hand comes before tree order. A path that leads to no control is an error and
    // ends the search, without falling back to the order.
    const NodePath& path = forward ? _focus_next : _focus_prev;
    if (!path.is_empty()) {
        auto* c = dynamic_cast<Control*>(get_node_or_null(path));
        if (!c) {
            log_error(cat("Control '", get_name(), "': focus ", forward ? "next" : "previous", " is not a control"));
            return nullptr;
        }
        if (c->can_take_focus(false)) return c;
        from = c; // walk on from the neighbour
    }
    std::vector<Control*> order;
    collect_focus_order(from->_find_focus_root(), from, order, true);
    if (order.empty()) return nullptr;
    auto it = std::find(order.begin(), order.end(), from);
    int64_t n = int64_t(order.size());
    // `from` is missing from the list when a hidden ancestor cut it off. The walk then starts just
    // outside: forward from -1 reaches 0 first, backward from n reaches n - 1.
    int64_t at = it == order.end() ? (forward ? -1 : n) : int64_t(it - order.begin());
    for (int64_t k = 1; k <= n; ++k) {
        // The double remainder keeps the index in range going backward: from 0 of 4, -1 becomes 3.
        // The last step, k = n, comes back to the start, so a lone control that takes keyboard
        // focus finds itself.
        int64_t j = ((at + (forward ? k : -k)) % n + n) % n;
        if (order[size_t(j)]->can_take_focus(true)) return order[size_t(j)];
    }
    return nullptr;
}

Control* Control::find_next_valid_focus() const { return _cycle_focus(true); }

Control* Control::find_prev_valid_focus() const { return _cycle_focus(false); }

Control* Control::find_focus_neighbour(Margin side) const {
    if (!valid_side(side)) return nullptr;
    const Control* at = this;
    // A neighbour that can't take the focus passes the search on to its own neighbour on the same
    // side. The limit ends chains that lead back to themselves, and the result is then null.
    for (int hop = 0; hop < MAX_NEIGHBOUR_HOPS; ++hop) {
        const NodePath& path = at->_focus_neighbour[side];
        // Measured from the last control of the chain, which need not be the one the search began
        // at.
        if (path.is_empty()) return at->_focus_by_geometry(side);
        auto* c = dynamic_cast<Control*>(at->get_node_or_null(path));
        if (!c) {
            log_error(cat("Control '", at->get_name(), "': focus neighbour '", path.str(), "' is not a control"));
            return nullptr;
        }
        if (c->can_take_focus(false)) return c;
        at = c;
    }
    return nullptr;
}

Control* Control::_focus_by_geometry(Margin side) const {
    std::vector<Control*> order;
    collect_focus_order(_find_focus_root(), this, order, true);
    // Screen rectangles are compared, so scale and rotation count and controls with different
    // parents can be measured against each other.
    Rect2 from = get_screen_rect();
    bool horizontal = side == MARGIN_LEFT || side == MARGIN_RIGHT;
    // Turns left and up into positive distances, so one comparison serves both directions of an
    // axis.
    double sign = (side == MARGIN_RIGHT || side == MARGIN_BOTTOM) ? 1 : -1;
    Control* best = nullptr;
    double best_score = std::numeric_limits<double>::infinity();
    for (Control* c : order) {
        if (c == this || !c->can_take_focus(true)) continue;
        Rect2 r = c->get_screen_rect();
        Vector2 d = r.get_center() - from.get_center();
        double along_centres = (horizontal ? d.x : d.y) * sign;
        if (along_centres <= CMP_EPSILON) continue; // not that way at all
        // Nearest edges along the direction, and how far apart the rows (or columns) are across it.
        double along = horizontal ? (sign > 0 ? r.position.x - from.end().x : from.position.x - r.end().x)
                                  : (sign > 0 ? r.position.y - from.end().y : from.position.y - r.end().y);
        // Overlapping controls give a negative gap, which would otherwise count as a bonus in the
        // score.
        along = std::max(0.0, along);
        double across = horizontal ? interval_gap(from.position.y, from.end().y, r.position.y, r.end().y)
                                   : interval_gap(from.position.x, from.end().x, r.position.x, r.end().x);
        // Staying in line counts more than being close; centres break ties.
        double score = along + across * 3.0 + along_centres * 0.01;
        // A near tie keeps the earlier control in tree order, so rounding noise does not decide.
        if (score < best_score - CMP_EPSILON) {
            best_score = score;
            best = c;
        }
    }
    return best;
}

// ---------------------------------------------------------------- theme

void Control::set_theme(const Ref<Theme>& theme) {
    if (theme == _theme) return;
    _theme = theme;
    // Everything below looks it up.
    std::vector<ObjectID> ids;
    // The ids are gathered before anyone is told, since a handler may change the tree during the
    // walk. Views below are left out because _lookup_theme does not climb past one.
    std::vector<Node*> stack{this};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (dynamic_cast<Control*>(n)) ids.push_back(n->get_instance_id());
        for (Node* c : n->get_children())
            if (!dynamic_cast<Viewport*>(c)) stack.push_back(c);
    }
    for (ObjectID id : ids)
        if (auto* c = ObjectRef<Control>(id).get()) c->_theme_changed();
}

void Control::_theme_changed() {
    ObjectID self = get_instance_id();
    notification(NOTIFICATION_THEME_CHANGED);
    // Fonts, constants and style boxes feed the minimum size. The notification goes first, so a
    // subclass can refresh what it derives from the theme before it is measured.
    if (ObjectDB::get(self)) minimum_size_changed();
}

void Control::_on_override_changed() { _theme_changed(); }

void Control::add_font_override(const StringName& name, const Ref<Font>& font) {
    // The replaced font is disconnected, so later changes to it no longer reach this control
    // through the old entry.
    auto it = _font_overrides.find(name);
    if (it != _font_overrides.end() && it->second)
        it->second->disconnect("changed", callable_mp(this, &Control::_on_override_changed));
    // A null font removes the override; remove_font_override relies on this.
    if (!font) {
        _font_overrides.erase(name);
    } else {
        _font_overrides[name] = font;
        // A font whose size changes later (a label's own copy) changes this control's size too.
        Callable cb = callable_mp(this, &Control::_on_override_changed);
        if (!font->is_connected("changed", cb)) font->connect("changed", cb);
    }
    _theme_changed();
}

void Control::add_color_override(const StringName& name, Color color) {
    _color_overrides[name] = color;
    _theme_changed();
}

void Control::add_constant_override(const StringName& name, int value) {
    _constant_overrides[name] = value;
    _theme_changed();
}

void Control::add_stylebox_override(const StringName& name, const Ref<StyleBox>& style) {
    if (style) _style_overrides[name] = style;
    else _style_overrides.erase(name);
    _theme_changed();
}

void Control::remove_font_override(const StringName& name) { add_font_override(name, Ref<Font>()); }

void Control::remove_color_override(const StringName& name) {
    // erase returns how many entries went, so removing a name that has no override notifies
    // nobody.
    if (_color_overrides.erase(name)) _theme_changed();
}

void Control::remove_constant_override(const StringName& name) {
    if (_constant_overrides.erase(name)) _theme_changed();
}

void Control::remove_stylebox_override(const StringName& name) {
    if (_style_overrides.erase(name)) _theme_changed();
}

namespace {

// The draw kind proves the node is a CanvasItem and the flag that it is a Control; each
// static_cast is valid only after its check.
const Control* as_control(const Node* n) {
    if (n->_get_draw_kind() != Node::DrawKind::CANVAS_ITEM) return nullptr;
    auto* item = static_cast<const CanvasItem*>(n);
    return item->_is_control() ? static_cast<const Control*>(item) : nullptr;
}

} // namespace

// Calls fn(theme, type) until one returns true; fn hands its result out through its captures. Each
// theme is tried with the whole class chain before the next one up, so a nearer theme's entry for
// a base class beats a farther theme's entry for the exact class. A CheckBox tries CheckBox,
// Button and so on up to Control in its own theme, and only then looks at its parent's.
template <class Fn>
bool Control::_lookup_theme(const StringName& type, Fn fn) const {
    // The asked type alone, or this control's class and its bases up to Control.
    auto each_type = [&](const Theme& theme) {
        if (!type.empty()) return fn(theme, type);
        for (const ClassInfo* info = &get_class_info(); info; info = info->parent) {
            if (fn(theme, info->name)) return true;
            if (info == &Control::class_info_static()) break;
        }
        return false;
    };
    for (const Node* n = this; n; n = n->get_parent()) {
        // Themes outside a view do not reach into it. The walk ends here and the default theme is
        // asked last.
        if (n->_get_draw_kind() == DrawKind::VIEWPORT) break;
        const Control* c = as_control(n);
        if (c && c->_theme && each_type(*c->_theme)) return true;
    }
    return each_type(*Theme::get_default());
}

// Overrides count for the control's own class and its bases. A CheckBox asked for an item of type
// "Button" uses its overrides, but asked for one of an unrelated type it goes to the themes.
bool Control::_override_applies(const StringName& type) const {
    if (type.empty()) return true;
    for (const ClassInfo* info = &get_class_info(); info; info = info->parent) {
        if (info->name == type) return true;
        if (info == &Control::class_info_static()) break;
    }
    return false;
}

Ref<Font> Control::get_font(const StringName& name, const StringName& type) const {
    if (_override_applies(type)) {
        auto it = _font_overrides.find(name);
        if (it != _font_overrides.end()) return it->second;
    }
    Ref<Font> out;
    if (_lookup_theme(type, [&](const Theme& t, const StringName& ty) {
            if (!t.has_font(name, ty)) return false;
            out = t.get_font(name, ty);
            return true;
        }))
        return out;
    // Reached when no theme, the default one included, has the named font. The nearest theme with
    // a default font then wins, before the built-in default.
    for (const Node* n = this; n; n = n->get_parent()) {
        const Control* c = as_control(n);
        if (c && c->_theme && c->_theme->get_default_font()) return c->_theme->get_default_font();
    }
    return Theme::get_default()->get_default_font();
}

Color Control::get_color(const StringName& name, const StringName& type) const {
    if (_override_applies(type)) {
        auto it = _color_overrides.find(name);
        if (it != _color_overrides.end()) return it->second;
    }
    // A colour no theme knows comes back as opaque black; has_color tells the two cases apart.
    Color out(0, 0, 0, 1);
    _lookup_theme(type, [&](const Theme& t, const StringName& ty) {
        if (!t.has_color(name, ty)) return false;
        out = t.get_color(name, ty);
        return true;
    });
    return out;
}

int Control::get_constant(const StringName& name, const StringName& type) const {
    if (_override_applies(type)) {
        auto it = _constant_overrides.find(name);
        if (it != _constant_overrides.end()) return it->second;
    }
    // A missing constant reads as 0, which has_constant can tell from a real 0.
    int out = 0;
    _lookup_theme(type, [&](const Theme& t, const StringName& ty) {
        if (!t.has_constant(name, ty)) return false;
        out = t.get_constant(name, ty);
        return true;
    });
    return out;
}

Ref<StyleBox> Control::get_stylebox(const StringName& name, const StringName& type) const {
    if (_override_applies(type)) {
        auto it = _style_overrides.find(name);
        if (it != _style_overrides.end()) return it->second;
    }
    // Stays null when no theme has the style, so callers must test the result before using it.
    Ref<StyleBox> out;
    _lookup_theme(type, [&](const Theme& t, const StringName& ty) {
        if (!t.has_stylebox(name, ty)) return false;
        out = t.get_stylebox(name, ty);
        return true;
    });
    return out;
}

bool Control::has_color(const StringName& name, const StringName& type) const {
    if (_override_applies(type) && _color_overrides.count(name)) return true;
    return _lookup_theme(type, [&](const Theme& t, const StringName& ty) { return t.has_color(name, ty); });
}

bool Control::has_constant(const StringName& name, const StringName& type) const {
    if (_override_applies(type) && _constant_overrides.count(name)) return true;
    return _lookup_theme(type, [&](const Theme& t, const StringName& ty) { return t.has_constant(name, ty); });
}

namespace {

// The names are sorted because an unordered_map has no fixed order, and the Dictionary should not
// depend on the hashing.
template <class T, class Fn>
Dictionary overrides_to_value(const std::unordered_map<StringName, T>& items, Fn to) {
    std::vector<StringName> names;
    for (const auto& [name, item] : items) names.push_back(name);
    std::sort(names.begin(), names.end());
    Dictionary d;
    for (const StringName& name : names) d.set(Value(name), to(items.at(name)));
    return d;
}

} // namespace

Dictionary Control::get_custom_fonts() const {
    return overrides_to_value(_font_overrides, [](const Ref<Font>& f) { return Value(static_cast<const Object*>(f.get())); });
}

void Control::set_custom_fonts(const Dictionary& d) {
    // The names are copied first, as add_font_override erases from the map this loop would be
    // walking. Fonts go through that method, unlike the other overrides, because it also handles
    // the connection to "changed".
    std::vector<StringName> old;
    for (const auto& [name, f] : _font_overrides) old.push_back(name);
    for (const StringName& name : old) add_font_override(name, Ref<Font>());
    for (const auto& [k, v] : d) {
        Ref<Font> f(v);
        if (!k.is_string() || !f) {
            log_error(cat("Control '", get_name(), "': custom_fonts.", k.to_string(), " is not a Font"));
            continue;
        }
        add_font_override(k.to_string_name(), f);
    }
}

Dictionary Control::get_custom_colors() const {
    return overrides_to_value(_color_overrides, [](Color c) { return Value(c); });
}

void Control::set_custom_colors(const Dictionary& d) {
    // The new set replaces the old one as a whole. A bad entry is logged and skipped while the
    // rest still apply, and one _theme_changed at the end covers them all.
    _color_overrides.clear();
    for (const auto& [k, v] : d) {
        Color c;
        if (!k.is_string() || !colour_of(v, c)) {
            log_error(cat("Control '", get_name(), "': custom_colors.", k.to_string(), " is not a colour"));
            continue;
        }
        _color_overrides[k.to_string_name()] = c;
    }
    _theme_changed();
}

Dictionary Control::get_custom_constants() const {
    return overrides_to_value(_constant_overrides, [](int c) { return Value(c); });
}

void Control::set_custom_constants(const Dictionary& d) {
    // Names missing from `d` lose their override and go back to the theme's value.
    _constant_overrides.clear();
    for (const auto& [k, v] : d) {
        if (!k.is_string() || !v.is_num()) {
            log_error(cat("Control '", get_name(), "': custom_constants.", k.to_string(), " is not a number"));
            continue;
        }
        _constant_overrides[k.to_string_name()] = int(v.to_int());
    }
    _theme_changed();
}

Dictionary Control::get_custom_styles() const {
    return overrides_to_value(_style_overrides,
                              [](const Ref<StyleBox>& s) { return Value(static_cast<const Object*>(s.get())); });
}

void Control::set_custom_styles(const Dictionary& d) {
    _style_overrides.clear();
    for (const auto& [k, v] : d) {
        // The Ref is empty when the value holds no StyleBox, which the test below turns into a
        // logged skip.
        Ref<StyleBox> s(v);
        if (!k.is_string() || !s) {
            log_error(cat("Control '", get_name(), "': custom_styles.", k.to_string(), " is not a StyleBox"));
            continue;
        }
        _style_overrides[k.to_string_name()] = s;
    }
    _theme_changed();
}

// ---------------------------------------------------------------- notifications

void Control::_on_visibility_changed() {
    ObjectID self = get_instance_id();
    notification(NOTIFICATION_VISIBILITY_CHANGED);
    if (!ObjectDB::get(self)) return;
    // Asks about the whole tree, so a control under a hidden ancestor counts as hidden even if its
    // own flag is on.
    if (!is_visible_in_tree())
        if (Gui* gui = Gui::of(get_tree(), false)) gui->control_hidden(this);
    // control_hidden may run handlers as well, so the control's life is checked a second time.
    if (!ObjectDB::get(self)) return;
    // A container lays out visible children only, so showing or hiding one moves its siblings.
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
}

void Control::_notify_container() {
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
}

void Control::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_ENTER_TREE: {
        Gui::of(get_tree());
        // Only a control without a parent control follows the view's size. The others are updated
        // by their parent through _propagate_parent_resized.
        if (!get_parent_control())
            if (Viewport* vp = get_viewport()) {
                Callable cb = callable_mp(this, &Control::_update_rect);
                if (!vp->is_connected("size_changed", cb)) vp->connect("size_changed", cb);
            }
        // Outside the tree the parent area counts as zero, so the rectangle has to be worked out
        // again now that the anchors refer to something.
        _update_rect();
        _notify_container();
        break;
    }
    case NOTIFICATION_EXIT_TREE: {
        if (Gui* gui = Gui::of(get_tree(), false)) gui->control_exited(this);
        if (Viewport* vp = get_viewport()) {
            // Asks for the connection itself and not for the parent, which need not be the one it
            // had on entering.
            Callable cb = callable_mp(this, &Control::_update_rect);
            if (vp->is_connected("size_changed", cb)) vp->disconnect("size_changed", cb);
        }
        _notify_container();
        break;
    }
    case NOTIFICATION_PARENTED: _update_rect(); break;
    // The container may place children in tree order, so a move among siblings calls for a new
    // layout.
    case NOTIFICATION_MOVED_IN_PARENT: _notify_container(); break;
    default: break;
    }
}

} // namespace eng
