#pragma once

#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv {

// A water creature that waits at its point in the water, leaps up out of it, spits a fireball at
// the heroine near the top of the leap and drops back in with a splash.
class Amphibean : public EnemyBody {
    ENG_CLASS(Amphibean, EnemyBody)
public:
    eng::Vector2 _original_position; // its resting point, where it entered the room

    Amphibean();
    static void bind_members(eng::ClassBinder<Amphibean>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // Called by the "jump" animation at the take-off.
    void jump();
    // Called by "atk" of AnimAtk.
    void spawn_atk();
    void _on_Timer_timeout();
    void _on_TimerAtk_timeout();
    void _on_HurtboxEnemy_defeated();

private:
    bool _on_screen() const;
    void _splash();

    kit::Part<eng::Timer> _timer{"Timer"};
    kit::Part<eng::Timer> _jump_cooldown{"Jumpcooldown"};
    kit::Part<eng::Timer> _atk_timer{"TimerAtk"};
    kit::Part<eng::AnimationPlayer> _anim_atk{"AnimAtk"};
    kit::Part<eng::VisibilityNotifier2D> _notifier{"VisibilityNotifier2D"};
    kit::Part<eng::Node2D> _flare{"Amphibean/Flare"};
    eng::Ref<eng::PackedScene> _fireball, _splash_scene;
};

} // namespace qv
