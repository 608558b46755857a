/*
 * Lowers the thermal gauge step by step while a body is in the area. Entering starts TimerRecover
 * if the gauge is running or full, each timeout takes one share off, and leaving stops the timer.
 */
#include "src/game_objects/water/area_recover_thermal.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/thermal_bar.hpp"

namespace qv {

namespace {
constexpr double RECOVER_SHARE = 0.1; // of max_value per tick
} // namespace

void AreaRecoverThermal::bind_members(eng::ClassBinder<AreaRecoverThermal>& b) {
    b.method("_on_body_entered", &AreaRecoverThermal::_on_body_entered);
    b.method("_on_body_exited", &AreaRecoverThermal::_on_body_exited);
    b.method("_on_TimerRecover_timeout", &AreaRecoverThermal::_on_TimerRecover_timeout);
}

void AreaRecoverThermal::_ready() {
    TimerRecover = get_node_as<eng::Timer>("TimerRecover");
    if (!TimerRecover) {
        eng::log_error(eng::cat("AreaRecoverThermal ", get_path().str(), ": needs TimerRecover"));
        // Leaves before wiring the body signals, yet the scene may have wired them, so both body
        // handlers test the timer for null.
        return;
    }
    if (!TimerRecover->is_connected("timeout", this, "_on_TimerRecover_timeout"))
        TimerRecover->connect("timeout", this, "_on_TimerRecover_timeout");
    // Room scripts listen to these too, so the scene may have wired them already.
    if (!is_connected("body_entered", this, "_on_body_entered")) connect("body_entered", this, "_on_body_entered");
    if (!is_connected("body_exited", this, "_on_body_exited")) connect("body_exited", this, "_on_body_exited");
}

void AreaRecoverThermal::_on_body_entered(eng::Object*) {
    ThermalBar* bar = ThermalBar::singleton();
    if (TimerRecover && bar && (bar->is_active() || bar->max_reached)) TimerRecover->start();
}

void AreaRecoverThermal::_on_body_exited(eng::Object*) {
    if (TimerRecover) TimerRecover->stop();
}

void AreaRecoverThermal::_on_TimerRecover_timeout() {
    ThermalBar* bar = ThermalBar::singleton();
    // Asked again at each tick, as the gauge may have stopped since the body came in.
    if (!bar || (!bar->is_active() && !bar->max_reached)) {
        TimerRecover->stop();
        return;
    }
    bar->max_reached = false;
    // The cast drops the fraction: a max_value of 105 gives 10.5 and takes off 10.
    bar->reduce_bar(int64_t(double(bar->max_value) * RECOVER_SHARE));
}

ENG_REGISTER_SCRIPT(AreaRecoverThermal, "src/game_objects/water/area_recover_thermal");

} // namespace qv
