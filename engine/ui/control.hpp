#pragma once

#include <unordered_map>

#include "engine/core/node_path.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/theme.hpp"

namespace eng {

class InputEvent;

// What controls hear besides the node notifications, in `_notification`.
enum ControlNotification {
    NOTIFICATION_RESIZED = 40,
    NOTIFICATION_MOUSE_ENTER = 41,
    NOTIFICATION_MOUSE_EXIT = 42,
    NOTIFICATION_FOCUS_ENTER = 43,
    NOTIFICATION_FOCUS_EXIT = 44,
    NOTIFICATION_THEME_CHANGED = 45,
    // Shown or hidden, itself or through an ancestor.
    NOTIFICATION_VISIBILITY_CHANGED = 46,
};

// A rectangle on the canvas: the base of every widget.
//
// Layout: each edge sits at an anchor (0 .. 1 of the parent control's size, or of the view for a
// control at the top of a canvas) plus a margin in pixels. With the anchors at 0 (the default)
// the margins are simply the position and the far corner. Setting the position or size keeps
// the anchors and moves the margins; a control is never smaller than its combined minimum size
// (its custom minimum and what its content needs). Containers place their children themselves,
// at the end of the frame.
//
// Input: the interface layer (engine/ui/gui.hpp) hands pointer events to the control under the
// pointer and everything else to the control that has the focus; see `_gui_input` and
// `mouse_filter`. Focus moves with ui_up/down/left/right and ui_focus_next/prev, injected or
// real alike, along explicit neighbours or by geometry and tree order.
//
// Looks: fonts, colours, constants and style boxes come from the control's overrides, then the
// themes of the controls above it, then the default theme (engine/ui/theme.hpp).
class Control : public CanvasItem {
    ENG_CLASS(Control, CanvasItem)
public:
    // The numbers content writes.
    enum Margin : int { MARGIN_LEFT = 0, MARGIN_TOP = 1, MARGIN_RIGHT = 2, MARGIN_BOTTOM = 3 };
    enum FocusMode : int { FOCUS_NONE = 0, FOCUS_CLICK = 1, FOCUS_ALL = 2 };
    // STOP takes pointer events and keeps them; PASS takes them and lets the controls above have
    // what it does not accept; IGNORE lets the pointer through to what lies under it.
    enum MouseFilter : int { MOUSE_FILTER_STOP = 0, MOUSE_FILTER_PASS = 1, MOUSE_FILTER_IGNORE = 2 };
    enum SizeFlags : int {
        SIZE_FILL = 1,
        SIZE_EXPAND = 2,
        SIZE_EXPAND_FILL = 3,
        SIZE_SHRINK_CENTER = 4,
        SIZE_SHRINK_END = 8,
    };
    enum GrowDirection : int { GROW_DIRECTION_BEGIN = 0, GROW_DIRECTION_END = 1, GROW_DIRECTION_BOTH = 2 };
    enum LayoutPreset : int {
        PRESET_TOP_LEFT = 0,
        PRESET_TOP_RIGHT = 1,
        PRESET_BOTTOM_LEFT = 2,
        PRESET_BOTTOM_RIGHT = 3,
        PRESET_CENTER_LEFT = 4,
        PRESET_CENTER_TOP = 5,
        PRESET_CENTER_RIGHT = 6,
        PRESET_CENTER_BOTTOM = 7,
        PRESET_CENTER = 8,
        PRESET_LEFT_WIDE = 9,
        PRESET_TOP_WIDE = 10,
        PRESET_RIGHT_WIDE = 11,
        PRESET_BOTTOM_WIDE = 12,
        PRESET_VCENTER_WIDE = 13,
        PRESET_HCENTER_WIDE = 14,
        PRESET_WIDE = 15,
    };
    // How set_anchors_and_margins_preset sizes the control.
    enum LayoutPresetMode : int {
        PRESET_MODE_MINSIZE = 0,
        PRESET_MODE_KEEP_WIDTH = 1,
        PRESET_MODE_KEEP_HEIGHT = 2,
        PRESET_MODE_KEEP_SIZE = 3,
    };

    Control();
    static void bind_members(ClassBinder<Control>& b);

