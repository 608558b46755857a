/*
 * Moves a follower along a path copied from a chain line and carries the platform and the player
 * area with it. Each physics step reads the switch press, advances the follower by speed, power
 * and direction, then checks for an arrival. Power is max_speed, which a tween raises or lowers;
 * while that tween runs _can_interact is false and presses are ignored. active turns false as soon
 * as braking begins, before the gondola has come to rest. The physics step does nothing until
 * _ready has found a chain of at least two points and set _usable.
 */
#include "src/game_objects/platforms/transport.hpp"

#include <algorithm>

#include "engine/core/color.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/kinematic_body2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/line2d.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/path2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/room/room_camera.hpp"

namespace qv {

namespace {
// Bounds for speed: at full power 0.04 takes 25 s from end to end, 1.0 takes one second.
constexpr double MIN_SPEED = 0.04;
constexpr double MAX_SPEED = 1.0;
constexpr double SPEED_UP_TIME = 2.0;   // s, power 0 to 1
constexpr double SLOW_DOWN_TIME = 1.0;  // s, power to 0
constexpr double ARRIVAL_GUARD = 1.0;   // s
constexpr double ARRIVAL_SHAKE = 0.5;
const char* const SWITCH_ON_COLOR = "a8ffffff";
const char* const SWITCH_OFF_COLOR = "00ffffff";

// Looked up on each call, so no pointer to her is kept across frames. Null without the globals,
// without a player, or when the player is no KinematicBody2D.
eng::KinematicBody2D* heroine() {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? dynamic_cast<eng::KinematicBody2D*>(vars->Player.get()) : nullptr;
}
} // namespace

// speed goes through its setter so that a value set by name is clamped; max_speed is bound
// directly because the tween drives it by name.
void Transport::bind_members(eng::ClassBinder<Transport>& b) {
    b.property("chain_node", &Transport::chain_node);
    b.property("speed", &Transport::get_speed, &Transport::set_speed);
    b.property("active", &Transport::active);
    b.property("dir", &Transport::dir);
    b.property("max_speed", &Transport::max_speed);
    b.method("start_speed", &Transport::start_speed);
    b.method("stop_speed", &Transport::stop_speed);
    b.method("set_offset", &Transport::set_offset, {eng::Value(1.0)});
    b.method("_on_AreaDetectPlayer_body_entered", &Transport::_on_AreaDetectPlayer_body_entered);
    b.method("_on_AreaDetectPlayer_body_exited", &Transport::_on_AreaDetectPlayer_body_exited);
    b.method("_on_VisibilityNotifier2D_screen_exited", &Transport::_on_VisibilityNotifier2D_screen_exited);
    b.method("_on_VisibilityNotifier2D_screen_entered", &Transport::_on_VisibilityNotifier2D_screen_entered);
    b.method("_on_TimerCheckPlayerPosition_timeout", &Transport::_on_TimerCheckPlayerPosition_timeout);
    b.method("_on_power_tween_done", &Transport::_on_power_tween_done);
    b.signal("activated");
}

void Transport::set_speed(double v) { speed = std::clamp(v, MIN_SPEED, MAX_SPEED); }

eng::PathFollow2D* Transport::_follow() const { return get_node_as<eng::PathFollow2D>("TransportPlatform/PathFollow2D"); }
eng::Tween* Transport::_tween() const { return get_node_as<eng::Tween>("TransportPlatform/Tween"); }
eng::Node* Transport::_prompt() const { return get_node_or_null("Platform/HelperIconBtn"); }
double Transport::get_unit_offset() const {
    eng::PathFollow2D* f = _follow();
    return f ? f->get_unit_offset() : 0.0;
}

bool Transport::_on_screen() const {
    auto* n = get_node_as<eng::VisibilityNotifier2D>("Platform/VisibilityNotifier2D");
    return n && n->is_on_screen();
}

void Transport::_set_light(bool on) {
    if (auto* light = get_node_as<eng::CanvasItem>("Platform/Gear1Light")) light->set_visible(on);
}

void Transport::_sfx(const char* name) const {
    if (Audio* a = Audio::singleton()) a->play_sfx(name);
}

void Transport::_flip_switch() {
    if (auto* s = get_node_as<eng::Sprite>("Platform/Switch")) s->set_flip_h(!s->is_flipped_h());
}

static void show_prompt(eng::Node* prompt, bool on) {
    if (auto* c = dynamic_cast<eng::CanvasItem*>(prompt)) c->set_visible(on);
}

void Transport::_ready() {
    _set_light(false);
    show_prompt(_prompt(), false);
    if (eng::PathFollow2D* f = _follow()) {
        // The chain's points are in the room's space; this undoes our own place.
        f->set_h_offset(-get_position().x);
        f->set_v_offset(-get_position().y);
    }
    max_speed = 0.0;
    // Each gondola lights its own switch.
    if (auto* sw = get_node_as<eng::CanvasItem>("Platform/Switch"); sw && sw->get_material())
        sw->set_material(sw->get_material()->duplicate().cast<eng::Material>());
    if (eng::Tween* tw = _tween()) tw->connect("tween_all_completed", eng::callable_mp(this, &Transport::_on_power_tween_done));
    // Without a chain _usable stays false, so the physics step returns early and her entering the
    // area is ignored.
    if (chain_node.is_empty()) return;
    ChainNode = get_node_as<eng::Line2D>(chain_node);
    if (!ChainNode) {
        eng::log_error(eng::cat("Transport: no chain line at ", chain_node.str()));
        return;
    }
    auto* path = get_node_as<eng::Path2D>("TransportPlatform");
    if (!path || ChainNode->get_point_count() < 2) return;
    // The points are copied once, here; a chain point that moves later does not change the route.
    eng::Ref<eng::Curve2D> curve(new eng::Curve2D());
    for (const eng::Vector2& p : ChainNode->get_points()) curve->add_point(p);
    path->set_curve(curve);
    _usable = true;
    _follow_path();
}

// Copies the follower's place to two nodes that are not its children. It must run after each
// change of offset, or the platform lags behind.
void Transport::_follow_path() {
    // The platform, its area and its notifier ride on the follower.
    eng::PathFollow2D* f = _follow();
    if (!f) return;
    const eng::Vector2 at = f->get_global_position();
    for (const char* n : {"Platform", "AreaDetectPlayer"})
        if (auto* node = get_node_as<eng::Node2D>(n)) node->set_global_position(at);
}

void Transport::_physics_process(double delta) {
    eng::PathFollow2D* f = _follow();
    if (!_usable || !f) return;
    eng::KinematicBody2D* v = heroine();
    if (_player_entered && _can_interact && v && eng::Input::get().is_action_just_pressed("ui_down") && v->is_on_floor()) {
        _switch_used = true;
        auto* spin = get_node_as<eng::AnimationPlayer>("TransportPlatform/AnimationPlayer");
        const double at = f->get_unit_offset();
        // At rest at an end the direction is forced inward, since start_speed keeps dir there.
        // Elsewhere power above zero means stop and zero power means start.
        if (at >= 1.0 && !active) {
            dir = -1;
            if (spin && spin->has_animation("spin")) spin->play_backwards("spin");
            start_speed();
        } else if (at <= 0.0 && !active) {
            dir = 1;
            if (spin && spin->has_animation("spin")) spin->play("spin");
            start_speed();
        } else if (max_speed > 0.0) {
            stop_speed();
        } else {
            start_speed();
        }
    }
    if (auto* spin = get_node_as<eng::AnimationPlayer>("TransportPlatform/AnimationPlayer")) spin->set_speed_scale(max_speed);
    // At speed 0.08 and full power, 0.5 s adds 0.04 of the path: 0.50 becomes 0.54 with dir 1.
    // Past an end the clamp gives exactly 0.0 or 1.0, which the equality test below relies on.
    f->set_unit_offset(std::clamp(f->get_unit_offset() + speed * delta * max_speed * double(dir), 0.0, 1.0));
    _follow_path();

    auto* guard = get_node_as<eng::Timer>("TimerReachedLimit");
    const double at = f->get_unit_offset();
    // Power must be above zero, or a gondola parked at an end would arrive again and again. The
    // running guard timer blocks a second arrival.
    if (max_speed > 0.0 && (at == 0.0 || at == 1.0) && guard && guard->is_stopped()) {
        guard->start(ARRIVAL_GUARD);
        _set_light(false);
        if (_on_screen()) {
            _sfx("motor_stop");
            _sfx("motor_stop_b");
        }
        if (VarsGlobal* vars = VarsGlobal::singleton())
            if (auto* scenario = dynamic_cast<GScenario*>(vars->GameScenario.get()))
                if (RoomCamera* cam = scenario->get_camera_node()) cam->start_shake(ARRIVAL_SHAKE, false, true);
        // The stop is at once: no power tween may run on.
        if (eng::Tween* tw = _tween()) tw->remove_all();
        max_speed = 0.0;
        active = false;
        // With the tweens removed no completion will unlock the switch, so it is done here.
        _can_interact_updated(true);
    }
}

// Starts from the present power, so braking at 0.6 falls from 0.6. The tween's end unlocks the
// switch through _on_power_tween_done; without a tween node the power jumps to its target and the
// unlock comes at once.
void Transport::_tween_power(double to, double secs) {
    eng::Tween* tw = _tween();
    if (!tw) {
        max_speed = to;
        _can_interact_updated(true);
        return;
    }
    tw->remove_all();
    tw->interpolate_property(this, "max_speed", max_speed, to, secs);
    tw->start();
}

// Between the ends her facing steers: negative gives -1, anything else 1. At an end dir is kept,
// so the caller must have pointed it inward, or the clamp holds the gondola there.
void Transport::start_speed() {
    eng::PathFollow2D* f = _follow();
    const double at = f ? f->get_unit_offset() : 0.0;
    if (at > 0.0 && at < 1.0)
        if (VarsGlobal* vars = VarsGlobal::singleton(); vars && vars->Player.get())
            dir = vars->Player->get("facing").to_int() < 0 ? -1 : 1;
    _set_light(true);
    _can_interact_updated(false);
    if (_on_screen()) {
        _sfx("ui_changed_value2");
        _sfx("motor_start");
    }
    _flip_switch();
    show_prompt(_prompt(), false);
    active = true;
    max_speed = 0.0;
    _tween_power(1.0, SPEED_UP_TIME);
    emit_signal("activated");
}

// Power takes a second to fade and the physics step keeps moving the gondola meanwhile, at speed
// 0.08 by at most 0.08 of the path. An end reached in that time still counts as an arrival.
void Transport::stop_speed() {
    _set_light(false);
    _can_interact_updated(false);
    if (_on_screen()) {
        _sfx("ui_changed_value2");
        _sfx("motor_stop");
    }
    _flip_switch();
    active = false;
    _tween_power(0.0, SLOW_DOWN_TIME);
}

// The prompt changes only while she is in the area; otherwise the entered handler shows it later
// if the switch is free.
void Transport::_can_interact_updated(bool val) {
    _can_interact = val;
    if (auto* s = get_node_as<eng::CanvasItem>("Platform/Switch"))
        if (auto* m = dynamic_cast<eng::ShaderMaterial*>(s->get_material().get()))
            m->set_shader_param("line_color", eng::Color::html(val ? SWITCH_ON_COLOR : SWITCH_OFF_COLOR));
    if (_player_entered) show_prompt(_prompt(), val);
}

void Transport::_place(double unit, int64_t new_dir) {
    if (eng::PathFollow2D* f = _follow()) f->set_unit_offset(unit);
    dir = new_dir;
    _follow_path();
}

// Any value but zero points back, so the default 1.0 parks the gondola at the far end, ready to
// return. For 0.5 the -1 is provisional, as start_speed picks anew between the ends.
eng::Task Transport::_set_offset_later(double val) {
    co_await eng::next_frame();
    if (val == 0.0) _place(0.0, 1);
    else _place(val, -1);
}

void Transport::_on_AreaDetectPlayer_body_entered(eng::Node* body) {
    if (!_usable || !body || body != heroine()) return;
    _player_entered = true;
    if (_can_interact) show_prompt(_prompt(), true);
}

void Transport::_on_AreaDetectPlayer_body_exited(eng::Node* body) {
    if (!body || body != heroine()) return;
    _player_entered = false;
    show_prompt(_prompt(), false);
}

void Transport::_on_VisibilityNotifier2D_screen_exited() {
    // Gone from view with the motor on: it comes back.
    if (active) dir = -dir;
}

// Ends the return begun by the exit handler: back in view, the gondola brakes. While it coasts
// active is already false, so neither handler acts.
void Transport::_on_VisibilityNotifier2D_screen_entered() {
    if (active) stop_speed();
}

// Compares her place with this node's origin, not with the moving platform. With the origin at
// (100, 100), her at (300, 50) gives the start because 100 > 50, while (300, 150) gives the far
// end.
void Transport::_on_TimerCheckPlayerPosition_timeout() {
    eng::KinematicBody2D* v = heroine();
    if (!_usable || !v) return;
    const eng::Vector2 me = get_global_position();
    const eng::Vector2 her = v->get_global_position();
    if (me.x > her.x || me.y > her.y) _place(0.0, 1);
    else _place(1.0, -1);
}

ENG_REGISTER_SCRIPT(Transport, "src/game_objects/platforms/transport");

} // namespace qv
