#pragma once

#include "engine/core/value.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// Rises from the ground (unless told not to) and shambles along its floor, turning back at
// walls and ledges, and toward the heroine when she hits it, comes into view or comes near.
class Zombie : public EnemyBody {
    ENG_CLASS(Zombie, EnemyBody)
public:
    bool revive_anim = true;

    Zombie();
    static void bind_members(eng::ClassBinder<Zombie>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void _on_DetectNoFloor_object_exited(const eng::Value& obj);
    void _on_HurtboxEnemy_damaged();
    void _on_VisibilityEnabler2D_screen_entered();
    void _on_Area2DDetectPlayer_area_entered(const eng::Value& area);

protected:
    Zombie(int64_t speed_px_s, bool revive);

private:
    kit::Part<Area2DCast> _floor{"DetectNoFloor"};
};

} // namespace qv
