/*
 * Flips an enemy between two states when a timer runs out, then draws the timer's next period.
 */
#include "src/game_objects/enemies/kit/patrol.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/enemy_base.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv::kit {

void RandomPatrol::change(EnemyBase* base, eng::Timer* timer, bool sees_player) const {
    if (base) {
        // Both flags are read before anything changes, so one call flips the state once, and the
        // facing is set before the new state begins.
        const bool to_idle = base->state == walk;
        const bool to_walk = base->state == idle;
        if (to_idle || to_walk) {
            const bool face = face_at == FaceAt::BOTH || (to_idle ? face_at == FaceAt::INTO_IDLE : face_at == FaceAt::INTO_WALK);
            if (face && sees_player) base->change_direction("to_player");
            else if (face) random_facing(base);
            base->change_state(to_idle ? idle : walk);
        }
    }
    // Outside the null check, so the timer keeps going without a component too.
    restart(timer);
}

void RandomPatrol::restart(eng::Timer* timer) const {
    if (timer) timer->start(eng::global_random().randf_range(min_s, max_s));
}

} // namespace qv::kit
