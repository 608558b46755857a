/*
 * Exposes one `modulate` colour for the whole background and copies it to three layers.
 */
#include "src/game_objects/backgrounds/stralsund_industrial_bg.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

void StralsundIndustrialBg::bind_members(eng::ClassBinder<StralsundIndustrialBg>& b) {
    b.property("modulate", &StralsundIndustrialBg::get_modulate, &StralsundIndustrialBg::set_modulate);
}

// The colour is stored first, so the getter reports it even where a layer is absent.
void StralsundIndustrialBg::set_modulate(eng::Color c) {
    _modulate = c;
    _tint({"ParallaxLayer", "ParallaxLayer2", "ParallaxLayer3"}, c);
}

ENG_REGISTER_SCRIPT(StralsundIndustrialBg, "src/game_objects/backgrounds/stralsund_industrial_bg");

} // namespace qv
