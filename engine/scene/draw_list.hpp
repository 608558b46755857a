#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/scene/canvas_item_material.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/texture.hpp"

namespace eng {

// One thing to draw, in the item's local space; `xform` takes it to the viewport's pixels.
struct DrawItem {
    enum class Kind : uint8_t { RECT, TEXTURE, LINE, POLYLINE, POLYGON, CIRCLE, TEXT };

    // Small fields first, where they pack: the renderer walks thousands of these a frame.
    Kind kind = Kind::RECT;
    bool filled = true; // RECT: false draws the outline
    bool flip_h = false, flip_v = false;
    bool clipped = false; // view pixels outside `clip` stay as they are (a pixel counts by its centre)
    CanvasItemMaterial::BlendMode blend = CanvasItemMaterial::BLEND_MODE_MIX;
    CanvasItemMaterial::LightMode light_mode = CanvasItemMaterial::LIGHT_MODE_NORMAL;
    Transform2D xform;
    Color modulate{1, 1, 1, 1};
    Rect2 rect;           // RECT and TEXTURE: destination; CIRCLE: centre in position, radius in size.x
    Rect2 src_rect;       // TEXTURE: region of the texture in pixels (empty: the whole texture)
    Ref<Texture> texture; // null draws a plain rectangle
    double width = 1.0;   // lines and outlines
    std::vector<Vector2> points;
    std::vector<Color> colors; // per point, or one for all
    std::string text;
    int font_size = 8;
    int outline_size = 0;
    Color outline_color{0, 0, 0, 1};
    Ref<ShaderMaterial> material; // the effect, if the item's material is a shader
    Rect2 clip;
    int light_mask = 1;

    // Sort keys: canvas layer, then z, then tree order.
    int layer = 0;
    int z = 0;
    uint32_t order = 0;

    // Field by field; textures and materials by identity (their contents are the caller's to compare).
    bool operator==(const DrawItem&) const = default;
};

// A light as the renderer takes it: its texture's pixels placed in the view by `xform`, and the
// items it reaches (light mask, canvas layers, z).
struct LightItem {
    enum class Mode : uint8_t { ADD, SUB, MIX, MASK };

    Transform2D xform; // texture pixels to view pixels
    Ref<Texture> texture;
    Color color{1, 1, 1, 1};
    double energy = 1;
    Mode mode = Mode::ADD;
    int item_mask = 1;
    int layer_min = 0, layer_max = 0;
    int z_min = -1024, z_max = 1024;

    bool operator==(const LightItem&) const = default;

    bool affects(int light_mask, int layer, int z) const {
        return (light_mask & item_mask) != 0 && layer >= layer_min && layer <= layer_max && z >= z_min && z <= z_max;
    }
};

// What lights a view's frame: its lights in tree order, and the CanvasModulate colour of each
// canvas layer that has one.
struct FrameLighting {
    std::vector<LightItem> lights;
    std::vector<std::pair<int, Color>> canvas_modulates; // (layer, colour)

    void clear() {
        lights.clear();
        canvas_modulates.clear();
    }
    bool empty() const { return lights.empty() && canvas_modulates.empty(); }
    bool operator==(const FrameLighting&) const = default;
};

// What a canvas item draws with. The viewport sets the item context (transform, modulate, layer,
// z, order, material, light mask, clip) before asking each visible item to draw itself. Lights
// and canvas modulates go to `lighting` when there is one.
class CanvasDrawer {
public:
    explicit CanvasDrawer(std::vector<DrawItem>& out, FrameLighting* lighting = nullptr)
        : _out(out), _lighting(lighting) {}

    // `clip` in view pixels, or null for none.
    void set_context(const Transform2D& xform, Color modulate, int layer, int z, uint32_t order,
                     const Ref<Material>& material, int light_mask = 1, const Rect2* clip = nullptr);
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

    // A light (its xform relative to the item's transform), and the colour that darkens the
    // item's canvas layer.
    void add_light(const LightItem& light);
    void set_canvas_modulate(Color color);

    size_t size() const { return _out.size(); }

private:
    DrawItem& _push(DrawItem::Kind kind, Color color);

    std::vector<DrawItem>& _out;
    FrameLighting* _lighting = nullptr;
    Transform2D _xform;
    Color _modulate{1, 1, 1, 1};
    int _layer = 0;
    int _z = 0;
    uint32_t _order = 0;
    Ref<ShaderMaterial> _material;
    CanvasItemMaterial::BlendMode _blend = CanvasItemMaterial::BLEND_MODE_MIX;
    CanvasItemMaterial::LightMode _light_mode = CanvasItemMaterial::LIGHT_MODE_NORMAL;
    int _light_mask = 1;
    bool _clipped = false;
    Rect2 _clip;
};

} // namespace eng