    // --- rectangle
    Vector2 get_position() const { return _position; }
    void set_position(Vector2 p);
    Vector2 get_size() const { return _size; }
    void set_size(Vector2 s);
    Vector2 get_begin() const { return _position; }
    void set_begin(Vector2 p);
    Vector2 get_end() const { return _position + _size; }
    void set_end(Vector2 p);
    Vector2 get_custom_minimum_size() const { return _min_size; }
    void set_custom_minimum_size(Vector2 s);
    // What the content needs; widgets override it. The combined size adds the custom minimum.
    virtual Vector2 get_minimum_size() const { return Vector2(); }
    Vector2 get_combined_minimum_size() const;
    // Announce that get_minimum_size() may give something else now: the control grows if it
    // must, and the container holding it lays out again.
    void minimum_size_changed();
    Vector2 get_scale() const { return _scale; }
    void set_scale(Vector2 s) { _scale = s; }
    double get_rotation_degrees() const { return _rotation_degrees; }
    void set_rotation_degrees(double d) { _rotation_degrees = d; }
    Vector2 get_pivot_offset() const { return _pivot; }
    void set_pivot_offset(Vector2 p) { _pivot = p; }

    Vector2 get_global_position() const { return get_global_transform().get_origin(); }
    void set_global_position(Vector2 p);
    Rect2 get_rect() const { return Rect2(_position, _size); }
    Rect2 get_global_rect() const { return Rect2(get_global_position(), _size); }
    // From this control's own space to view pixels (through its canvas layer and camera).
    Transform2D get_screen_transform() const;
    Rect2 get_screen_rect() const;
    // The size the anchors refer to: the parent control's, else the view's; zero outside the tree.
    Vector2 get_parent_area_size() const;
    Control* get_parent_control() const;

    Transform2D get_transform() const override;

    // --- anchors and margins
    double get_anchor(Margin side) const;
    // `keep_margin` false keeps the edge where it is (the margin moves); true keeps the margin
    // (the edge moves). A begin anchor past its end anchor pushes the end along, and back.
    void set_anchor(Margin side, double anchor, bool keep_margin = false, bool push_opposite = true);
    double get_margin(Margin side) const;
    void set_margin(Margin side, double offset);
    void set_anchors_preset(LayoutPreset preset, bool keep_margins = false);
    void set_margins_preset(LayoutPreset preset, LayoutPresetMode mode = PRESET_MODE_MINSIZE, int margin = 0);
    void set_anchors_and_margins_preset(LayoutPreset preset, LayoutPresetMode mode = PRESET_MODE_MINSIZE,
                                        int margin = 0);
    // Anchors to the top-left corner and this rectangle (grown to the minimum size) in the
    // parent: what containers do to their children.
    void _set_rect_from_container(const Rect2& rect);
    GrowDirection get_h_grow_direction() const { return _grow_h; }
    void set_h_grow_direction(GrowDirection d);
    GrowDirection get_v_grow_direction() const { return _grow_v; }
    void set_v_grow_direction(GrowDirection d);

    // --- containers
    int get_h_size_flags() const { return _size_flags_h; }
    void set_h_size_flags(int flags);
    int get_v_size_flags() const { return _size_flags_v; }
    void set_v_size_flags(int flags);
    double get_stretch_ratio() const { return _stretch_ratio; }
    void set_stretch_ratio(double ratio);
    // What this control and its children draw is cut to its rectangle (`rect_clip_content`).
    bool is_clipping_contents() const { return _clip_contents; }
    void set_clip_contents(bool clip) { _clip_contents = clip; }
    bool _get_clip_rects(Rect2& self, Rect2& children) const override;

    // --- pointer
    MouseFilter get_mouse_filter() const { return _mouse_filter; }
    void set_mouse_filter(MouseFilter filter);
    // Whether a point in this control's own space hits it; the whole rectangle by default.
    virtual bool has_point(Vector2 local) const;
    // Keeps the event being handled from going any further (SceneTree::set_input_as_handled).
    void accept_event();

