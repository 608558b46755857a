#pragma once

#include "engine/core/vector2.hpp"

namespace eng {
class Node2D;
class Timer;
} // namespace eng

namespace qv {
class EnemyBody;
}

namespace qv::kit {

// Death stop, on the hurt box's `defeated` or the component's `enemy_defeated`: the enemy stops
// its horizontal motion, its own timers, tweens and sounds, and stops (or starts) its after-image
// trail. Gravity still applies and "dead" plays.
struct DeathStop {
    enum class Trail { KEEP, STOP, START };

    bool stop_timers = true;
    Trail trail = Trail::STOP;

    void apply(EnemyBody& body) const;
};

// Hit push of a flyer: a player's attack area entering its hurt box pushes it along the unit
// direction away from that area at `speed`, plus a vertical jitter drawn uniformly in
// ±`jitter`, for `time` on its timer (TimerPush); `end` then stills it.
struct HitPush {
    double speed = 100.0; // px/s
    double jitter = 30.0; // px/s
    double time = 0.5;    // s

    void push(EnemyBody& body, const eng::Node2D* from, eng::Timer* timer) const;
    // The same along `direction` (of any length) instead of away from an area.
    void push_along(EnemyBody& body, eng::Vector2 direction, eng::Timer* timer) const;
    void end(EnemyBody& body) const;
};

// The two knock-backs the flyers take: the common one, and the hard one of the lunging casters.
inline constexpr HitPush PUSH_100{100.0, 30.0, 0.5};
inline constexpr HitPush PUSH_200{200.0, 30.0, 0.5};

} // namespace qv::kit
