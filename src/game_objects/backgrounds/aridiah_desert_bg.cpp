/*
 * Hides the `Waves` node when the scene is ready, unless the effects level is 2 or more.
 */
#include "src/game_objects/backgrounds/aridiah_desert_bg.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

void AridiahDesertBg::_ready() { _hide_below_full_vfx({"Waves"}); }

ENG_REGISTER_SCRIPT(AridiahDesertBg, "src/game_objects/backgrounds/aridiah_desert_bg");

} // namespace qv
