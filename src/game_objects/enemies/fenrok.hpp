#pragma once

#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// A wolf that crouches, then bolts at the heroine once she is in view and in front of it: a
// moment's wind-up with an after-image, then a run that leaps gaps, slows on ramps and in the
// air, and turns back for her when it overshoots out of view.
class Fenrok : public EnemyBody {
    ENG_CLASS(Fenrok, EnemyBody)
public:
    Fenrok();
    static void bind_members(eng::ClassBinder<Fenrok>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    bool is_running() const { return _running; }
    // The wind-up, then the run; nothing while it runs or winds up already.
    void start_run();
    // Called by the "jump" animation.
    void jump();
    void _on_VisibilityNotifierCameraArea_screen_entered();
    void _on_VisibilityNotifierCameraArea_screen_exited();
    void _on_AreaDetectPlayer_object_entered(const eng::Value& obj);
    void _on_DetectNoFloor_object_entered(const eng::Value& obj);
    void _on_DetectNoFloor_object_exited(const eng::Value& obj);
    void _on_HurtboxEnemy_defeated();

private:
    eng::Task _run_after_wind_up(eng::Timer* timer);

    bool _running = false;
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<Area2DCast> _sees_player{"Sprite/AreaDetectPlayer"};
    kit::Part<Area2DCast> _floor{"Sprite/DetectNoFloor"};
    kit::Part<Area2DCast> _ramp{"Sprite/DetectRampFront"};
    kit::Part<eng::Timer> _wind_up{"TimerStartRun"};
    kit::Part<eng::Timer> _after_jump{"TimerAfterJump"};
    kit::Part<GhostTrail> _trail{"GhostTrail"};
};

} // namespace qv
