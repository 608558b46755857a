/*
 * Drives a sword through its sortie with four flags that the physics step reads in a fixed order:
 * targeting, flying home, flying out, then resting on the marker. start_chase begins the aim, the
 * start timer's run-out turns it into flight, and arrival starts _spin, a coroutine that sets the
 * flags for the way home when its tweens are done. With no flag set but is_active the sword holds
 * still, which is its state while it spins.
 */
#include "src/game_objects/enemies/floating_sword.hpp"

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 300;               // px/s, out and home
constexpr double AIM_TIME = 1.5;             // s
const eng::Vector2 AIM{0.0, -20.0};          // px from the heroine's feet
constexpr double ARRIVE = 5.0;               // px
constexpr double REST_ROTATION = 90.0;       // degrees: hanging point down
constexpr double SPIN_TIME = 1.0;            // s, one more full turn at the point
constexpr double SPIN_BACK_TIME = 0.5;       // s, back to hanging
constexpr double TRAIL_EVERY = 0.2;          // s between after-images
// A broken sword sinks slowly, the same at any physics rate.
constexpr double DEAD_SINK = 200.0 / 60.0;   // px/s

} // namespace

FloatingSword::FloatingSword() : EnemyBody(0, SPEED) {}

void FloatingSword::bind_members(eng::ClassBinder<FloatingSword>& b) {
    b.property("frame", &FloatingSword::frame);
    b.property("origin_pos", &FloatingSword::origin_pos);
    b.property("is_active", &FloatingSword::is_active);
    b.property("origin_following", &FloatingSword::origin_following);
    b.property("targeting", &FloatingSword::targeting);
    b.property("moving", &FloatingSword::moving);
    b.property("target_position", &FloatingSword::target_position);
    b.method("start_chase", &FloatingSword::start_chase);
    b.method("_on_TimerStartChase_timeout", &FloatingSword::_on_TimerStartChase_timeout);
    b.method("_on_HurtboxEnemy_defeated", &FloatingSword::_on_HurtboxEnemy_defeated);
    b.signal("defeated");
}

void FloatingSword::_ready() {
    eng::Sprite* sprite = _sprite.of(*this);
    eng::Sprite* outline = _outline_sprite.of(*this);
    // Each sword lights its own outline, not every sword sharing the scene's material.
    if (outline && outline->get_material()) outline->set_material(outline->get_material()->duplicate().cast<eng::Material>());
    // Must follow the duplication above: _outline writes a shader parameter into whatever material
    // the sprite holds, which before that is the shared one.
    _outline(false);
    if (sprite) {
        sprite->set_rotation_degrees(REST_ROTATION);
        sprite->set_frame(int(frame));
    }
    if (outline) outline->set_frame(int(frame));
    change_state("fly", true);
}

void FloatingSword::_outline(bool on) {
    eng::Sprite* outline = _outline_sprite.of(*this);
    if (auto* mat = outline ? dynamic_cast<eng::ShaderMaterial*>(outline->get_material().get()) : nullptr)
        mat->set_shader_param("line_thickness", on ? 1.0 : 0.0);
}

eng::Vector2 FloatingSword::_home() {
    auto* marker = origin_pos.is_empty() ? nullptr : get_node_as<eng::Node2D>(origin_pos);
    if (marker) return marker->get_global_position();
    // _home runs on every physics step, so the flag keeps one bad path from logging each time. The
    // sword's own position as home makes the distance zero, so a flight home ends at once.
    if (!_home_missing_told) {
        _home_missing_told = true;
        eng::log_error(eng::cat(get_path(), ": origin_pos ", origin_pos, " leads to no marker: the sword stays where it is"));
    }
    return get_global_position();
}

