/*
 * Simulates a swinging arm one physics frame at a time and moves a separate bob node to its free
 * end. _ready finds the bob, set_start_position turns its place into an arm length and an angle,
 * and process_velocity advances the swing from there. _physics_process steps it only while the
 * pendulum is active. Kicks change nothing but the angular velocity, so they show in the position
 * at the next step.
 */
#include "src/scripts/pendulum.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"

namespace qv {

namespace {
// An arm raised past this (above the horizontal on the right, or anywhere up on the left) would
// start the swing upside down; it is dropped to the lower left instead.
constexpr double HIGHEST_START_ANGLE = 2.0;    // rad
constexpr double FALLBACK_START_ANGLE = -1.41; // rad
} // namespace

void Pendulum::bind_members(eng::ClassBinder<Pendulum>& b) {
    b.property("pendulum", &Pendulum::pendulum);
    b.property("cooldown_node", &Pendulum::cooldown_node);
    b.property("max_length", &Pendulum::max_length);
    b.property("min_length", &Pendulum::min_length);
    b.property("kick_impulse", &Pendulum::kick_impulse);
    b.property("gravity", &Pendulum::gravity);
    b.property("damping", &Pendulum::damping);
    b.property("arm_length", &Pendulum::arm_length);
    b.property("angle", &Pendulum::angle);
    b.property("angular_velocity", &Pendulum::angular_velocity);
    b.property("angular_acceleration", &Pendulum::angular_acceleration);
    b.method("set_active_pendulum", &Pendulum::set_active_pendulum);
    b.method("set_start_position", &Pendulum::set_start_position, {eng::Value(0.0), eng::Value(true)});
    b.method("modify_length", &Pendulum::modify_length);
    b.method("process_velocity", &Pendulum::process_velocity);
    b.method("add_angular_velocity", &Pendulum::add_angular_velocity);
    b.method("kick", &Pendulum::kick, {eng::Value(int64_t(0))});
}

void Pendulum::_ready() {
    // Without a bob the end stays on the pivot: the measured distance is 0 and the clamp turns it
    // into min_length.
    eng::Vector2 end = get_global_position();
    if (!pendulum.is_empty()) {
        _bob_ref = get_node_as<eng::Node2D>(pendulum);
        if (_bob()) end = _bob()->get_global_position();
        else eng::log_error(eng::cat("Pendulum: no bob at ", pendulum.str()));
    }
    if (!cooldown_node.is_empty()) _cooldown = get_node_as<eng::Timer>(cooldown_node);
    set_start_position(end);
}

void Pendulum::_physics_process(double delta) {
    if (_active) process_velocity(delta);
}

// std::clamp needs an upper bound no smaller than the lower, so with max_length below min_length
// the minimum wins.
double Pendulum::_clamped(double length) const { return std::clamp(length, min_length, std::max(min_length, max_length)); }

void Pendulum::set_start_position(eng::Vector2 end_pos, double custom_length, bool calculate) {
    _pivot_point = get_global_position();
    _end_position = end_pos;
    // A custom length of 0 means measuring. With the default limits a bob 40 px away gets an arm
    // of 24.
    arm_length = _clamped(custom_length != 0.0 ? custom_length : _pivot_point.distance_to(end_pos));
    // Without calculate the angle and speed stay, so the length can change in mid-swing.
    if (!calculate) return;
    const eng::Vector2 d = end_pos - _pivot_point;
    // With y pointing down, atan2 gives pi/2 for straight down, which becomes 0 here. An offset of
    // (10, 0) gives pi/2 and (-10, 0) gives -pi/2; (0, -10), straight up, gives pi and takes the
    // fallback.
    angle = eng::PI / 2.0 - std::atan2(d.y, d.x);
    angular_velocity = 0.0;
    angular_acceleration = 0.0;
    if (angle >= HIGHEST_START_ANGLE) {
        angle = FALLBACK_START_ANGLE;
        eng::log_debug("fixeado angle");
    }
}

void Pendulum::set_active_pendulum(bool val) {
    _active = val;
    // Activating starts the swing afresh, at rest, from where the bob stands now.
    if (val && _bob()) set_start_position(_bob()->get_global_position());
}

void Pendulum::modify_length(double val) { arm_length = _clamped(arm_length + val); }

void Pendulum::process_velocity(double delta) {
    _pivot_point = get_global_position();
    // At 60 Hz with gravity 6 and an arm of 24 the factor is 6 / 60 / 24, about 0.0042 per frame.
    // The length divides, so min_length has to stay above zero.
    angular_acceleration = (-gravity * delta / arm_length) * std::sin(angle);
    angular_velocity += angular_acceleration;
    angular_velocity *= damping;
    // The angle moves by the velocity just updated; using the old one would feed energy into the
    // swing.
    angle += angular_velocity;
    _end_position = _pivot_point + eng::Vector2(arm_length * std::sin(angle), arm_length * std::cos(angle));
    if (_bob()) _bob()->set_global_position(_end_position);
}

void Pendulum::kick(int64_t dir) {
    if (eng::Timer* t = _cooldown.get()) {
        // A kick during the cooldown is dropped, not saved up. Without a timer each kick counts.
        if (!t->is_stopped()) return;
        t->start();
    }
    angular_velocity += double(dir) * kick_impulse;
}

ENG_REGISTER_SCRIPT(Pendulum, "src/scripts/pendulum");

} // namespace qv
