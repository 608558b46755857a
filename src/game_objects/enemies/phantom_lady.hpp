#pragma once

#include "engine/core/string_name.hpp"
#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/drift.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// A floating lady in mourning that drifts near the heroine, quickens when she comes close, backs
// off when struck, and now and then casts a homing ball from its magic circle. The orbs around
// it can be broken. Placed `only_idle`, it is a still figure of a room.
class PhantomLady : public EnemyBody {
    ENG_CLASS(PhantomLady, EnemyBody)
public:
    bool only_idle = false;

    PhantomLady();
    static void bind_members(eng::ClassBinder<PhantomLady>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    bool is_flying() const { return _is_flying; }
    bool is_chasing() const { return _is_chasing; }
    bool is_pushing() const { return _pushing; }
    eng::Vector2 get_target_position() const { return _drift.direction(); }

    void chase(bool chaseplayer = true);
    // Called by the "attack" animation.
    void spawn_ball(double ball_speed = 300.0);
    void snd(const std::string& val);

    void _on_TimerUpdateChasePos_timeout();
    void _on_TimerAttack_timeout();
    void _on_HurtboxEnemy_damaged();
    void _on_EnemyBase_enemy_defeated(const eng::Value& enemy);
    void _on_AreaPlayerDetect_object_entered(const eng::Value& obj);
    void _on_AreaPlayerDetect_object_exited(const eng::Value& obj);
    void _on_VisibilityNotifierCameraArea_screen_entered();
    void _on_HurtboxEnemySimple_defeated(const std::string& orb);

private:
    eng::Task _start_flying();
    eng::Task _end_back_off(eng::Timer* push);
    eng::Task _end_attack(eng::AnimationPlayer* anim);

    kit::Drift _drift;
    bool _is_flying = false;
    bool _is_chasing = false;
    bool _pushing = false;
    eng::Ref<eng::PackedScene> _ball;
    kit::Part<eng::AnimationPlayer> _anim{"AnimationPlayer"};
    kit::Part<eng::Timer> _push_timer{"TimerPush"};
    kit::Part<eng::Timer> _attack_timer{"TimerAttack"};
    kit::Part<GhostTrail> _trail{"GhostTrail"};
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::Node2D> _circle{"Sprite/MagicCircle"};
    kit::Part<eng::Node> _balls{"Balls"};
};

} // namespace qv
