/*
 * Exposes one `modulate` colour for the whole background and copies it to five layers.
 */
#include "src/game_objects/backgrounds/stralsund_winter_bg.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

void StralsundWinterBg::bind_members(eng::ClassBinder<StralsundWinterBg>& b) {
    b.property("modulate", &StralsundWinterBg::get_modulate, &StralsundWinterBg::set_modulate);
}

// A layer added to the scene must be listed here too, or it keeps its own colour.
void StralsundWinterBg::set_modulate(eng::Color c) {
    _modulate = c;
    _tint({"ParallaxLayer", "ParallaxLayer2", "ParallaxLayer3", "ParallaxLayer4", "ParallaxLayer5"}, c);
}

ENG_REGISTER_SCRIPT(StralsundWinterBg, "src/game_objects/backgrounds/stralsund_winter_bg");

} // namespace qv
