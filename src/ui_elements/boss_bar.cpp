/*
 * Drives a boss's health display through two ranges and a delay timer. start_bar fills both
 * ranges; set_value moves only the front one and restarts the timer, whose timeout lets the
 * trailing one slide to the front value. The work is done in static helpers that take the nodes as
 * arguments, which lets the double bar use them too.
 */
#include "src/ui_elements/boss_bar.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/range.hpp"

namespace qv {

namespace {
constexpr double TRAIL_TIME = 3.0; // s of the trailing bar's slide
constexpr double HIDE_SPEED = 2.0;
} // namespace

void BossBar::bind_members(eng::ClassBinder<BossBar>& b) {
    // The default given here repeats the one in the class declaration, so the two have to be
    // changed together.
    b.method("start_bar", &BossBar::start_bar, {eng::Value(100)});
    b.method("set_value", &BossBar::set_value);
    b.method("hide_bar", &BossBar::hide_bar);
    b.method("_on_TimerDelayTween_timeout", &BossBar::_on_TimerDelayTween_timeout);
}

void BossBar::_ready() {
    if (auto* timer = get_node_as<eng::Timer>("TimerDelayTween")) timer->connect("timeout", this, "_on_TimerDelayTween_timeout");
}

void BossBar::fill(eng::Node* bar, int64_t max_value) {
    if (!bar) return;
    for (const char* name : {"BarDamage", "BarProgress"})
        if (auto* range = bar->get_node_as<eng::Range>(name)) {
            // The maximum goes first: filling to 500 on a range still limited to 100 would set a
            // value above its maximum.
            range->set_max(double(max_value));
            range->set_value(double(max_value));
        }
}

void BossBar::slide_trail(eng::Tween* tween, eng::Node* bar) {
    auto* damage = bar ? bar->get_node_as<eng::Range>("BarDamage") : nullptr;
    auto* progress = bar ? bar->get_node_as<eng::Range>("BarProgress") : nullptr;
    if (!tween || !damage || !progress) return;
    // An older slide on the same value would pull against the new one, so it is removed before the
    // current position is read as the start.
    tween->stop_all();
    tween->remove_all();
    // After hits to 80 and then 65 within one delay, a full bar of 100 slides once, from 100 to
    // 65.
    tween->interpolate_property(damage, "value", damage->get_value(), progress->get_value(), TRAIL_TIME,
                                eng::Tween::TRANS_CUBIC, eng::Tween::EASE_OUT);
    tween->start();
}

void BossBar::play_show(eng::Node* widget, bool backwards) {
    auto* anim = widget ? widget->get_node_as<eng::AnimationPlayer>("AnimationPlayer") : nullptr;
    if (!anim || !anim->has_animation("show")) return;
    // The speed stays on the player, so it is set for both directions; otherwise a show after a
    // hide would run at double speed.
    anim->set_speed_scale(backwards ? HIDE_SPEED : 1.0);
    if (backwards) anim->play_backwards("show");
    else anim->play("show");
}

void BossBar::start_bar(int64_t max_value) {
    play_show(this, false);
    fill(this, max_value);
}

void BossBar::set_value(int64_t val) {
    if (auto* progress = get_node_as<eng::Range>("BarProgress")) progress->set_value(double(val));
    // Each hit starts the delay again, which holds the trail back until the hits pause.
    if (auto* timer = get_node_as<eng::Timer>("TimerDelayTween")) timer->start();
}

void BossBar::hide_bar() { play_show(this, true); }

void BossBar::_on_TimerDelayTween_timeout() { slide_trail(get_node_as<eng::Tween>("Tween"), this); }

ENG_REGISTER_SCRIPT(BossBar, "src/ui_elements/boss_bar");

} // namespace qv
