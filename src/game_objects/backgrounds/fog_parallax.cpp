/*
 * Drives two mist layers by equal and opposite steps each frame, and passes one colour on to the
 * fog node inside each.
 */
#include "src/game_objects/backgrounds/fog_parallax.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

void FogParallax::bind_members(eng::ClassBinder<FogParallax>& b) {
    b.property("speed", &FogParallax::speed);
    b.property("dir", &FogParallax::dir);
    b.property("modulate", &FogParallax::get_modulate, &FogParallax::set_modulate);
}

// With the defaults (speed 10, dir -1) `MistUp` moves +10 px/s along x and `MistDown` -10.
void FogParallax::_process(double delta) {
    const eng::Vector2 motion = eng::Vector2(-speed, 0) * delta * double(dir);
    _drift("MistUp", motion);
    _drift("MistDown", -motion);
}

void FogParallax::set_modulate(eng::Color c) {
    _modulate = c;
    _tint({"MistUp/Fog", "MistDown/Fog"}, c);
}

ENG_REGISTER_SCRIPT(FogParallax, "src/game_objects/backgrounds/fog_parallax");

} // namespace qv
