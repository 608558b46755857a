#pragma once

#include "engine/scene/material.hpp"

namespace eng {

// How an item's pixels meet what is under them, and whether lights reach it.
//   blend_mode  MIX: over, by alpha (the default); ADD and SUB: its colour times its alpha added
//               to or taken from what is under it; MUL: what is under it multiplied by its
//               colour (alpha fades the product back to what was there); PREMULT_ALPHA: its
//               texels carry colour already multiplied by alpha.
//   light_mode  NORMAL: darkened by its canvas's CanvasModulate and lit by the lights that match
//               its light_mask; UNSHADED: neither (nor masked); LIGHT_ONLY: only the light it
//               reflects shows, its colour times the lights, added to what is under it.
class CanvasItemMaterial : public Material {
    ENG_CLASS(CanvasItemMaterial, Material)
public:
    enum BlendMode : int {
        BLEND_MODE_MIX = 0,
        BLEND_MODE_ADD = 1,
        BLEND_MODE_SUB = 2,
        BLEND_MODE_MUL = 3,
        BLEND_MODE_PREMULT_ALPHA = 4,
    };
    enum LightMode : int { LIGHT_MODE_NORMAL = 0, LIGHT_MODE_UNSHADED = 1, LIGHT_MODE_LIGHT_ONLY = 2 };

    static void bind_members(ClassBinder<CanvasItemMaterial>& b);

    BlendMode get_blend_mode() const { return _blend; }
    void set_blend_mode(BlendMode mode);
    LightMode get_light_mode() const { return _light; }
    void set_light_mode(LightMode mode);

private:
    BlendMode _blend = BLEND_MODE_MIX;
    LightMode _light = LIGHT_MODE_NORMAL;
};

} // namespace eng
