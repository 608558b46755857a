#pragma once

#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/state_set.hpp"

namespace qv::kit {

// Gravity fall that leaves gravity out in the gliding states: a glide runs level at the vertical
// speed it began with (none, from the floor), over gaps too; gravity takes it again as soon as
// the state leaves them.
struct GlideMover {
    GroundMover ground;
    StateSet gliding;

    void step(EnemyBody& body, double delta) const {
        ground.set_horizontal(body);
        // A fall of no time: the slide alone.
        ground.fall_and_slide(body, body.in(gliding) ? 0.0 : delta);
    }
};

} // namespace qv::kit
