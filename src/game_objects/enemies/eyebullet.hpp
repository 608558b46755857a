#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "src/game_objects/enemies/bobbing_flyer.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A floating eye, bobbing or fixed, that shoots along its line of sight shot after shot while
// the heroine stays in it. The shots run on their own animation player, so its state stays idle.
class Eyebullet : public BobbingFlyer {
    ENG_CLASS(Eyebullet, BobbingFlyer)
public:
    bool move = true;

    Eyebullet();
    static void bind_members(eng::ClassBinder<Eyebullet>& b);
    void _ready() override;

    // The "shoot" animation's calls.
    void _spawn_shoot();
    void _on_after_shoot();

    void _on_TimerMove_timeout() override;
    void _on_AreaSeePlayer_object_entered(const eng::Value& obj);

private:
    void _start_shot();

    eng::Ref<eng::PackedScene> _bullet;
    kit::Part<eng::AnimationPlayer> _shots{"AnimShoot"};
    kit::Part<Area2DCast> _sight{"Eyebulet/AreaSeePlayer"};
    kit::Part<eng::Node2D> _muzzle{"Eyebulet/PositionShoot"};
    kit::Part<eng::Node2D> _aim{"Eyebulet/PositionTarget"};
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
};

} // namespace qv
