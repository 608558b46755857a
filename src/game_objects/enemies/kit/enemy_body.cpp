/*
 * Forwards state, facing and turning to the enemy's EnemyBase. When base() gives none, queries
 * answer neutrally (empty state, not dead, facing 1) and changes do nothing, so callers need no
 * null check.
 */
#include "src/game_objects/enemies/kit/enemy_body.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

void EnemyBody::bind_members(eng::ClassBinder<EnemyBody>& b) {
    b.property("velocity", &EnemyBody::velocity);
    b.property("gravity", &EnemyBody::gravity);
    b.property("speed", &EnemyBody::speed);
}

const std::string& EnemyBody::state() const {
    // The method returns a reference, so the empty answer must outlive the call; a local string
    // would dangle.
    static const std::string none;
    EnemyBase* b = base();
    return b ? b->state : none;
}

bool EnemyBody::in(const kit::StateSet& states) const {
    EnemyBase* b = base();
    return b && states.contains(b->state);
}

bool EnemyBody::is_dead() const {
    EnemyBase* b = base();
    return b && b->is_dead();
}

int64_t EnemyBody::facing() const {
    EnemyBase* b = base();
    return b ? b->facing : 1;
}

void EnemyBody::change_state(const std::string& new_state, bool forced) {
    if (EnemyBase* b = base()) b->change_state(new_state, forced);
}

void EnemyBody::turn(const std::string& opt, bool use_cooldown) {
    if (EnemyBase* b = base()) b->change_direction(opt, use_cooldown);
}

ENG_REGISTER_CLASS(EnemyBody);

} // namespace qv
