#pragma once

#include "engine/core/node_path.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"

namespace eng {
class Line2D;
class PathFollow2D;
class Tween;
} // namespace eng

namespace qv {

// A motor gondola that runs along a chain line. She starts, stops and turns it with down on its
// switch; the motor speeds up in 2 s, slows in 1 s and stops with a jolt at either end.
class Transport : public eng::Node2D {
    ENG_CLASS(Transport, eng::Node2D)
public:
    eng::NodePath chain_node;
    double speed = 0.08; // path fraction per second at full power: 12.5 s end to end
    eng::Line2D* ChainNode = nullptr;
    bool active = false;
    int64_t dir = 1;         // 1 toward the path's end, -1 toward its start
    double max_speed = 0.0;  // motor power, 0 .. 1

    static void bind_members(eng::ClassBinder<Transport>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void start_speed();
    void stop_speed();
    void set_offset(double val = 1.0) { _set_offset_later(val); }

    void set_speed(double v);
    double get_speed() const { return speed; }
    bool is_usable() const { return _usable; }
    bool can_interact() const { return _can_interact; }
    double get_unit_offset() const;

private:
    eng::PathFollow2D* _follow() const;
    eng::Tween* _tween() const;
    eng::Node* _prompt() const;
    bool _on_screen() const;
    void _set_light(bool on);
    void _sfx(const char* name) const;
    void _flip_switch();
    void _tween_power(double to, double secs);
    void _place(double unit, int64_t new_dir);
    void _follow_path();
    eng::Task _set_offset_later(double val);
    void _can_interact_updated(bool val);
    void _on_power_tween_done() { _can_interact_updated(true); }
    void _on_AreaDetectPlayer_body_entered(eng::Node* body);
    void _on_AreaDetectPlayer_body_exited(eng::Node* body);
    void _on_VisibilityNotifier2D_screen_exited();
    void _on_VisibilityNotifier2D_screen_entered();
    void _on_TimerCheckPlayerPosition_timeout();

    bool _player_entered = false;
    bool _usable = false;
    bool _can_interact = true;
    bool _switch_used = false;
};

} // namespace qv
