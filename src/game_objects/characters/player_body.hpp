#pragma once

#include <cstdint>

#include "engine/core/color.hpp"
#include "engine/core/vector2.hpp"

namespace eng {
class CPUParticles2D;
class KinematicBody2D;
class Node2D;
} // namespace eng

namespace qv {

// What both playable characters, the heroine and the child, do alike: the pad rumbles, the push
// of a blow, the nudge round a ceiling's corner and the rise of a death. Each controller keeps its
// own states; only these steps are shared, so the two bodies cannot drift apart in feel.
class PlayerBody {
public:
    // A rumble of pad 0: weak and strong motor, seconds.
    struct Rumble {
        double weak, strong, secs;
    };
    // An after-image trail: seconds (0: until stopped) and the time between two ghosts.
    struct Trail {
        double secs, every;
    };
    // A blow of one knock-back intensity: camera trauma (the heroine's only), rumble, the trail
    // (none when no ghost comes), the push in px/s (against gravity, and along the side it throws
    // her to) and the crouch on landing in seconds (0: none, only the no-input time ends).
    struct Knock {
        double shake;
        Rumble rumble;
        Trail trail;
        double rise, push, landing_crouch;
    };
    static constexpr int64_t KNOCK_COUNT = 4;

    // Intensity 0 (the strongest) to 3; anything else reads as the light 1.
    static const Knock& knock(int64_t intensity);
    static bool is_knock(int64_t intensity) { return intensity >= 0 && intensity < KNOCK_COUNT; }
    static void rumble(const Rumble& r);

    // While rising into a ceiling's corner, shifts the body sideways (by `step`, up to `amount`
    // px, left before right) to the first spot that frees the rise; a horizontal speed against
    // the shift is dropped. Whether it moved her.
    static bool correct_corner(eng::KinematicBody2D& body, eng::Vector2& velocity, double amount, double step,
                               double delta);

    // The death pose: the blood pours for a long while and the body drifts up, tinted.
    static void rise_dead(eng::Node2D& body, eng::CPUParticles2D* blood, eng::Color tint);
};

} // namespace qv
