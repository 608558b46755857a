#include "src/game_objects/platforms/eztilia_moving_platform.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
// The slide scales by the step again, so this factor times the delta is the drift per frame.
constexpr double DRIFT_FACTOR = 4.0;
} // namespace

void EztiliaMovingPlatform::bind_members(eng::ClassBinder<EztiliaMovingPlatform>& b) {
    b.property("speed", &EztiliaMovingPlatform::speed);
    b.property("direction", &EztiliaMovingPlatform::direction);
}

void EztiliaMovingPlatform::_physics_process(double delta) {
    move_and_slide(direction.normalized() * speed * DRIFT_FACTOR * delta);
}

ENG_REGISTER_SCRIPT(EztiliaMovingPlatform, "src/game_objects/platforms/eztilia_moving_platform");

} // namespace qv
