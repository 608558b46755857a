#pragma once

#include "engine/scene/node2d.hpp"
#include "engine/scene/texture.hpp"

namespace eng {

// A 2D light: a texture (usually a soft round spot) tinted by `color` times `energy`, centred on
// the node plus `offset`, scaled by `texture_scale`. It reaches the items whose light_mask shares
// a bit with `range_item_cull_mask`, on the canvas layers from `range_layer_min` to
// `range_layer_max` and at z from `range_z_min` to `range_z_max`, in the view it is drawn in.
// Each texel's colour times its alpha (times `color`'s) says how much light falls there:
//   MODE_ADD   adds the item's colour times the light;
//   MODE_SUB   takes it away;
//   MODE_MIX   turns the item's colour toward its colour times the light, by the texel's alpha;
//   MODE_MASK  shows the item only inside the light, as much as the texel's alpha (times
//              `color`'s) says; colour and energy do not count.
// Lights apply in tree order, on top of the CanvasModulate of the item's canvas. A light that is
// hidden, not `enabled`, `editor_only` or without a texture lights nothing; a texture without an
// image lights its whole rectangle. Shadows are not drawn (`shadow_enabled` is kept).
class Light2D : public Node2D {
    ENG_CLASS(Light2D, Node2D)
public:
    enum Mode : int { MODE_ADD = 0, MODE_SUB = 1, MODE_MIX = 2, MODE_MASK = 3 };

    static void bind_members(ClassBinder<Light2D>& b);

    bool is_enabled() const { return _enabled; }
    void set_enabled(bool enabled) { _enabled = enabled; }
    bool is_editor_only() const { return _editor_only; }
    void set_editor_only(bool v) { _editor_only = v; }
    Color get_color() const { return _color; }
    void set_color(Color c) { _color = c; }
    double get_energy() const { return _energy; }
    void set_energy(double e) { _energy = e; }
    const Ref<Texture>& get_texture() const { return _texture; }
    void set_texture(const Ref<Texture>& texture) { _texture = texture; }
    double get_texture_scale() const { return _texture_scale; }
    void set_texture_scale(double s);
    Vector2 get_texture_offset() const { return _offset; }
    void set_texture_offset(Vector2 o) { _offset = o; }
    Mode get_mode() const { return _mode; }
    void set_mode(Mode m);
    int get_z_range_min() const { return _z_min; }
    void set_z_range_min(int z) { _z_min = z; }
    int get_z_range_max() const { return _z_max; }
    void set_z_range_max(int z) { _z_max = z; }
    int get_layer_range_min() const { return _layer_min; }
    void set_layer_range_min(int l) { _layer_min = l; }
    int get_layer_range_max() const { return _layer_max; }
    void set_layer_range_max(int l) { _layer_max = l; }
    // Lights the items whose light_mask shares a bit with this.
    int get_item_cull_mask() const { return _item_cull_mask; }
    void set_item_cull_mask(int mask) { _item_cull_mask = mask; }
    bool is_shadow_enabled() const { return _shadow; }
    void set_shadow_enabled(bool v) { _shadow = v; }

    // The lit area in the node's own space (the scaled texture around the offset); empty
    // without a texture.
    Rect2 get_light_rect() const;
    // Whether it would light an item with that light mask on that layer at that z.
    bool affects(int light_mask, int layer, int z) const;

    void _draw_self(CanvasDrawer& drawer) override;

private:
    Ref<Texture> _texture;
    Color _color{1, 1, 1, 1};
    Vector2 _offset;
    double _energy = 1;
    double _texture_scale = 1;
    Mode _mode = MODE_ADD;
    int _z_min = -1024, _z_max = 1024;
    int _layer_min = 0, _layer_max = 0;
    int _item_cull_mask = 1;
    bool _enabled = true;
    bool _editor_only = false;
    bool _shadow = false;
};

// Screen-wide look settings: glow (bloom) and a few colour adjustments. Data only for now.
class Environment : public Resource {
    ENG_CLASS(Environment, Resource)
public:
    static void bind_members(ClassBinder<Environment>& b);

    bool glow_enabled = false;
    double glow_intensity = 0.8;
    double glow_strength = 1.0;
    double glow_bloom = 0.0;
    double glow_hdr_threshold = 1.0;
    int background_mode = 0;
    Color background_color{0, 0, 0, 1};
    bool adjustment_enabled = false;
    double adjustment_brightness = 1.0;
    double adjustment_contrast = 1.0;
    double adjustment_saturation = 1.0;
};

// Holds the scene's Environment. `environment` may be set to null to remove it; the glow
// shortcuts read false and 0 then, and setting one gives the node a new environment.
class WorldEnvironment : public Node {
    ENG_CLASS(WorldEnvironment, Node)
public:
    static void bind_members(ClassBinder<WorldEnvironment>& b);

    const Ref<Environment>& get_environment() const { return _environment; }
    void set_environment(const Ref<Environment>& env) { _environment = env; }

    bool is_glow_enabled() const { return _environment && _environment->glow_enabled; }
    void set_glow_enabled(bool enabled);
    double get_glow_intensity() const { return _environment ? _environment->glow_intensity : 0.0; }
    void set_glow_intensity(double v);

private:
    Environment& _env();

    Ref<Environment> _environment;
};

} // namespace eng
