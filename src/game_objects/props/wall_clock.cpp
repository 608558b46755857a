/*
 * Reads the system clock every frame but turns the two hands only when a new step begins.
 */
#include "src/game_objects/props/wall_clock.hpp"

#include "engine/platform/os.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
constexpr double MINUTE_HAND_DEG = 6.0; // a minute
constexpr double HOUR_HAND_DEG = 30.0;  // an hour
} // namespace

void WallClock::_process(double) {
    const eng::DateTime now = eng::OS::get().get_datetime();
    const int step = now.second / STEP;
    // _last_step starts at -1, which no second gives, so the first frame sets the hands at once.
    if (step == _last_step) return;
    _last_step = step;
    // At 10:15:32 step is 6 and minutes is 15.5, so Long turns to 93 degrees and Short to 307.75.
    const double minutes = now.minute + double(step * STEP) / 60.0;
    if (auto* hand = get_node_as<eng::Node2D>("Long")) hand->set_rotation_degrees(minutes * MINUTE_HAND_DEG);
    if (auto* hand = get_node_as<eng::Node2D>("Short"))
        hand->set_rotation_degrees((now.hour % 12 + minutes / 60.0) * HOUR_HAND_DEG);
}

ENG_REGISTER_SCRIPT(WallClock, "src/game_objects/props/wall_clock");

} // namespace qv
