#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/texture.hpp"

namespace eng {

// One thing to draw, in the item's local space; `xform` takes it to the viewport's pixels.
struct DrawItem {
    enum class Kind : uint8_t { RECT, TEXTURE, LINE, POLYLINE, POLYGON, CIRCLE, TEXT };

    Kind kind = Kind::RECT;
    Transform2D xform;
    Color modulate{1, 1, 1, 1};
    Rect2 rect;           // RECT and TEXTURE: destination; CIRCLE: centre in position, radius in size.x
    Rect2 src_rect;       // TEXTURE: region of the texture in pixels (empty: the whole texture)
    Ref<Texture> texture; // null draws a plain rectangle
    bool filled = true;   // RECT: false draws the outline
    bool flip_h = false, flip_v = false;
    double width = 1.0; // lines and outlines
    std::vector<Vector2> points;
    std::vector<Color> colors; // per point, or one for all
    std::string text;
    int font_size = 8;
    Color outline_color{0, 0, 0, 1};
    int outline_size = 0;
    Ref<ShaderMaterial> material;

    // Sort keys: canvas layer, then z, then tree order.
    int layer = 0;
    int z = 0;
    uint32_t order = 0;
};

// What a canvas item draws with. The viewport sets the item context (transform, modulate, layer,
// z, order, material) before asking each visible item to draw itself.
class CanvasDrawer {
public:
    explicit CanvasDrawer(std::vector<DrawItem>& out) : _out(out) {}

    void set_context(const Transform2D& xform, Color modulate, int layer, int z, uint32_t order,
                     const Ref<ShaderMaterial>& material) {
        _xform = xform;
        _modulate = modulate;
        _layer = layer;
        _z = z;
        _order = order;
        _material = material;
    }
    const Transform2D& get_transform() const { return _xform; }
    // For an item that draws some parts under a transform of their own (a transposed tile):
    // set it, draw, then set the item's transform back.
    void set_transform(const Transform2D& xform) { _xform = xform; }
    Color get_modulate() const { return _modulate; }

    void draw_rect(const Rect2& rect, Color color, bool filled = true, double width = 1.0);
    void draw_texture_rect(const Ref<Texture>& texture, const Rect2& dst, const Rect2& src = {}, Color modulate = {1, 1, 1, 1},
                           bool flip_h = false, bool flip_v = false);
    void draw_line(Vector2 from, Vector2 to, Color color, double width = 1.0);
    void draw_polyline(const std::vector<Vector2>& points, Color color, double width = 1.0);
    void draw_colored_polygon(const std::vector<Vector2>& points, Color color);
    void draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors);
    void draw_circle(Vector2 center, double radius, Color color);
    void draw_string(Vector2 baseline_left, const std::string& text, Color color, int font_size = 8,
                     int outline_size = 0, Color outline_color = {0, 0, 0, 1});

    size_t size() const { return _out.size(); }

private:
    DrawItem& _push(DrawItem::Kind kind, Color color);

    std::vector<DrawItem>& _out;
    Transform2D _xform;
    Color _modulate{1, 1, 1, 1};
    int _layer = 0;
    int _z = 0;
    uint32_t _order = 0;
    Ref<ShaderMaterial> _material;
};

} // namespace eng