    // --- focus
    FocusMode get_focus_mode() const { return _focus_mode; }
    void set_focus_mode(FocusMode mode);
    bool has_focus() const;
    // Refused (logged) for FOCUS_NONE and outside the tree. Deferred: call_deferred("grab_focus").
    void grab_focus();
    void release_focus();
    // The control that has the focus in this control's tree, or null.
    Control* get_focus_owner() const;
    NodePath get_focus_neighbour(Margin side) const;
    void set_focus_neighbour(Margin side, const NodePath& path);
    NodePath get_focus_next() const { return _focus_next; }
    void set_focus_next(const NodePath& path) { _focus_next = path; }
    NodePath get_focus_previous() const { return _focus_prev; }
    void set_focus_previous(const NodePath& path) { _focus_prev = path; }
    // Where ui_focus_next / ui_focus_prev go from here: the explicit neighbour when it can take
    // the focus, else the next (previous) control in tree order that takes focus from the
    // keyboard, wrapping round within this control's top-level control. Null when none.
    Control* find_next_valid_focus() const;
    Control* find_prev_valid_focus() const;
    // Where a direction goes: the explicit neighbour, else the nearest focusable control that
    // way. Null when none.
    Control* find_focus_neighbour(Margin side) const;
    // Can take the focus now: visible in the tree and not FOCUS_NONE (FOCUS_ALL for `keyboard`).
    bool can_take_focus(bool keyboard) const;

    // --- theme
    const Ref<Theme>& get_theme() const { return _theme; }
    void set_theme(const Ref<Theme>& theme);
    void add_font_override(const StringName& name, const Ref<Font>& font);
    void add_color_override(const StringName& name, Color color);
    void add_constant_override(const StringName& name, int value);
    void add_stylebox_override(const StringName& name, const Ref<StyleBox>& style);
    void remove_font_override(const StringName& name);
    void remove_color_override(const StringName& name);
    void remove_constant_override(const StringName& name);
    void remove_stylebox_override(const StringName& name);
    bool has_font_override(const StringName& name) const { return _font_overrides.count(name) > 0; }
    bool has_color_override(const StringName& name) const { return _color_overrides.count(name) > 0; }
    bool has_constant_override(const StringName& name) const { return _constant_overrides.count(name) > 0; }
    bool has_stylebox_override(const StringName& name) const { return _style_overrides.count(name) > 0; }
    // An empty `type` asks as this control's class and then its base classes. Never null for
    // fonts (the default font); a missing colour is opaque black, a constant 0, a style null.
    Ref<Font> get_font(const StringName& name, const StringName& type = StringName()) const;
    Color get_color(const StringName& name, const StringName& type = StringName()) const;
    int get_constant(const StringName& name, const StringName& type = StringName()) const;
    Ref<StyleBox> get_stylebox(const StringName& name, const StringName& type = StringName()) const;
    bool has_color(const StringName& name, const StringName& type = StringName()) const;
    bool has_constant(const StringName& name, const StringName& type = StringName()) const;
    // The dictionaries scene files set: {"font_color": "#87f0fa"}, {"separation": 2}, ...
    Dictionary get_custom_fonts() const;
    void set_custom_fonts(const Dictionary& d);
    Dictionary get_custom_colors() const;
    void set_custom_colors(const Dictionary& d);
    Dictionary get_custom_constants() const;
    void set_custom_constants(const Dictionary& d);
    Dictionary get_custom_styles() const;
    void set_custom_styles(const Dictionary& d);

    // --- per-side forms for scene files
    double get_anchor_left() const { return _anchor[MARGIN_LEFT]; }
    void set_anchor_left(double a) { set_anchor(MARGIN_LEFT, a); }
    double get_anchor_top() const { return _anchor[MARGIN_TOP]; }
    void set_anchor_top(double a) { set_anchor(MARGIN_TOP, a); }
    double get_anchor_right() const { return _anchor[MARGIN_RIGHT]; }
    void set_anchor_right(double a) { set_anchor(MARGIN_RIGHT, a); }
    double get_anchor_bottom() const { return _anchor[MARGIN_BOTTOM]; }
    void set_anchor_bottom(double a) { set_anchor(MARGIN_BOTTOM, a); }
    double get_margin_left() const { return _margin[MARGIN_LEFT]; }
    void set_margin_left(double m) { set_margin(MARGIN_LEFT, m); }
    double get_margin_top() const { return _margin[MARGIN_TOP]; }
    void set_margin_top(double m) { set_margin(MARGIN_TOP, m); }
    double get_margin_right() const { return _margin[MARGIN_RIGHT]; }
    void set_margin_right(double m) { set_margin(MARGIN_RIGHT, m); }
    double get_margin_bottom() const { return _margin[MARGIN_BOTTOM]; }
    void set_margin_bottom(double m) { set_margin(MARGIN_BOTTOM, m); }
    NodePath get_focus_neighbour_left() const { return _focus_neighbour[MARGIN_LEFT]; }
    void set_focus_neighbour_left(const NodePath& p) { _focus_neighbour[MARGIN_LEFT] = p; }
    NodePath get_focus_neighbour_top() const { return _focus_neighbour[MARGIN_TOP]; }
    void set_focus_neighbour_top(const NodePath& p) { _focus_neighbour[MARGIN_TOP] = p; }
    NodePath get_focus_neighbour_right() const { return _focus_neighbour[MARGIN_RIGHT]; }
    void set_focus_neighbour_right(const NodePath& p) { _focus_neighbour[MARGIN_RIGHT] = p; }
    NodePath get_focus_neighbour_bottom() const { return _focus_neighbour[MARGIN_BOTTOM]; }
    void set_focus_neighbour_bottom(const NodePath& p) { _focus_neighbour[MARGIN_BOTTOM] = p; }

