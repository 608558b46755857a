/*
 * Hides the light waves, which sit below a nested `CanvasLayer`, while the effects level is under
 * 2.
 */
#include "src/game_objects/backgrounds/ocean_bottom_parallax_background.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

void OceanBottomParallaxBackground::_ready() { _hide_below_full_vfx({"CanvasLayer/Waves"}); }

ENG_REGISTER_SCRIPT(OceanBottomParallaxBackground, "src/game_objects/backgrounds/ocean_bottom_parallax_background");

} // namespace qv
