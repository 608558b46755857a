/*
 * Hands this node's curve to the child Path2D and, after an optional delay, plays the animation
 * that moves the platform. The speed reaches the AnimationPlayer in _ready, and loop is read when
 * _start runs.
 */
#include "src/game_objects/platforms/moving_a.hpp"

#include <algorithm>

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"

namespace qv {

namespace {
constexpr double MIN_PLAYBACK_SPEED = 0.1;
constexpr double MAX_PLAYBACK_SPEED = 1.0;
} // namespace

void MovingA::bind_members(eng::ClassBinder<MovingA>& b) {
    b.property("playback_speed", &MovingA::get_playback_speed, &MovingA::set_playback_speed);
    b.property("delay_start", &MovingA::delay_start);
    b.property("loop", &MovingA::loop);
    b.method("_start", &MovingA::_start);
}

// Values are clamped, not refused: 0 becomes 0.1, so the speed cannot bring the platform to a
// halt, and 3 becomes 1.
void MovingA::set_playback_speed(double v) { playback_speed = std::clamp(v, MIN_PLAYBACK_SPEED, MAX_PLAYBACK_SPEED); }

void MovingA::_ready() {
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->set_speed_scale(playback_speed);
    if (auto* path = get_node_as<eng::Path2D>("Path2D")) path->set_curve(get_curve());
    auto* delay = get_node_as<eng::Timer>("TimerDelay");
    if (delay_start <= 0.0 || !delay) {
        _start();
        return;
    }
    // One shot, or each further timeout would call _start again.
    delay->set_one_shot(true);
    delay->connect("timeout", eng::callable_mp(this, &MovingA::_start));
    delay->start(delay_start);
}

void MovingA::_start() {
    const eng::Ref<eng::Curve2D>& curve = get_curve();
    // With fewer than two points there is no way to travel, and no animation is started.
    if (!curve || curve->get_point_count() < 2) return;
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play(loop ? "loop" : "ping_pong");
}

ENG_REGISTER_SCRIPT(MovingA, "src/game_objects/platforms/moving_a");

} // namespace qv
