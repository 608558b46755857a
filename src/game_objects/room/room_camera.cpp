/*
 * Follows the player, pans to points on request and shakes, within limits taken from a rectangle
 * in the room. While follow_player is set, _process() writes the position each frame; move_to()
 * clears it so that a tween can drive the camera, and the end of return_to_player() sets it again.
 * Shaking uses only rotation and offset and the vertical look only the vertical offset property,
 * so both can run along with following or panning.
 */
#include "src/game_objects/room/room_camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void CameraLimit::bind_members(eng::ClassBinder<CameraLimit>& b) {
    b.property("auto_hide", &CameraLimit::auto_hide);
}

// Only the alpha is set to zero, so the tint's other channels stay as they were.
void CameraLimit::_ready() {
    if (!auto_hide) return;
    // Invisible but still laid out: the rectangle is what counts.
    show();
    eng::Color c = get_modulate();
    c.a = 0;
    set_modulate(c);
}

RoomCamera::RoomCamera() {
    noise.period = 4;
    noise.octaves = 2;
}

void RoomCamera::bind_members(eng::ClassBinder<RoomCamera>& b) {
    b.property("offset_position", &RoomCamera::offset_position);
    b.property("follow_player", &RoomCamera::follow_player);
    b.property("look_unit", &RoomCamera::look_unit);
    b.property("decay", &RoomCamera::decay);
    b.property("trauma", &RoomCamera::trauma);
    b.method("start_shake", &RoomCamera::start_shake, {eng::Value(1.0), eng::Value(false), eng::Value(false), eng::Value(true)});
    b.method("move_to", &RoomCamera::move_to, {eng::Value(1.0)});
    b.method("return_to_player", &RoomCamera::return_to_player, {eng::Value(1.0)});
    b.method("set_limits", &RoomCamera::set_limits);
    b.method("get_limit_l", &RoomCamera::get_limit_l);
    b.method("get_limit_r", &RoomCamera::get_limit_r);
    b.method("get_center_limits", &RoomCamera::get_center_limits);
    b.signal("camera_positioned_on_player");
    b.signal("tweened_to_position");
    b.signal("tweened_to_player");
}

void RoomCamera::seed_noise(int64_t seed) { noise.seed = seed; }

void RoomCamera::_ready() {
    // The mask keeps the seed within 31 bits and never negative.
    seed_noise(int64_t(eng::global_random().next_u32() & 0x7fffffff));
    // Read once here, so a change of the option takes effect with the next camera.
    shake_enabled = Config::read("gameplay", "camera_shake", true).to_bool();
    VarsGlobal* vars = VarsGlobal::singleton();
    auto* player = vars ? dynamic_cast<eng::Node2D*>(vars->Player.get()) : nullptr;
    if (follow_player && player) {
        set_global_position(player->get_global_position() - offset_position);
        emit_signal("camera_positioned_on_player");
    }
    // Comes after the jump to the player, so the camera does not glide there from its old place.
    reset_smoothing();
}

// Makes the tween on first use and adds it as a child, which then owns it. It is looked up by
// instance id, so a tween freed meanwhile is made anew instead of being reached through a dead
// pointer.
eng::Tween* RoomCamera::_tween_node() {
    auto* t = dynamic_cast<eng::Tween*>(eng::ObjectDB::get(_tween));
    if (!t) {
        t = new eng::Tween();
        t->set_name("CameraTween");
        add_child(t);
        t->connect("tween_completed", eng::callable_mp(this, &RoomCamera::_on_tween_completed));
        _tween = t->get_instance_id();
    }
    return t;
}

// _look runs from -LOOK_MAX to LOOK_MAX; look_unit scales it to the offset.
void RoomCamera::_set_look(double v) {
    _look = v;
    set_v_offset(_look * look_unit);
}

void RoomCamera::_process(double delta) {
    eng::Input& input = eng::Input::get();
    if (follow_player) {
        VarsGlobal* vars = VarsGlobal::singleton();
        if (auto* player = vars ? dynamic_cast<eng::Node2D*>(vars->Player.get()) : nullptr)
            set_global_position(player->get_global_position() - offset_position);
        // Per-frame steps, as the stick is held.
        if (input.is_action_pressed("r_joy_up") && _look > -LOOK_MAX)
            _set_look(std::max(-LOOK_MAX, _look - LOOK_STEP));
        else if (input.is_action_pressed("r_joy_down") && _look < LOOK_MAX)
            _set_look(std::min(LOOK_MAX, _look + LOOK_STEP));
    }
    // Stands outside the follow branch, so letting go of the stick recentres the view during a pan
    // as well.
    if (input.is_action_just_released("r_joy_up") || input.is_action_just_released("r_joy_down")) _set_look(0.0);
    if (trauma != 0.0) {
        // Decay is per second: at 0.5, a full trauma of 1.0 fades in two seconds. The frame that
        // reaches zero still calls _shake(), which brings rotation and offset back to zero for a
        // positive trauma_power.
        trauma = std::max(trauma - decay * delta, 0.0);
        _shake();
    }
}

