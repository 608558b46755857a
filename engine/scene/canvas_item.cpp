/*
 * Holds what drawable nodes share: visibility, tint, z, material, transforms, clipping and the
 * draw calls. Inherited values are not cached but worked out on request by walking up the parents,
 * so a change above shows in the next query. Two kinds of walk differ: visibility passes through
 * plain nodes up to a layer or viewport, while tint, z, material and transform follow
 * get_parent_item and stop at a plain node or a toplevel item. Changes of visibility and of
 * watched transforms are pushed down the tree instead.
 */
#include "engine/scene/canvas_item.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/canvas_layer.hpp"

namespace eng {

ENG_REGISTER_CLASS(CanvasItem);

CanvasItem* Node::_as_canvas_item() {
    DrawKind k = _get_draw_kind();
    // The cast is unchecked, so a node may carry one of these draw kinds only if it derives from
    // CanvasItem.
    return k == DrawKind::CANVAS_ITEM || k == DrawKind::PARALLAX_LAYER ? static_cast<CanvasItem*>(this) : nullptr;
}

void CanvasItem::bind_members(ClassBinder<CanvasItem>& b) {
    b.property("visible", &CanvasItem::is_visible, &CanvasItem::set_visible);
    b.property("modulate", &CanvasItem::get_modulate, &CanvasItem::set_modulate);
    b.property("self_modulate", &CanvasItem::get_self_modulate, &CanvasItem::set_self_modulate);
    b.property("z_index", &CanvasItem::get_z_index, &CanvasItem::set_z_index);
    b.property("z_as_relative", &CanvasItem::is_z_relative, &CanvasItem::set_z_as_relative);
    b.property("show_behind_parent", &CanvasItem::is_draw_behind_parent_enabled, &CanvasItem::set_draw_behind_parent);
    b.property("material", &CanvasItem::get_material, &CanvasItem::set_material);
    b.property("use_parent_material", &CanvasItem::get_use_parent_material, &CanvasItem::set_use_parent_material);
    b.property("light_mask", &CanvasItem::get_light_mask, &CanvasItem::set_light_mask);
    b.property("toplevel", &CanvasItem::is_set_as_toplevel, &CanvasItem::set_as_toplevel);
    b.method("show", &CanvasItem::show);
    b.method("hide", &CanvasItem::hide);
    b.method("is_visible_in_tree", &CanvasItem::is_visible_in_tree);
    b.method("get_global_modulate", &CanvasItem::get_global_modulate);
    b.method("update", &CanvasItem::update);
    b.signal("visibility_changed");
    b.signal("hide");
    b.signal("draw");
}

void CanvasItem::set_visible(bool visible) {
    if (_visible == visible) return;
    // Read before any signal goes out, since a handler may rearrange the tree.
    bool parent_visible = _ancestors_visible();
    _visible = visible;
    if (!visible) emit_signal("hide");
    // Only a change of what shows is announced: inside a hidden parent, nothing changes.
    if (parent_visible) _propagate_visibility_changed(visible);
    else emit_signal("visibility_changed");
}

namespace {

// The items whose showing follows `node`'s: its canvas-item children, and those below plain
// nodes (never into another layer or view).
void items_below(Node* node, std::vector<ObjectID>& out) {
    for (Node* c : node->get_children()) {
        // A canvas item ends the descent here; what lies below it is reached when the change is
        // passed on to that item.
        if (dynamic_cast<CanvasItem*>(c)) out.push_back(c->get_instance_id());
        else if (!dynamic_cast<CanvasLayer*>(c) && !c->is_class("Viewport")) items_below(c, out);
    }
}

} // namespace

void CanvasItem::_propagate_visibility_changed(bool visible_in_tree) {
    ObjectID self = get_instance_id();
    emit_signal("visibility_changed");
    if (!ObjectDB::get(self)) return;
    // Handlers can free or move nodes while this runs, so the items are gathered as ids first and
    // each is looked up again before use.
    std::vector<ObjectID> ids;
    items_below(this, ids);
    for (ObjectID id : ids) {
        auto* item = dynamic_cast<CanvasItem*>(ObjectDB::get(id));
        // An item hidden by its own flag stops the spread: nothing below it was showing, so
        // nothing there changes. The ancestry test drops items that a handler moved elsewhere.
        if (item && item->_visible && is_a_parent_of(item))
            item->_propagate_visibility_changed(visible_in_tree);
    }
}

bool CanvasItem::is_visible_in_tree() const { return _visible && _ancestors_visible(); }

// What hides an item is what keeps it from being drawn: any hidden canvas item above it (also
// across plain nodes, and for toplevel items), or its hidden canvas layer.
bool CanvasItem::_ancestors_visible() const {
    for (Node* p = get_parent(); p; p = p->get_parent()) {
        if (auto* item = dynamic_cast<CanvasItem*>(p)) {
            if (!item->_visible) return false;
        } else if (auto* layer = dynamic_cast<CanvasLayer*>(p)) {
            // The layer's own flag settles it; nodes above the layer are not asked.
            return layer->is_visible();
        } else if (p->is_class("Viewport")) {
            return true;
        }
    }
    return true;
}

void CanvasItem::set_as_toplevel(bool v) {
    if (v == _toplevel) return;
    _toplevel = v;
    // Switching toplevel changes what the global transform builds on even though the local one is
    // the same, hence the true.
    if (_watched_own || _watched_below) _tell_watchers(true);
}

void CanvasItem::_tell_watchers(bool above) {
    if (_watched_own) _watched_transform_changed(above);
    if (!_watched_below) return;
    for (Node* child : get_children()) {
        auto* item = dynamic_cast<CanvasItem*>(child);
        // Follows the same links as get_parent_item: toplevel children do not build on this
        // transform and are skipped. Branches with both counts at zero are skipped too, so a
        // watcher deep down is reached only if the items above it are watched for what is below
        // them.
        if (item && !item->_toplevel && (item->_watched_own || item->_watched_below)) item->_tell_watchers(above);
    }
}

CanvasItem* CanvasItem::get_parent_item() const {
    if (_toplevel) return nullptr;
    // Looks at the direct parent only, so a plain node in between starts a new chain for
    // transform, tint, z and material.
    return dynamic_cast<CanvasItem*>(get_parent());
}

CanvasLayer* CanvasItem::get_canvas_layer_node() const {
    for (Node* p = get_parent(); p; p = p->get_parent()) {
        if (auto* layer = dynamic_cast<CanvasLayer*>(p)) return layer;
        if (p->is_class("Viewport")) return nullptr;
    }
    return nullptr;
}

Color CanvasItem::get_global_modulate() const {
    // Starts from modulate alone, as self_modulate is not passed on. An alpha of 0.5 under a
    // parent with 0.5 gives 0.25.
    Color c = _modulate;
    for (const CanvasItem* p = get_parent_item(); p; p = p->get_parent_item()) {
        Color m = p->_modulate;
        c = Color(c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a);
    }
    return c;
}

// Out-of-range values are clamped silently: 5000 is stored as 4096.
void CanvasItem::set_z_index(int z) { _z_index = std::clamp(z, Z_MIN, Z_MAX); }

int CanvasItem::get_effective_z_index() const {
    int z = _z_index;
    const CanvasItem* c = this;
    // Each item's own flag decides whether its parent is added. A relative item with z 2 under a
    // non-relative parent with z 5 gets 7, and the grandparent is left out. Only the final sum is
    // clamped.
    while (c->_z_relative) {
        c = c->get_parent_item();
        if (!c) break;
        z += c->_z_index;
    }
    return std::clamp(z, Z_MIN, Z_MAX);
}

Ref<Material> CanvasItem::get_effective_material() const {
    for (const CanvasItem* c = this; c; c = c->get_parent_item()) {
        // The first item that does not defer decides, even if its material is empty. If the whole
        // chain defers, the result is empty.
        if (!c->_use_parent_material) return c->_material;
    }
    return {};
}

Transform2D CanvasItem::get_global_transform() const {
    Transform2D t = get_transform();
    // Each parent goes on the left, so a point passes through the item's own transform first and
    // the topmost one last.
    for (const CanvasItem* p = get_parent_item(); p; p = p->get_parent_item()) t = p->get_transform() * t;
    return t;
}

void CanvasItem::draw_rect(const Rect2& rect, Color color, bool filled, double width) {
    // The drawer is set only between _begin_draw and _end_draw; at other times this and the other
    // draw calls log an error and draw nothing.
    if (!_drawer) return log_error("draw_rect outside _draw");
    _drawer->draw_rect(rect, color, filled, width);
}

void CanvasItem::draw_line(Vector2 from, Vector2 to, Color color, double width) {
    if (!_drawer) return log_error("draw_line outside _draw");
    _drawer->draw_line(from, to, color, width);
}

void CanvasItem::draw_circle(Vector2 center, double radius, Color color) {
    if (!_drawer) return log_error("draw_circle outside _draw");
    _drawer->draw_circle(center, radius, color);
}

void CanvasItem::draw_texture_rect(const Ref<Texture>& texture, const Rect2& dst, const Rect2& src, Color modulate) {
    if (!_drawer) return log_error("draw_texture_rect outside _draw");
    _drawer->draw_texture_rect(texture, dst, src, modulate);
}

void CanvasItem::draw_string(Vector2 position, const std::string& text, Color color, int font_size) {
    if (!_drawer) return log_error("draw_string outside _draw");
    _drawer->draw_string(position, text, color, font_size);
}

bool CanvasItem::_get_view_clip_rects(const Transform2D& to_view, const Rect2* inherited, Rect2& self,
                                      Rect2& children) const {
    Rect2 own, below;
    // On false, self and children are left untouched, so callers must check the result before
    // reading them.
    if (!_get_clip_rects(own, below)) return false;
    auto cut = [&](const Rect2& in_item) {
        // abs() turns a rect with negative size into the same area with positive size before it is
        // transformed and compared.
        Rect2 r = to_view.xform(in_item.abs());
        if (!inherited) return r;
        // An empty overlap still cuts everything: a rect of no area where it was.
        return r.intersects(*inherited) ? r.intersection(*inherited) : Rect2(r.position, Vector2());
    };
    // Both rects are cut by the inherited one but not by each other, so an item can clip its
    // children more tightly than itself.
    self = cut(own);
    children = cut(below);
    return true;
}

void CanvasItem::_notification(int what) { Node::_notification(what); }

} // namespace eng