void FloatingSword::_physics_process(double delta) {
    const eng::Vector2 home = _home();
    const eng::Vector2 at = get_global_position();
    if (targeting) {
        EnemyBase* b = base();
        // Rewritten on each step of the aim and left alone afterwards, so the flight goes to where
        // she was when the timer ran out. Without a base the target is the sword's own place, and
        // the flight counts as arrived at its first step.
        target_position = b ? b->get_player_position(AIM) : at;
        if (eng::Sprite* sprite = _sprite.of(*this)) sprite->set_rotation((at - target_position).angle());
        // It takes aim from where it is.
        velocity = eng::Vector2();
    } else if (moving && origin_following) {
        // At 60 steps a second, 300 px/s is 5 px a step, the same as ARRIVE, so a sword closing in
        // cannot jump across the circle and swing back and forth. A higher speed or a lower
        // physics rate needs a larger radius.
        if (at.distance_to(home) <= ARRIVE) {
            // Closes the last few pixels. With moving off, the next steps take the resting branch
            // and keep the sword on its marker.
            set_global_position(home);
            moving = false;
            velocity = eng::Vector2();
        } else {
            velocity = at.direction_to(home) * double(speed);
        }
    } else if (moving) {
        if (at.distance_to(target_position) <= ARRIVE) {
            // Cleared before _spin, or the following steps would find the sword still in range and
            // start another spin each time.
            moving = false;
            velocity = eng::Vector2();
            _spin();
        } else {
            velocity = at.direction_to(target_position) * double(speed);
        }
    } else if (origin_following) {
        velocity = eng::Vector2();
        // Placed directly rather than by velocity, so a resting sword keeps up with a marker that
        // moves at any speed.
        set_global_position(home);
    } else {
        velocity = eng::Vector2();
    }
    // Each branch above sets the velocity afresh, so the sink does not build up: it stays at about
    // 3.3 px/s on top of the flight, some 0.06 px a step at 60 steps a second.
    if (is_dead()) velocity.y += DEAD_SINK;
    move_and_collide(velocity * delta);
}

void FloatingSword::start_chase() {
    if (is_active || is_dead()) return;
    kit::play_sound("floating_sword_prepared");
    _outline(true);
    // Held until the spin is over, so a second call during aim, flight out or spin changes
    // nothing.
    is_active = true;
    targeting = true;
    moving = false;
    // Lets go of the marker; if this stayed true, the flight after the aim would take the branch
    // that goes home.
    origin_following = false;
    if (eng::Timer* t = _start_timer.of(*this)) t->start(AIM_TIME);
}

void FloatingSword::_on_TimerStartChase_timeout() {
    if (GhostTrail* trail = _trail.of(*this)) trail->start_trail(0.0, TRAIL_EVERY);
    targeting = false;
    moving = true;
    kit::play_sound("woosh_attack");
}

// Even a sword broken meanwhile ends its spin and flies home.
eng::Task FloatingSword::_spin() {
    eng::Tween* tween = _tween.of(*this);
    eng::Sprite* sprite = _sprite.of(*this);
    if (tween && sprite) {
        const double from = sprite->get_rotation_degrees();
        // The wait below is for all of the tween's work, so leftovers from an earlier spin must go
        // first. An aim of 30 degrees then turns to 390, one full circle in 1 s.
        tween->remove_all();
        tween->interpolate_property(sprite, eng::NodePath("rotation_degrees"), from, from + 360.0, SPIN_TIME,
                                    eng::TRANS_LINEAR, eng::EASE_IN_OUT);
        tween->start();
        co_await eng::wait_signal(tween, "tween_all_completed");
        tween->interpolate_property(sprite, eng::NodePath("rotation_degrees"), sprite->get_rotation_degrees(),
                                    REST_ROTATION, SPIN_BACK_TIME, eng::TRANS_LINEAR, eng::EASE_IN_OUT);
        tween->start();
        co_await eng::wait_signal(tween, "tween_all_completed");
    }
    // Both flags together mean the flight home. A missing tween or sprite comes straight here, so
    // the sword returns without a spin.
    origin_following = true;
    moving = true;
    // Cleared before the sword is home, so start_chase may send it out again while it is still on
    // its way back.
    is_active = false;
    _outline(false);
    if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
}

void FloatingSword::_on_HurtboxEnemy_defeated() { emit_signal("defeated"); }

ENG_REGISTER_SCRIPT(FloatingSword, "src/game_objects/enemies/floating_sword");

} // namespace qv
