/*
 * Decides when an enemy may turn: wall and ledge turns supply a cause to turn_back_if, which
 * checks state and floor, while the facing helpers act on the base directly.
 */
#include "src/game_objects/enemies/kit/turns.hpp"

#include "engine/core/random.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/part.hpp"

namespace qv::kit {

bool turn_back_if(EnemyBody& body, const TurnRule& rule, bool cause) {
    if (!cause || !body.in(rule.states) || (rule.on_floor && !body.is_on_floor())) return false;
    body.turn("inverse");
    return true;
}

bool wall_turn(EnemyBody& body, const TurnRule& rule) { return turn_back_if(body, rule, body.is_on_wall()); }

bool ledge_turn(EnemyBody& body, const eng::Node* floor_sensor, const TurnRule& rule) {
    // The null test comes first, since a missing sensor would otherwise pass for a lost floor.
    return floor_sensor && turn_back_if(body, rule, !colliding(floor_sensor));
}

bool face_player(EnemyBase* base, const StateSet& states, const char* opt) {
    if (!base || !states.contains(base->state)) return false;
    base->change_direction(opt);
    return true;
}

void random_facing(EnemyBase* base) {
    if (base) base->change_direction(eng::global_random().bounded(2) == 0 ? "1" : "-1");
}

} // namespace qv::kit
