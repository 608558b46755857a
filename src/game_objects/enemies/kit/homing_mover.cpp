/*
 * Turns a target point into a velocity toward it. As y grows downward, subtracting `above` raises
 * the aim: a target at y 200 with 30 aims at y 170.
 */
#include "src/game_objects/enemies/kit/homing_mover.hpp"

#include "engine/scene/node2d.hpp"
#include "src/game_objects/enemies/enemy_base.hpp"

namespace qv::kit {

eng::Vector2 HomingMover::toward(const eng::Node2D& body, eng::Vector2 target) const {
    return body.get_global_position().direction_to(target - eng::Vector2(0.0, above)) * speed;
}

eng::Vector2 HomingMover::toward_player(const eng::Node2D& body, const EnemyBase* base) const {
    if (!base) return eng::Vector2();
    return toward(body, base->get_player_position());
}

} // namespace qv::kit
