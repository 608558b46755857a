#pragma once

#include "engine/scene/node.hpp"

namespace eng {

// Counts game time (scaled, and held while its node is paused) and emits `timeout`.
class Timer : public Node {
    ENG_CLASS(Timer, Node)
public:
    enum class ProcessMode { PHYSICS = 0, IDLE = 1 };

    static void bind_members(ClassBinder<Timer>& b);

    // A value given here also becomes the period of later repeats.
    void start(double time_sec = -1);
    // Waiters stay pending: a later start resumes them at its timeout.
    void stop();
    bool is_stopped() const { return _time_left <= 0; }
    double get_time_left() const { return _time_left > 0 ? _time_left : 0; }

    double get_wait_time() const { return _wait_time; }
    void set_wait_time(double t);
    bool is_one_shot() const { return _one_shot; }
    void set_one_shot(bool v) { _one_shot = v; }
    bool has_autostart() const { return _autostart; }
    void set_autostart(bool v) { _autostart = v; }
    bool is_paused() const { return _paused; }
    void set_paused(bool v) { _paused = v; }
    ProcessMode get_timer_process_mode() const { return _mode; }
    void set_timer_process_mode(ProcessMode m);

    void _notification(int what) override;

private:
    void _set_running(bool running);
    void _tick(double delta);

    double _wait_time = 1.0;
    bool _one_shot = false;
    bool _autostart = false;
    bool _paused = false;
    ProcessMode _mode = ProcessMode::IDLE;
    double _time_left = -1;
};

} // namespace eng