    // --- input callbacks
    // Game classes: pointer events (positions in this control's own space) while the pointer is
    // over it or a press that began on it lasts, and other events while it has the focus.
    // `accept_event()` keeps the event from the widget's own handling and from everything after.
    virtual void _gui_input(const Ref<InputEvent>&) {}
    // Runs `_gui_input`, the `gui_input` signal, then the widget's own handling, as long as the
    // event is not accepted. Used by the interface layer.
    void _call_gui_input(const Ref<InputEvent>& event);

    void _notification(int what) override;

    // Called on each control above one that took the focus (scroll containers follow it).
    virtual void _descendant_focused(Control*) {}
    // Called on the parent when a child control's layout inputs changed: its minimum size, size
    // flags or visibility, or it came, went or moved among its siblings.
    virtual void _child_layout_changed(Control*) {}

protected:
    // Widgets whose get_minimum_size() changes only when they announce it (minimum_size_changed,
    // a theme change) switch this on, and their size is worked out once per change.
    void _set_minimum_size_cached(bool cached) {
        _min_cached = cached;
        _min_cache_valid = false;
    }
    // Engine widgets react to events here; only events nothing accepted get this far.
    virtual void _gui_event(const Ref<InputEvent>&) {}
    // Redo derived sizes after a theme or an override changed.
    void _theme_changed();
    // Whether input is being handled in this control's tree and it has been accepted.
    bool _event_accepted() const;

private:
    void _update_rect();
    void _set_rect_from_edges(Vector2 begin, Vector2 end);
    void _size_changed(Vector2 old_size);
    void _propagate_parent_resized();
    void _on_visibility_changed();
    void _on_minimum_size_changed();
    void _on_override_changed();
    void _notify_container();
    Control* _find_focus_root() const;
    Control* _cycle_focus(bool forward) const;
    Control* _focus_by_geometry(Margin side) const;
    // Overrides answer for the control's own class (an empty type) or a type it is.
    bool _override_applies(const StringName& type) const;
    template <class Fn>
    bool _lookup_theme(const StringName& type, Fn fn) const;

    Vector2 _position;
    Vector2 _size;
    Vector2 _min_size;
    mutable Vector2 _min_cache;
    mutable bool _min_cache_valid = false;
    bool _min_cached = false;
    Vector2 _scale{1, 1};
    Vector2 _pivot;
    double _rotation_degrees = 0;
    double _anchor[4] = {0, 0, 0, 0};
    double _margin[4] = {0, 0, 0, 0};
    GrowDirection _grow_h = GROW_DIRECTION_END;
    GrowDirection _grow_v = GROW_DIRECTION_END;
    int _size_flags_h = SIZE_FILL;
    int _size_flags_v = SIZE_FILL;
    double _stretch_ratio = 1.0;
    bool _clip_contents = false;
    MouseFilter _mouse_filter = MOUSE_FILTER_STOP;
    FocusMode _focus_mode = FOCUS_NONE;
    NodePath _focus_neighbour[4];
    NodePath _focus_next;
    NodePath _focus_prev;

    Ref<Theme> _theme;
    std::unordered_map<StringName, Ref<Font>> _font_overrides;
    std::unordered_map<StringName, Color> _color_overrides;
    std::unordered_map<StringName, int> _constant_overrides;
    std::unordered_map<StringName, Ref<StyleBox>> _style_overrides;
};

} // namespace eng
