/*
 * Sets the sideways speed from the body's state, then adds gravity and slides. Both steps work on
 * the body's own velocity, and the slide's result is stored back into it, so what a collision
 * takes away stays lost in the next frame.
 */
#include "src/game_objects/enemies/kit/ground_mover.hpp"

#include "engine/core/math_funcs.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv::kit {

void GroundMover::set_horizontal(EnemyBody& body) const {
    const std::string& state = body.state();
    for (const StateSpeed& s : speeds) {
        if (s.state != state) continue;
        // Returns without writing, so in the air the body keeps the x speed it already had.
        if (s.on_floor_only && !body.is_on_floor()) return;
        body.velocity.x = s.factor * double(body.speed) * double(body.facing());
        return;
    }
}

void GroundMover::fall_and_slide(EnemyBody& body, double delta) const {
    body.velocity.y += double(body.gravity) * delta;
    // A body on its way up (a leap) is not pulled back onto the floor it leaves.
    const bool rising = body.velocity.dot(up) > 0.0;
    body.velocity = snap > 0.0 && !rising ? body.move_and_slide_with_snap(body.velocity, up * -snap, up, true)
                                          : body.move_and_slide(body.velocity, up, true);
}

void lean_with_floor(const EnemyBody& body, eng::Node2D* sprite) {
    // A level floor's normal (0, -1) has the angle -PI/2, so adding PI/2 gives a rotation of 0.
    if (sprite && body.is_on_floor()) sprite->set_rotation(body.get_floor_normal().angle() + eng::PI / 2.0);
}

} // namespace qv::kit
