/*
 * Registers the material's two modes as properties and guards their setters, which store a valid
 * value and then announce the change.
 */
#include "engine/scene/canvas_item_material.hpp"

#include "engine/core/log.hpp"

namespace eng {

ENG_REGISTER_CLASS(CanvasItemMaterial);

void CanvasItemMaterial::bind_members(ClassBinder<CanvasItemMaterial>& b) {
    b.property("blend_mode", &CanvasItemMaterial::get_blend_mode, &CanvasItemMaterial::set_blend_mode);
    b.property("light_mode", &CanvasItemMaterial::get_light_mode, &CanvasItemMaterial::set_light_mode);
}

void CanvasItemMaterial::set_blend_mode(BlendMode mode) {
    // A number cast to the enum can fall outside its range: 5 or -1 is logged, the old mode stays
    // and no change is announced.
    if (mode < BLEND_MODE_MIX || mode > BLEND_MODE_PREMULT_ALPHA)
        return log_error(cat("CanvasItemMaterial: unknown blend mode ", int(mode)));
    _blend = mode;
    emit_changed();
}

void CanvasItemMaterial::set_light_mode(LightMode mode) {
    if (mode < LIGHT_MODE_NORMAL || mode > LIGHT_MODE_LIGHT_ONLY)
        return log_error(cat("CanvasItemMaterial: unknown light mode ", int(mode)));
    _light = mode;
    emit_changed();
}

} // namespace eng
