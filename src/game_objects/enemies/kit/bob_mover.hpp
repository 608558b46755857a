#pragma once

#include "engine/core/vector2.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "src/game_objects/enemies/kit/part.hpp"

namespace eng {
class Node2D;
} // namespace eng

namespace qv::kit {

// One bob's numbers and where the last leg began.
struct Bob {
    double distance = 0.0; // px, the height of one leg
    double speed = 0.0;    // px/s; a leg lasts distance / speed
    int64_t dir_y = 1;     // the last leg's direction; flipped before each leg
    eng::Vector2 initial_position;

    double period() const { return speed > 0.0 ? distance / speed : 0.0; }
};

// The bob of a hovering flyer: the body's height swings by `distance` on the scene's tween, one
// leg per run-out of its repeating timer. The first leg goes up. It moves the position itself, so
// the member's slide carries only the horizontal part.
class BobMover {
public:
    explicit BobMover(const char* tween_path = "Tween", const char* timer_path = "TimerMove")
        : _tween(tween_path), _timer(timer_path) {}

    // The timer's period from the numbers, the timer started, and with `first_leg` the first leg
    // at once (without, the beat runs for a flyer that stays put).
    void start(eng::Node2D& body, Bob& bob, bool first_leg = true) const;
    // The next leg, from where the body stands.
    void leg(eng::Node2D& body, Bob& bob) const;
    // Held where it is, timer and tween, and taken up again where it stopped.
    void freeze(eng::Node2D& body) const;
    void resume(eng::Node2D& body) const;
    // For good: the timer stopped, the leg under way dropped.
    void stop(eng::Node2D& body) const;

    eng::Timer* timer(const eng::Node& body) const { return _timer.of(body); }
    eng::Tween* tween(const eng::Node& body) const { return _tween.of(body); }

private:
    Part<eng::Tween> _tween;
    Part<eng::Timer> _timer;
};

} // namespace qv::kit
