/*
 * Runs the worm's cycle of states: inactive, appear, show, hide and inactive again. One timer
 * counts the time hidden and another the time out; each timeout changes the state, then hands over
 * to a coroutine that waits for the animation to end before the other timer starts. The screen
 * test only decides whether sounds play, so the cycle runs on unseen.
 */
#include "src/game_objects/enemies/giant_worm_l.hpp"

#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

// Every sprite of the chain, which takes the head's material.
constexpr const char* HEAD = "Worm/_Head";
constexpr const char* SEGMENT_SPRITES[] = {"Worm/_Body2/GiantWorm", "Worm/_Body3/GiantWorm", "Worm/_Body4/GiantWorm",
                                           "Worm/_Body5/GiantWorm", "Worm/_Head/_GiantWormParts6",
                                           "Worm/_Head/GiantWorm"};

} // namespace

void GiantWormL::bind_members(eng::ClassBinder<GiantWormL>& b) {
    b.property("time_to_start", &GiantWormL::time_to_start);
    b.property("time_active", &GiantWormL::time_active);
    b.method("_on_Timer_timeout", &GiantWormL::_on_Timer_timeout);
    b.method("_on_appear_anim_end", &GiantWormL::_on_appear_anim_end);
    b.method("_on_start_show", &GiantWormL::_on_start_show);
    b.method("_on_TimerActive_timeout", &GiantWormL::_on_TimerActive_timeout);
    b.method("_on_HurtboxEnemy_defeated", &GiantWormL::_on_HurtboxEnemy_defeated);
}

void GiantWormL::_ready() {
    // Started before the sprites are looked up, so a missing head costs the shared material but
    // not the cycle.
    if (eng::Timer* timer = _timer.of(*this)) timer->start(time_to_start);
    if (EnemyBase* b = base()) b->change_state("inactive");
    auto* head = get_node_as<eng::CanvasItem>(HEAD);
    if (!head) {
        eng::log_error(eng::cat(get_filename(), ": ", HEAD, " is missing: the worm keeps its sprites' own look"));
        return;
    }
    for (const char* path : SEGMENT_SPRITES) {
        // A missing segment is logged and skipped, and the rest still get the material.
        if (auto* sprite = get_node_as<eng::CanvasItem>(path)) sprite->set_material(head->get_material());
        else eng::log_error(eng::cat(get_filename(), ": ", path, " is missing"));
    }
}

// A worm with no base counts as dead, which is why the handlers use base() unchecked once this has
// returned false.
bool GiantWormL::_is_dead() const {
    EnemyBase* b = base();
    return !b || b->is_dead();
}

void GiantWormL::_on_Timer_timeout() {
    if (_is_dead()) return;
    kit::play_on_screen(_notifier.of(*this), "worm_rumble");
    // The state changes first so that the wait is for the emergence: the coroutine takes the next
    // animation_finished, whichever animation sends it.
    base()->change_state("appear");
    _after_next_animation(true);
}

void GiantWormL::_on_appear_anim_end() {
    if (!_is_dead()) base()->change_state("show");
}

void GiantWormL::_on_start_show() {
    if (_is_dead() || !kit::on_screen(_notifier.of(*this))) return;
    kit::play_sound("impact_wall");
    kit::play_sound("impact_mineral");
}

void GiantWormL::_on_TimerActive_timeout() {
    if (_is_dead()) return;
    kit::play_on_screen(_notifier.of(*this), "impact_mineral3");
    base()->change_state("hide");
    _after_next_animation(false);
}

// The cycle goes on when the animation under way reports its end: out for `time_active` after
// the emergence, hidden for `time_to_start` after the withdrawal.
eng::Task GiantWormL::_after_next_animation(bool emerging) {
    eng::AnimationPlayer* anim = _anim.of(*this);
    if (!anim) co_return;
    co_await eng::wait_signal(anim, "animation_finished");
    // The worm may have died during the wait, and going on would restart a timer that the defeat
    // had stopped.
    if (_is_dead()) co_return;
    if (emerging) {
        if (eng::Timer* active = _active.of(*this)) active->start(time_active);
        co_return;
    }
    base()->change_state("inactive");
    if (eng::Timer* timer = _timer.of(*this)) timer->start(time_to_start);
}

// Which timer is counting depends on the phase, so both are stopped.
void GiantWormL::_on_HurtboxEnemy_defeated() {
    if (eng::Timer* timer = _timer.of(*this)) timer->stop();
    if (eng::Timer* active = _active.of(*this)) active->stop();
}

ENG_REGISTER_SCRIPT(GiantWormL, "src/game_objects/enemies/giant_worm_l");

} // namespace qv
