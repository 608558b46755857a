#pragma once

#include "engine/core/value.hpp"
#include "engine/physics/ray_cast2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv {

// A squat brawler that walks and stands on two timers of whole seconds, feeling ahead with rays,
// and dashes in with a punch whenever the heroine is close in front of it.
class Dzolok : public EnemyBody {
    ENG_CLASS(Dzolok, EnemyBody)
public:
    Dzolok();
    static void bind_members(eng::ClassBinder<Dzolok>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // Called by the "attack" animation.
    void _dash();
    void _stop_dash();
    void _whoosh_sfx();
    void _on_TimerWalkToIdle_timeout();
    void _on_TimerIdleToWalk_timeout();
    void _on_AreaDetectPlayerForPunch_object_entered(const eng::Value& obj);
    void _on_HurtboxEnemy_damaged();

private:
    bool _near_front() const;

    kit::Part<eng::RayCast2D> _floor_ray{"Sprite/RayCastFloorFront"};
    kit::Part<eng::RayCast2D> _sees{"Sprite/RayCastSeePlayer"};
    kit::Part<eng::RayCast2D> _near{"Sprite/RayCastNearPlayerFront"};
    kit::Part<eng::RayCast2D> _near_back{"Sprite/RayCastNearPlayerBack"};
    kit::Part<eng::Timer> _walk_timer{"TimerWalkToIdle"};
    kit::Part<eng::Timer> _idle_timer{"TimerIdleToWalk"};
};

} // namespace qv
