/*
 * Swings a body up and down in tweened legs, with the state of the swing kept in the caller's Bob
 * and not in the mover. start sets the beat, and the member calls leg for each further swing.
 */
#include "src/game_objects/enemies/kit/bob_mover.hpp"

#include "engine/scene/node2d.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"

namespace qv::kit {

void BobMover::start(eng::Node2D& body, Bob& bob, bool first_leg) const {
    if (eng::Timer* t = _timer.of(body)) {
        if (bob.period() > 0.0) t->set_wait_time(bob.period());
        t->start();
    }
    if (first_leg) leg(body, bob);
}

void BobMover::leg(eng::Node2D& body, Bob& bob) const {
    eng::Tween* tween = _tween.of(body);
    if (!tween || bob.period() <= 0.0) return;
    // With distance 12, speed 24 and y at 100, the first flip gives -1 and a leg to 88 in 0.5 s;
    // the next returns to 100.
    bob.dir_y = -bob.dir_y;
    bob.initial_position = body.get_position();
    const double y = body.get_position().y;
    // Drops an unfinished leg, which would otherwise pull at the same height as the new one.
    tween->remove(&body);
    tween->interpolate_property(&body, "position:y", y, y + bob.distance * double(bob.dir_y), bob.period(),
                                eng::Tween::TRANS_QUAD, eng::Tween::EASE_IN_OUT);
    tween->start();
}

void BobMover::freeze(eng::Node2D& body) const {
    if (eng::Timer* t = _timer.of(body)) t->set_paused(true);
    if (eng::Tween* tween = _tween.of(body)) tween->stop(&body);
}

void BobMover::resume(eng::Node2D& body) const {
    if (eng::Timer* t = _timer.of(body)) t->set_paused(false);
    if (eng::Tween* tween = _tween.of(body)) tween->resume(&body);
}

void BobMover::stop(eng::Node2D& body) const {
    if (eng::Timer* t = _timer.of(body)) t->stop();
    if (eng::Tween* tween = _tween.of(body)) tween->remove(&body);
}

} // namespace qv::kit
