/*
 * Turns drawing calls into a flat list of DrawItems. set_context stores the state that the
 * following calls share, _push stamps it on a new entry, and each draw method then fills in the
 * fields its kind needs. Lights and canvas tints go to the lighting record instead, and are
 * dropped when there is none. Set the context before each item draws, or its entries carry the
 * previous item's state.
 */
#include "engine/scene/draw_list.hpp"

namespace eng {

void CanvasDrawer::set_context(const Transform2D& xform, Color modulate, int layer, int z, uint32_t order,
                               const Ref<Material>& material, int light_mask, const Rect2* clip) {
    _xform = xform;
    _modulate = modulate;
    _layer = layer;
    _z = z;
    _order = order;
    _light_mask = light_mask;
    _clipped = clip != nullptr;
    if (clip) _clip = *clip;
    // Back to the defaults first, so an item with no material or a shader does not inherit the
    // last item's modes.
    _blend = CanvasItemMaterial::BLEND_MODE_MIX;
    _light_mode = CanvasItemMaterial::LIGHT_MODE_NORMAL;
    auto* shader = dynamic_cast<ShaderMaterial*>(material.get());
    // A material that is not a shader gives null here, which clears the shader left by the item
    // before. When the shader is unchanged the reference is left alone.
    if (shader != _material.get()) _material = Ref<ShaderMaterial>(shader);
    if (!material || shader) return;
    if (auto* modes = dynamic_cast<const CanvasItemMaterial*>(material.get())) {
        _blend = modes->get_blend_mode();
        _light_mode = modes->get_light_mode();
    }
}

void CanvasDrawer::add_light(const LightItem& light) {
    if (!_lighting) return;
    LightItem& l = _lighting->lights.emplace_back(light);
    // The light comes in relative to the item, so the item's transform goes on the left, applied
    // last, to reach view pixels.
    l.xform = _xform * light.xform;
}

void CanvasDrawer::set_canvas_modulate(Color color) {
    if (!_lighting) return;
    for (auto& [layer, c] : _lighting->canvas_modulates)
        if (layer == _layer) return; // the first one of a canvas holds
    _lighting->canvas_modulates.emplace_back(_layer, color);
}

// The reference points into the output vector, so finish filling the entry before the next push,
// which may move it.
DrawItem& CanvasDrawer::_push(DrawItem::Kind kind, Color color) {
    DrawItem& d = _out.emplace_back();
    d.kind = kind;
    d.xform = _xform;
    // Channels multiply, alpha too: an item at alpha 0.5 drawing with alpha 0.5 gives 0.25.
    d.modulate = Color(_modulate.r * color.r, _modulate.g * color.g, _modulate.b * color.b, _modulate.a * color.a);
    d.layer = _layer;
    d.z = _z;
    d.order = _order;
    d.material = _material;
    d.blend = _blend;
    d.light_mode = _light_mode;
    d.light_mask = _light_mask;
    d.clipped = _clipped;
    if (_clipped) d.clip = _clip;
    return d;
}

void CanvasDrawer::draw_rect(const Rect2& rect, Color color, bool filled, double width) {
    DrawItem& d = _push(DrawItem::Kind::RECT, color);
    d.rect = rect;
    d.filled = filled;
    d.width = width;
}

void CanvasDrawer::draw_texture_rect(const Ref<Texture>& texture, const Rect2& dst, const Rect2& src, Color modulate,
                                     bool flip_h, bool flip_v) {
    DrawItem& d = _push(DrawItem::Kind::TEXTURE, modulate);
    d.texture = texture;
    d.rect = dst;
    d.src_rect = src;
    d.flip_h = flip_h;
    d.flip_v = flip_v;
}

void CanvasDrawer::draw_line(Vector2 from, Vector2 to, Color color, double width) {
    DrawItem& d = _push(DrawItem::Kind::LINE, color);
    d.points = {from, to};
    d.width = width;
}

void CanvasDrawer::draw_polyline(const std::vector<Vector2>& points, Color color, double width) {
    DrawItem& d = _push(DrawItem::Kind::POLYLINE, color);
    d.points = points;
    d.width = width;
}

void CanvasDrawer::draw_colored_polygon(const std::vector<Vector2>& points, Color color) {
    DrawItem& d = _push(DrawItem::Kind::POLYGON, color);
    d.points = points;
}

void CanvasDrawer::draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors) {
    // White keeps the item's own modulate unchanged, as the colours travel separately in the
    // entry.
    DrawItem& d = _push(DrawItem::Kind::POLYGON, Color(1, 1, 1, 1));
    d.points = points;
    d.colors = colors;
}

void CanvasDrawer::draw_circle(Vector2 center, double radius, Color color) {
    DrawItem& d = _push(DrawItem::Kind::CIRCLE, color);
    d.rect = Rect2(center, Vector2(radius, radius));
}

void CanvasDrawer::draw_string(Vector2 baseline_left, const std::string& text, Color color, int font_size,
                               int outline_size, Color outline_color) {
    DrawItem& d = _push(DrawItem::Kind::TEXT, color);
    // Only the position has meaning for text: it is the left end of the baseline, not a corner of
    // a box.
    d.rect = Rect2(baseline_left, Vector2());
    d.text = text;
    d.font_size = font_size;
    d.outline_size = outline_size;
    d.outline_color = outline_color;
}

} // namespace eng
