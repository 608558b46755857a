/*
 * Decides whether an enemy may attack now, and carries out the common start: stop, face the
 * player, change state. Small helpers rewind animations and switch hit shapes.
 */
#include "src/game_objects/enemies/kit/attack_gates.hpp"

#include "engine/physics/collision_shape2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/enemy_base.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv::kit {

bool AttackGate::pass(const EnemyBase* base, bool on_screen, eng::Timer* cool_down_timer) const {
    if (!base || base->is_dead() || !from.contains(base->state)) return false;
    if (needs_screen && !on_screen) return false;
    if (cool_down > 0.0 && cool_down_timer) {
        // The cool-down is tested last, so a refusal for state or screen does not use it up. With
        // cool_down 2.0, one pass starts the timer and later calls fail until it has stopped.
        if (!cool_down_timer->is_stopped()) return false;
        cool_down_timer->start(cool_down);
    }
    return true;
}

void start_attack(EnemyBody& body, const char* state, bool stop) {
    if (stop) body.velocity.x = 0.0;
    body.turn("to_player");
    body.change_state(state);
}

void rewind_animation(EnemyBase* base) {
    if (auto* anim = base ? dynamic_cast<eng::AnimationPlayer*>(base->get_anim_player()) : nullptr) anim->stop(true);
}

void switch_shape(eng::CollisionShape2D* shape, bool on) {
    if (shape) shape->set_deferred("disabled", !on);
}

} // namespace qv::kit
