/*
 * Moves a swimmer in strokes: `stroke` gives it an upward speed that gravity then works against.
 * While it rises, `step` drives it along its facing; after that the sideways speed fades, with an
 * `ease` of 0.1 from 50 to 45 to 40.5.
 */
#include "src/game_objects/enemies/kit/swim_mover.hpp"

#include "engine/core/math_funcs.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv::kit {

void StrokeSwim::step(EnemyBody& body, double delta) const {
    if (body.state() == swim) {
        if (body.velocity.y < 0.0) body.velocity.x = double(body.speed) * double(body.facing());
        else body.velocity.x = eng::lerp(body.velocity.x, 0.0, ease);
    }
    swim_and_slide(body, delta);
}

void StrokeSwim::stroke(EnemyBody& body) const {
    body.turn("to_player");
    EnemyBase* base = body.base();
    body.velocity.y = -(base && base->is_player_up() ? stroke_up : stroke_level);
}

bool swim_and_slide(EnemyBody& body, double delta) {
    // Cleared before gravity is added, so a dead body moves at one frame's gravity and does not
    // gather speed.
    if (body.is_dead()) body.velocity = eng::Vector2();
    body.velocity.y += double(body.gravity) * delta;
    body.velocity = body.move_and_slide(body.velocity, eng::Vector2(0, -1), true);
    return body.is_on_wall() || body.is_on_floor() || body.is_on_ceiling();
}

} // namespace qv::kit
