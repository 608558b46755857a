/*
 * Binds the 2D light and environment classes for scripts and turns a light's properties into a
 * LightItem for the canvas drawer. The checked setters log and keep the old value, so drawing can
 * rely on a positive scale and a known mode. The rectangle that scripts read is also the one that
 * places the drawn texture. The glow setters of WorldEnvironment share one helper, which makes the
 * Environment when it is first needed.
 */
#include "engine/scene/light2d.hpp"

#include "engine/core/log.hpp"

namespace eng {

ENG_REGISTER_CLASS(Light2D);
ENG_REGISTER_CLASS(Environment);
ENG_REGISTER_CLASS(WorldEnvironment);

void Light2D::bind_members(ClassBinder<Light2D>& b) {
    b.property("enabled", &Light2D::is_enabled, &Light2D::set_enabled);
    b.property("editor_only", &Light2D::is_editor_only, &Light2D::set_editor_only);
    b.property("texture", &Light2D::get_texture, &Light2D::set_texture);
    // Bound names can differ from the C++ ones, as here. Node::_duplicate copies a node through
    // its bound setters, so a light setting left out of this list would not reach a copy.
    b.property("offset", &Light2D::get_texture_offset, &Light2D::set_texture_offset);
    b.property("texture_scale", &Light2D::get_texture_scale, &Light2D::set_texture_scale);
    b.property("color", &Light2D::get_color, &Light2D::set_color);
    b.property("energy", &Light2D::get_energy, &Light2D::set_energy);
    b.property("mode", &Light2D::get_mode, &Light2D::set_mode);
    b.property("range_z_min", &Light2D::get_z_range_min, &Light2D::set_z_range_min);
    b.property("range_z_max", &Light2D::get_z_range_max, &Light2D::set_z_range_max);
    b.property("range_layer_min", &Light2D::get_layer_range_min, &Light2D::set_layer_range_min);
    b.property("range_layer_max", &Light2D::get_layer_range_max, &Light2D::set_layer_range_max);
    b.property("range_item_cull_mask", &Light2D::get_item_cull_mask, &Light2D::set_item_cull_mask);
    b.property("shadow_enabled", &Light2D::is_shadow_enabled, &Light2D::set_shadow_enabled);
    b.method("get_light_rect", &Light2D::get_light_rect);
}

void Light2D::set_texture_scale(double s) {
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(s > 0)) return log_error(cat("Light2D '", get_name(), "': texture scale must be above 0, got ", s));
    _texture_scale = s;
}

void Light2D::set_mode(Mode m) {
    // The switch in _draw_self has no default, so a number cast to Mode, such as 7, must be
    // stopped here.
    if (m < MODE_ADD || m > MODE_MASK) return log_error(cat("Light2D '", get_name(), "': unknown mode ", int(m)));
    _mode = m;
}

Rect2 Light2D::get_light_rect() const {
    if (!_texture) return {};
    Vector2 size = _texture->get_size() * _texture_scale;
    // A 64x32 texture at scale 2 with offset (10, 0) gives size (128, 64) and position (-54, -32).
    return Rect2(_offset - size / 2.0, size);
}

bool Light2D::affects(int light_mask, int layer, int z) const {
    // One shared bit is enough: mask 6 meets cull mask 2. Both ends of the ranges count, and a
    // minimum above its maximum matches nothing.
    return _enabled && (light_mask & _item_cull_mask) != 0 && layer >= _layer_min && layer <= _layer_max &&
           z >= _z_min && z <= _z_max;
}

void Light2D::_draw_self(CanvasDrawer& drawer) {
    if (!_enabled || _editor_only || !_texture) return;
    Rect2 r = get_light_rect();
    if (r.has_no_area()) return;
    LightItem l;
    // Maps texture pixels to node space: with scale 2 and position (-54, -32), pixel (64, 32)
    // lands on (74, 32), the far corner of the rectangle.
    l.xform = Transform2D(Vector2(_texture_scale, 0), Vector2(0, _texture_scale), r.position);
    l.texture = _texture;
    l.color = _color;
    l.energy = _energy;
    switch (_mode) {
    case MODE_ADD:
        l.mode = LightItem::Mode::ADD;
        break;
    case MODE_SUB:
        l.mode = LightItem::Mode::SUB;
        break;
    case MODE_MIX:
        l.mode = LightItem::Mode::MIX;
        break;
    case MODE_MASK:
        l.mode = LightItem::Mode::MASK;
        break;
    }
    l.item_mask = _item_cull_mask;
    l.layer_min = _layer_min;
    l.layer_max = _layer_max;
    l.z_min = _z_min;
    l.z_max = _z_max;
    drawer.add_light(l);
}

void Environment::bind_members(ClassBinder<Environment>& b) {
    b.property("glow_enabled", &Environment::glow_enabled);
    b.property("glow_intensity", &Environment::glow_intensity);
    b.property("glow_strength", &Environment::glow_strength);
    b.property("glow_bloom", &Environment::glow_bloom);
    b.property("glow_hdr_threshold", &Environment::glow_hdr_threshold);
    b.property("background_mode", &Environment::background_mode);
    b.property("background_color", &Environment::background_color);
    b.property("adjustment_enabled", &Environment::adjustment_enabled);
    b.property("adjustment_brightness", &Environment::adjustment_brightness);
    b.property("adjustment_contrast", &Environment::adjustment_contrast);
    b.property("adjustment_saturation", &Environment::adjustment_saturation);
}

void WorldEnvironment::bind_members(ClassBinder<WorldEnvironment>& b) {
    b.property("environment", &WorldEnvironment::get_environment, &WorldEnvironment::set_environment);
    b.property("glow_enabled", &WorldEnvironment::is_glow_enabled, &WorldEnvironment::set_glow_enabled);
    b.property("glow_intensity", &WorldEnvironment::get_glow_intensity, &WorldEnvironment::set_glow_intensity);
}

// Writing what a missing environment already reads (a copy of this node does) keeps it missing.
void WorldEnvironment::set_glow_enabled(bool enabled) {
    if (_environment || enabled) _env().glow_enabled = enabled;
}

void WorldEnvironment::set_glow_intensity(double v) {
    // A new Environment starts at intensity 0.8, so writing 0 to an existing one must go through,
    // while writing 0 to a missing one already matches what is read.
    if (_environment || v != 0.0) _env().glow_intensity = v;
}

Environment& WorldEnvironment::_env() {
    // The Environment is held by Ref, so a write through this reference is seen by whoever else
    // holds the same one.
    if (!_environment) _environment = Ref<Environment>::make();
    return *_environment;
}

} // namespace eng
