#pragma once

#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv {

// The slow ahuizotes that bring others into the fight: they amble about on a patrol timer,
// walking and standing by turns, and turn back at walls. Members add what they bring.
class AhuizotePatroller : public EnemyBody {
    ENG_CLASS(AhuizotePatroller, EnemyBody)
public:
    static void bind_members(eng::ClassBinder<AhuizotePatroller>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void _on_TimerPatrol_timeout();
    void _on_HurtboxEnemy_damaged();

protected:
    // The standing time after a walk, drawn in [min_s, max_s).
    struct Pause {
        double min_s, max_s;
    };
    AhuizotePatroller(Pause pause);

    eng::Timer* patrol_timer() const { return _patrol.of(*this); }
    // Starts the patrol timer with the period of the state it is in.
    void restart_patrol();

private:
    Pause _pause;
    kit::Part<eng::Timer> _patrol{"TimerPatrol"};
};

} // namespace qv
