/*
 * Fades the lines in while a timer runs for time_show, then fades them out and frees the node. The
 * timer starts together with the fade-in, so with time_show at 1.0 the lines are full from 0.5 s
 * to 1.0 s and gone at 1.5 s.
 */
#include "src/ui_elements/radial_lines.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"

namespace qv {

namespace {
constexpr double FADE_TIME = 0.5; // s, in and out
}

void RadialLines::bind_members(eng::ClassBinder<RadialLines>& b) {
    b.property("time_show", &RadialLines::time_show);
    b.method("_on_Timer_timeout", &RadialLines::_on_Timer_timeout);
}

void RadialLines::_ready() {
    set_pause_mode(eng::PauseMode::PROCESS);
    if (auto* timer = get_node_as<eng::Timer>("Timer")) {
        timer->connect("timeout", this, "_on_Timer_timeout");
        // Zero or a negative time becomes one millisecond, so the timer still gets a positive time
        // and the fade-out follows almost at once.
        timer->start(time_show > 0 ? time_show : 0.001);
    } else {
        // Only the timer leads to the fade-out, so without it the lines would stay on screen.
        queue_free();
        return;
    }
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("loop")) anim->play("loop");
    if (auto* tween = get_node_as<eng::Tween>("Tween")) {
        tween->interpolate_property(this, "modulate:a", 0.0, 1.0, FADE_TIME);
        tween->start();
    }
}

void RadialLines::_on_Timer_timeout() { _fade_out(); }

eng::Task RadialLines::_fade_out() {
    if (auto* tween = get_node_as<eng::Tween>("Tween")) {
        // With time_show under 0.5 the fade-in is still running here and must be dropped before
        // alpha is driven down.
        tween->remove_all();
        tween->interpolate_property(this, "modulate:a", eng::Value(), 0.0, FADE_TIME);
        tween->start();
    }
    co_await eng::wait(FADE_TIME);
    queue_free();
}

ENG_REGISTER_SCRIPT(RadialLines, "src/ui_elements/radial_lines");

} // namespace qv
