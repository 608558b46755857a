#pragma once

#include "engine/core/value.hpp"
#include "src/game_objects/enemies/kit/bob_mover.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv {

// The flyers that float up and down on a fixed beat (balor, bat, the eye): the bob's numbers as
// fields, the bob started at ready, one leg per run-out of TimerMove. Members say what else a
// run-out does and how they move sideways.
class BobbingFlyer : public EnemyBody {
    ENG_CLASS(BobbingFlyer, EnemyBody)
public:
    int64_t dir_x = 0; // -1, 0 or 1

    static void bind_members(eng::ClassBinder<BobbingFlyer>& b);

    double get_distance() const { return _bob.distance; }
    void set_distance(double v) { _bob.distance = v; }
    int64_t get_dir_y() const { return _bob.dir_y; }
    eng::Vector2 get_initial_position() const { return _bob.initial_position; }

    virtual void _on_TimerMove_timeout();
    virtual void _on_HurtboxEnemy_defeated();

protected:
    BobbingFlyer(double distance_px, int64_t speed_px_s);

    // The period from the numbers and the timer started; with `move` the first leg at once.
    void _start_bob(bool move = true);
    void _next_leg() { _mover.leg(*this, _bob); }
    const kit::BobMover& _bobbing() const { return _mover; }

private:
    kit::Bob _bob;
    kit::BobMover _mover;
};

} // namespace qv
