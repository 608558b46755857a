#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// An octopus fixed to a floor, wall or ceiling that fires a beam along its line of sight while
// the heroine stays in it. Only one standing upright turns to follow her.
class OctoLaser : public EnemyBody {
    ENG_CLASS(OctoLaser, EnemyBody)
public:
    OctoLaser() = default;
    static void bind_members(eng::ClassBinder<OctoLaser>& b);
    void _ready() override;

    bool is_upright() const { return get_rotation() == 0.0; }
    // The "laser" animation's calls.
    void _snd_laserstart();
    void _snd_laserstarted();
    void _on_laserend();

    void _on_AreaSeePlayer_object_entered(const eng::Value& obj);
    void _on_TimerStartShoot_timeout();
    void _on_TimerAutoFacing_timeout() { _face_player(); }
    void _on_VisibilityNotifier2D_screen_entered() { _face_player_while_idle(); }
    void _on_Area2DDetectPlayer_area_entered(const eng::Value&) { _face_player_while_idle(); }
    void _on_HurtboxEnemy_damaged() { _face_player_while_idle(); }
    void _on_HurtboxEnemy_defeated();

private:
    void _face_player();
    void _face_player_while_idle();

    kit::Part<Area2DCast> _sight{"Octolaser/AreaSeePlayer"};
    kit::Part<eng::Timer> _start_shoot{"TimerStartShoot"};
};

} // namespace qv
