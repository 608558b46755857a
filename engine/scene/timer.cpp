/*
 * Counts a timer's remaining seconds down by the frame or physics delta and emits `timeout` when
 * they run out. start() loads `_time_left` and turns on the internal notification that fits the
 * process mode; that notification leads to _tick(), which stops or reloads the timer. A
 * `_time_left` of zero or less means stopped, so one field holds both the clock and the running
 * state.
 */
#include "engine/scene/timer.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

ENG_REGISTER_CLASS(Timer);

namespace {
constexpr double TIME_EPSILON = 1e-9;
}

void Timer::bind_members(ClassBinder<Timer>& b) {
    b.property("wait_time", &Timer::get_wait_time, &Timer::set_wait_time);
    b.property("one_shot", &Timer::is_one_shot, &Timer::set_one_shot);
    b.property("autostart", &Timer::has_autostart, &Timer::set_autostart);
    b.property("paused", &Timer::is_paused, &Timer::set_paused);
    b.property("process_mode", &Timer::get_timer_process_mode, &Timer::set_timer_process_mode);
    b.property_readonly("time_left", &Timer::get_time_left);
    b.method("start", &Timer::start, {-1.0});
    b.method("stop", &Timer::stop);
    b.method("is_stopped", &Timer::is_stopped);
    b.method("get_time_left", &Timer::get_time_left);
    b.signal("timeout");
}

void Timer::set_wait_time(double t) {
    if (t <= 0) {
        log_error(cat("Timer '", get_name(), "': wait time must be above 0, got ", t));
        return;
    }
    _wait_time = t;
}

void Timer::start(double time_sec) {
    if (time_sec > 0) _wait_time = time_sec;
    _time_left = _wait_time;
    _set_running(true);
}

void Timer::stop() {
    _time_left = -1;
    _set_running(false);
}

void Timer::set_timer_process_mode(ProcessMode m) {
    if (m == _mode) return;
    // `_time_left` is left alone here, so a running countdown goes on from the same point under
    // the new mode.
    bool running = !is_stopped();
    _set_running(false);
    _mode = m;
    if (running) _set_running(true);
}

void Timer::_set_running(bool running) {
    set_process_internal(running && _mode == ProcessMode::IDLE);
    set_physics_process_internal(running && _mode == ProcessMode::PHYSICS);
}

void Timer::_tick(double delta) {
    if (_paused || is_stopped()) return;
    _time_left -= delta;
    if (_time_left > TIME_EPSILON) return;
    // The state is settled before the signal, so a handler that calls start() is not undone by
    // this stop(). A repeat adds the period: 0.02 s left, a delta of 0.05 and a period of 1.0
    // leave 0.97, which keeps the overrun.
    if (_one_shot) stop();
    else _time_left += _wait_time;
    emit_signal("timeout");
}

void Timer::_notification(int what) {
    Node::_notification(what);
    switch (what) {
    case NOTIFICATION_READY:
        // Ready runs once per node, so the flag can stay set: copies of this timer keep it.
        if (_autostart) start();
        break;
    case NOTIFICATION_INTERNAL_PROCESS:
        if (_mode == ProcessMode::IDLE) _tick(get_process_delta_time());
        break;
    case NOTIFICATION_INTERNAL_PHYSICS_PROCESS:
        if (_mode == ProcessMode::PHYSICS) _tick(get_physics_process_delta_time());
        break;
    default: break;
    }
}

} // namespace eng
