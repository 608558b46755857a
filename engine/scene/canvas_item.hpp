#pragma once

#include "engine/core/color.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/scene/draw_list.hpp"
#include "engine/scene/node.hpp"

namespace eng {

class CanvasLayer;

// Anything drawn on a canvas: Node2D and Control derive from it. Draw order is canvas layer,
// then z index, then tree order (children after their parent).
class CanvasItem : public Node {
    ENG_CLASS(CanvasItem, Node)
public:
    static constexpr int Z_MIN = -4096;
    static constexpr int Z_MAX = 4096;

    CanvasItem() { _set_draw_kind(DrawKind::CANVAS_ITEM); }
    static void bind_members(ClassBinder<CanvasItem>& b);
    // Whether this is a Control, known without a cast: theme lookups ask it of every ancestor
    // of every label, every frame.
    bool _is_control() const { return _control; }

    bool is_visible() const { return _visible; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself, every canvas-item ancestor up to its layer or viewport (across plain nodes
    // too), and its canvas layer: exactly when the viewport draws it.
    bool is_visible_in_tree() const;

    // Tints the item and its children.
    Color get_modulate() const { return _modulate; }
    void set_modulate(Color c) { _modulate = c; }
    // Tints the item only; its children keep their own colours.
    Color get_self_modulate() const { return _self_modulate; }
    void set_self_modulate(Color c) { _self_modulate = c; }
    // The product of this item's and its ancestors' modulate.
    Color get_global_modulate() const;

    int get_z_index() const { return _z_index; }
    void set_z_index(int z);
    bool is_z_relative() const { return _z_relative; }
    void set_z_as_relative(bool relative) { _z_relative = relative; }
    // Its z after adding its ancestors' where z is relative.
    int get_effective_z_index() const;

    bool is_draw_behind_parent_enabled() const { return _behind_parent; }
    void set_draw_behind_parent(bool v) { _behind_parent = v; }

    const Ref<Material>& get_material() const { return _material; }
    void set_material(const Ref<Material>& m) { _material = m; }
    bool get_use_parent_material() const { return _use_parent_material; }
    void set_use_parent_material(bool v) { _use_parent_material = v; }
    // The material that applies when drawing: its own, or an ancestor's with use_parent_material.
    Ref<Material> get_effective_material() const;

    // The lights whose range_item_cull_mask shares a bit with this one light (or mask) the item.
    int get_light_mask() const { return _light_mask; }
    void set_light_mask(int m) { _light_mask = m; }

    // Ignores the parent's transform (and z) when true.
    bool is_set_as_toplevel() const { return _toplevel; }
    void set_as_toplevel(bool v);

    // Local transform, and the transform to the canvas (its layer or viewport) coordinates.
    virtual Transform2D get_transform() const { return {}; }
    Transform2D get_global_transform() const;
    // The canvas-item parent whose transform this one builds on, or null at the top of a canvas.
    CanvasItem* get_parent_item() const;
    // The nearest CanvasLayer above this item, or null for the viewport's default layer.
    CanvasLayer* get_canvas_layer_node() const;

    // Engine node types put their drawing here; the viewport calls it with the context set.
    virtual void _draw_self(CanvasDrawer&) {}
    // The rectangles, in its own space, that cut what this item draws and what its children
    // draw; false when nothing is cut. A cut inside a cut keeps only the overlap.
    virtual bool _get_clip_rects(Rect2& /*self*/, Rect2& /*children*/) const { return false; }
    // The same in view pixels (the boxes around them, when turned), inside `inherited` (null:
    // no cut from above); false when this item cuts nothing. Drawing and pointer picking both
    // go by these, so what is cut away is neither seen nor hit.
    bool _get_view_clip_rects(const Transform2D& to_view, const Rect2* inherited, Rect2& self, Rect2& children) const;
    // Custom drawing for game classes: call draw_* from inside `_draw`.
    virtual void _draw() {}
    void draw_rect(const Rect2& rect, Color color, bool filled = true, double width = 1.0);
    void draw_line(Vector2 from, Vector2 to, Color color, double width = 1.0);
    void draw_circle(Vector2 center, double radius, Color color);
    void draw_texture_rect(const Ref<Texture>& texture, const Rect2& dst, const Rect2& src = {},
                           Color modulate = {1, 1, 1, 1});
    void draw_string(Vector2 position, const std::string& text, Color color, int font_size = 8);
    // Drawing is redone every frame; kept so game code can ask for it as it always does.
    void update() {}

    // Called by the viewport around the drawing of this item.
    void _begin_draw(CanvasDrawer* drawer) { _drawer = drawer; }
    void _end_draw() { _drawer = nullptr; }

    void _notification(int what) override;

    // For what keeps global transforms read earlier (the physics space). An item watched for
    // itself hears of every change of its transform, and of those it builds on when they are
    // watched for what is below them; whoever counts an item takes its count back.
    void _watch_own_transform(int count) { _watched_own += count; }
    void _watch_transform_below(int count) { _watched_below += count; }

protected:
    void _set_control() { _control = true; }
    // `above` is true when what the item builds on changed (toplevel switched), not only where it is.
    virtual void _watched_transform_changed(bool /*above*/) {}
    // Every change of the local transform (or of what it builds on) comes through here.
    void _transform_changed() {
        if (_watched_own || _watched_below) _tell_watchers(false);
    }

private:
    void _tell_watchers(bool above);
    void _propagate_visibility_changed(bool visible_in_tree);
    bool _ancestors_visible() const;

    Color _modulate{1, 1, 1, 1};
    Color _self_modulate{1, 1, 1, 1};
    Ref<Material> _material;
    CanvasDrawer* _drawer = nullptr;
    int _z_index = 0;
    int _light_mask = 1;
    bool _visible = true;
    bool _z_relative = true;
    bool _behind_parent = false;
    bool _use_parent_material = false;
    bool _toplevel = false;
    bool _control = false;
    int _watched_own = 0;
    int _watched_below = 0;
};

} // namespace eng
