/*
 * Hides the vapour inside `ParallaxLayer` and the separate `Waves` node while the effects level is
 * under 2.
 */
#include "src/game_objects/backgrounds/volcano_parallax_background.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

void VolcanoParallaxBackground::_ready() { _hide_below_full_vfx({"ParallaxLayer/VolcanoVaporA", "Waves"}); }

ENG_REGISTER_SCRIPT(VolcanoParallaxBackground, "src/game_objects/backgrounds/volcano_parallax_background");

} // namespace qv
