/*
 * Keeps speed, layer count and colour in fields and passes each change on to the "ColorRect"
 * child: the colour to the rectangle itself, the other two to its shader material. A setter called
 * before the child is there still stores its value.
 */
#include "src/game_objects/vfx/snow_layer.hpp"

#include "engine/scene/material.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/color_rect.hpp"

namespace qv {

void SnowLayer::bind_members(eng::ClassBinder<SnowLayer>& b) {
    b.property("speed", &SnowLayer::get_speed, &SnowLayer::set_speed);
    b.property("layers", &SnowLayer::get_layers, &SnowLayer::set_layers);
    b.property("modulate", &SnowLayer::get_modulate, &SnowLayer::set_modulate);
}

void SnowLayer::_ready() {
    // What the scene set before the rectangle existed.
    set_modulate(_modulate);
}

void SnowLayer::set_speed(double s) {
    _speed = s;
    _set_param("speed", s);
}

void SnowLayer::set_layers(int64_t n) {
    _layers = n;
    _set_param("num_of_layers", n);
}

void SnowLayer::set_modulate(eng::Color c) {
    _modulate = c;
    if (auto* rect = get_node_as<eng::ColorRect>("ColorRect")) rect->set_modulate(c);
}

void SnowLayer::_set_param(const char* name, const eng::Value& value) {
    auto* rect = get_node_as<eng::ColorRect>("ColorRect");
    if (!rect) return;
    eng::Ref<eng::ShaderMaterial> shared = rect->get_material().cast<eng::ShaderMaterial>();
    if (!shared) return;
    // The parameter is written to a copy, so other users of the same material keep their own
    // values. Copying the current material carries over what earlier calls set.
    eng::Ref<eng::ShaderMaterial> own = shared->duplicate().cast<eng::ShaderMaterial>();
    own->set_shader_param(name, value);
    rect->set_material(own);
}

ENG_REGISTER_SCRIPT(SnowLayer, "src/game_objects/vfx/snow_layer");

} // namespace qv
