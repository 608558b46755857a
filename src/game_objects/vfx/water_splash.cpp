/*
 * Starts the particles afresh on entering the tree, then runs the base set-up.
 */
#include "src/game_objects/vfx/water_splash.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

void WaterSplash::_ready() {
    restart();
    TimedParticles::_ready();
}

ENG_REGISTER_SCRIPT(WaterSplash, "src/game_objects/vfx/water_splash");

} // namespace qv
