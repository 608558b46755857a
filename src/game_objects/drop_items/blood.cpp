/*
 * Gives the homing pickup its speeds and delay, and on absorption adds blood to the gauge in
 * game_data, with a sound and a vibration.
 */
#include "src/game_objects/drop_items/blood.hpp"

#include <algorithm>

#include "engine/scene/script_registry.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {
constexpr double RISE = 200.0;         // px/s
constexpr double START_FOLLOW = 1.0;   // s
constexpr double FOLLOW_SPEED = 150.0; // px/s
constexpr int64_t POINTS = 5;
} // namespace

void Blood::bind_members(eng::ClassBinder<Blood>&) {}

HomingPickup::Feel Blood::_feel() const { return {RISE, START_FOLLOW, FOLLOW_SPEED}; }

void Blood::_absorb() {
    if (Audio* audio = Audio::singleton()) audio->play_sfx("blood_absorb");
    if (Gamepad* pad = Gamepad::singleton()) pad->start_vibration(0, 0.2, 0.1, 0.3);
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    const int64_t now = vars->game_data.get("player_bl_now", 0).to_int();
    const int64_t max = vars->game_data.get("player_bl_max", 0).to_int();
    // Capped at the maximum: 98 of 100 becomes 100, not 103. The test in front leaves a value
    // already above the maximum alone, which min by itself would lower.
    if (now < max) vars->game_data.set("player_bl_now", std::min(now + POINTS, max));
    if (eng::Node* ui = vars->GameInterface.get()) ui->call("update_hud_values");
}

ENG_REGISTER_SCRIPT(Blood, "src/game_objects/drop_items/blood");

} // namespace qv
