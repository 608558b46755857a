#pragma once

#include <string>

#include "engine/core/ref_counted.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/stationary_body.hpp"

namespace qv {

// A caster that draws its next move every few seconds, fireballs most often, a wall of fire or
// a leap through space onto the heroine, and that slips away the same way when hit three times
// while at rest.
class Vyrlith : public StationaryBody {
    ENG_CLASS(Vyrlith, StationaryBody)
public:
    int64_t _hits_received = 0;

    Vyrlith() = default;
    static void bind_members(eng::ClassBinder<Vyrlith>& b);
    void _ready() override;

    void next_move();
    // The animations' calls. A non-zero `angle_variation` is the shot's angle in degrees.
    void spawn_fireball(double angle_variation = 0.0);
    void _snd_teleportstart();
    void _teleport();
    void _on_teleport_end();

    void _on_TimerNextMove_timeout() { next_move(); }
    void _on_TimerCheckFreezeState_timeout();
    void _on_HurtboxEnemy_damaged();

private:
    eng::Ref<eng::PackedScene> _fireball;
    kit::Part<eng::Node> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::Node2D> _marker{"Vyrlith/PosFireball"};
    kit::Part<eng::Timer> _timer{"TimerNextMove"};
};

} // namespace qv
