#pragma once

namespace eng {
class Timer;
}

namespace qv {
class EnemyBase;
}

namespace qv::kit {

// Random patrol: each run-out of the patrol timer changes `walk` to `idle` and back. On the way
// into the state that `face_at` names, the facing is set to "1" or "-1" at random, or toward the
// player when the enemy's sensors see her. The timer then restarts with a period drawn
// uniformly in [min_s, max_s). Other states are left alone; the timer still restarts.
struct RandomPatrol {
    enum class FaceAt { INTO_IDLE, INTO_WALK, BOTH };

    double min_s = 1.0; // s
    double max_s = 2.0; // s
    const char* walk = "walk";
    const char* idle = "idle";
    FaceAt face_at = FaceAt::INTO_IDLE;

    void change(EnemyBase* base, eng::Timer* timer, bool sees_player) const;
    void restart(eng::Timer* timer) const;
};

} // namespace qv::kit
