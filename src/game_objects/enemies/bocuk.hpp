#pragma once

#include "engine/scene/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "src/game_objects/enemies/chasing_caster.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A frost witch that creeps after the heroine and, whenever she comes in front of it, fires ice
// at her, again and again while she stays there; defeated, it sinks as it fades.
class Bocuk : public ChasingCaster {
    ENG_CLASS(Bocuk, ChasingCaster)
public:
    Bocuk();
    static void bind_members(eng::ClassBinder<Bocuk>& b);
    void _ready() override;

    eng::Vector2 get_target() const { return _target; }

    // Called by the attack animations.
    void _set_target();
    void spawn_frigus_horizontal(bool auto_target = true, double angle = 0.0);

    void _on_TimerStartActive_timeout();
    void _on_TimerRepeatAtk_timeout();
    void _on_AreaDetectPlayer_object_entered(const eng::Value& obj);
    void _on_EnemyBase_enemy_defeated(const eng::Value& enemy);
    void _on_Sprite_frame_changed();

private:
    void _attack_if_seen();

    eng::Vector2 _target;
    eng::Ref<eng::PackedScene> _frigus;
    kit::Part<Area2DCast> _sensor{"AreaDetectPlayer"};
    kit::Part<eng::AnimationPlayer> _outline_anim{"AnimationPlayer2"};
    kit::Part<eng::Sprite> _sprite{"Sprite"};
    kit::Part<eng::Sprite> _outline{"Sprite/SpriteOutline"};
    kit::Part<eng::Node2D> _shot_at{"Sprite/Position2DZ"};
    kit::Part<eng::Node2D> _shot_line{"Sprite/Position2DZ2"};
};

} // namespace qv
