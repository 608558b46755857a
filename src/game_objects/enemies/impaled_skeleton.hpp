#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/first_step.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_enemy.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A skeleton run through with a stake: struck down, it lies a few seconds and stands up whole,
// again and again, until a blow it is weak to ends it. Only that last defeat counts.
class ImpaledSkeleton : public EnemyBody {
    ENG_CLASS(ImpaledSkeleton, EnemyBody)
public:
    ImpaledSkeleton();
    static void bind_members(eng::ClassBinder<ImpaledSkeleton>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    bool is_down() const { return _downed; }

    // Called by the animations.
    void snd_revive();
    void _on_dead_finished();
    void _on_HurtboxEnemy_downed();
    void _on_HurtboxEnemy_defeated_by_weakness();
    void _on_HurtboxEnemy_damaged();
    void _on_AreaDetectPlayerExited_area_exited(const eng::Value& area);
    void _on_TimerToRevive_timeout();
    void _on_EnemyBase_state_changed(const std::string& state);

private:
    void _face_player_on_floor();

    bool _revived = false;
    bool _can_revive = true;
    bool _downed = false; // from a down until "revive" ends
    kit::FirstStep _first_step;
    kit::Part<Area2DCast> _floor{"Sprite/DetectNoFloor"};
    kit::Part<eng::Timer> _revive_timer{"TimerToRevive"};
    kit::Part<HurtboxEnemy> _hurtbox{"HurtboxEnemy"};
    kit::Part<HitboxEnemy> _hitbox{"Sprite/HitboxEnemy"};
};

} // namespace qv
