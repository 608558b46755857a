/*
 * Slides three layers sideways by one step per frame, scaled down for the farther two so that the
 * sky gains depth.
 */
#include "src/game_objects/backgrounds/blue_sky_background.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
constexpr double FAR_SHARE = 1.0 / 50.0;
constexpr double MIDDLE_SHARE = 1.0 / 5.0;
} // namespace

void BlueSkyBackground::bind_members(eng::ClassBinder<BlueSkyBackground>& b) {
    b.property("speed", &BlueSkyBackground::speed);
    b.property("dir", &BlueSkyBackground::dir);
}

// At speed 3, dir 1 and a delta of 0.5 s the step is -1.5 px: `ParallaxLayer` moves -0.03,
// `ParallaxLayer2` -0.3 and `ParallaxLayer3` the full -1.5.
void BlueSkyBackground::_process(double delta) {
    const eng::Vector2 motion = eng::Vector2(-speed, 0) * delta * double(dir);
    _drift("ParallaxLayer", motion * FAR_SHARE);
    _drift("ParallaxLayer2", motion * MIDDLE_SHARE);
    _drift("ParallaxLayer3", motion);
}

ENG_REGISTER_SCRIPT(BlueSkyBackground, "src/game_objects/backgrounds/blue_sky_background");

} // namespace qv