void RoomCamera::_shake() {
    // The power softens weak shakes: at trauma 0.5, a power of 2 leaves 0.25 of the full swing.
    const double amount = std::pow(trauma, double(trauma_power));
    ++noise_index;
    const double i = double(noise_index);
    const double s = double(noise.seed);
    // Roll, x and y read the noise along different rows (s, 2s, 3s), so they do not move in step.
    set_rotation(max_roll * amount * noise.get_noise_2d(s, i));
    set_offset(eng::Vector2(max_offset.x * amount * noise.get_noise_2d(2 * s, i),
                            max_offset.y * amount * noise.get_noise_2d(3 * s, i)));
}

// With trauma at 0.7, an amount of 0.5 is ignored by default. With add_trauma it restarts at 0.5,
// and with reset_trauma also false it adds up to 1.2 and is capped at 1.0.
void RoomCamera::start_shake(double amount, bool add_trauma, bool ignore_shake_conf, bool reset_trauma) {
    if (trauma != 0.0 && !add_trauma) return;
    if (!shake_enabled && !ignore_shake_conf) return;
    // add_trauma only lets a call in during a shake; it adds up only when reset_trauma is false.
    if (reset_trauma) {
        trauma = 0.0;
        set_offset(eng::Vector2());
    }
    trauma = std::min(trauma + amount, 1.0);
}

void RoomCamera::move_to(eng::Vector2 pos, double duration) {
    // Must be off during the pan, or _process() would put the camera back on the player each
    // frame.
    follow_player = false;
    eng::Tween* t = _tween_node();
    t->stop(this);
    t->interpolate_property(this, "global_position", get_global_position(), pos, duration,
                            eng::Tween::TRANS_CUBIC, eng::Tween::EASE_IN_OUT);
    _pan = 1;
    t->start();
    _set_look(0.0);
    // A stick still held would otherwise count as pressed and tilt the view again once following
    // resumes.
    eng::Input::get().action_release("r_joy_up");
    eng::Input::get().action_release("r_joy_down");
}

// Pans to where the player stands at the call; without a player the target is the camera's own
// place, so the tween still ends and its signal is sent.
void RoomCamera::return_to_player(double duration) {
    VarsGlobal* vars = VarsGlobal::singleton();
    auto* player = vars ? dynamic_cast<eng::Node2D*>(vars->Player.get()) : nullptr;
    const eng::Vector2 target = player ? player->get_global_position() : get_global_position();
    eng::Tween* t = _tween_node();
    t->stop(this);
    t->interpolate_property(this, "global_position", get_global_position(), target, duration,
                            eng::Tween::TRANS_CUBIC, eng::Tween::EASE_IN);
    _pan = 2;
    t->start();
}

void RoomCamera::_on_tween_completed(const eng::Value&, const eng::Value&) {
    const int pan = _pan;
    // Cleared before the signals, so a listener that starts a new pan does not have its _pan wiped
    // afterwards.
    _pan = 0;
    if (pan == 1) {
        emit_signal("tweened_to_position");
    } else if (pan == 2) {
        // Set before the signal, so listeners find the camera following again.
        follow_player = true;
        emit_signal("tweened_to_player");
    }
}

// Turns the rectangle into four edges: position (-16, 0) and size (1024, 600) give left -16, top
// 0, right 1008 and bottom 600. Fractions are cut off towards zero. Any node that is not a Control
// leaves the old limits in force.
void RoomCamera::set_limits(eng::Node* camera_limiter) {
    auto* rect = dynamic_cast<eng::Control*>(camera_limiter);
    if (!rect) {
        eng::log_error("RoomCamera: set_limits needs a camera-limit rectangle");
        return;
    }
    const eng::Vector2 p = rect->get_position();
    const eng::Vector2 size = rect->get_size();
    set_limit_left(int(p.x));
    set_limit_top(int(p.y));
    set_limit_right(int(p.x + size.x));
    set_limit_bottom(int(p.y + size.y));
}

// The point 150 left of the camera, or 10 inside the limit if that would lie beyond it. With the
// limit at 0, a camera at x 400 gives 250 and one at x 100 gives 10.
double RoomCamera::get_limit_l() const {
    const double l = get_position().x - 150;
    return l < get_limit_left() ? get_limit_left() + 10.0 : l;
}

// Mirror of get_limit_l(): with the limit at 1000, x 400 gives 550 and x 900 gives 990.
double RoomCamera::get_limit_r() const {
    const double r = get_position().x + 150;
    return r > get_limit_right() ? get_limit_right() - 10.0 : r;
}

// The middle of the limits, wherever the camera itself is.
eng::Vector2 RoomCamera::get_center_limits() const {
    return eng::Vector2((get_limit_left() + get_limit_right()) / 2, (get_limit_top() + get_limit_bottom()) / 2);
}

ENG_REGISTER_SCRIPT(CameraLimit, "src/game_objects/room/camera_limit");
ENG_REGISTER_SCRIPT(RoomCamera, "src/game_objects/room/camera");

} // namespace qv
