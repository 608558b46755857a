#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_enemy.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A girl riding a skeleton boat who keeps her distance from the heroine, backing away while
// she faces her. She carries another enemy on the boat; while it lives, hits barely touch her.
class Marchanta : public EnemyBody {
    ENG_CLASS(Marchanta, EnemyBody)
public:
    // Her defence while she carries: any hit does no more than the least a hit does.
    static constexpr int64_t CARRYING_DEFENSE = 9999999999;

    Marchanta();
    static void bind_members(eng::ClassBinder<Marchanta>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    bool is_carrying() const { return _carrying; }
    void _on_VisibilityNotifier2D_screen_entered();
    void _on_AreaDetectPlayerFront_object_entered(const eng::Value& obj);
    void _on_AreaDetectPlayerFront_object_exited(const eng::Value& obj);
    void _on_AreaDetectPlayerBack_object_entered(const eng::Value& obj);
    void _on_HurtboxEnemy_damaged();
    void _on_carried_enemy_defeated(const eng::Value& enemy);

private:
    // True when the turn cool-down let this reaction through (and started again).
    bool _cool_down_passed();
    HurtboxEnemy* _hurtbox() const;

    int64_t _noted_def = 0;
    bool _noted_reset = true;
    bool _carrying = false;
    kit::Part<eng::Sprite> _girl{"Sprite"};
    kit::Part<eng::Node2D> _boat{"Boat"};
    kit::Part<Area2DCast> _front{"Sprite/AreaDetectPlayerFront"};
    kit::Part<Area2DCast> _back{"Sprite/AreaDetectPlayerBack"};
    kit::Part<eng::Timer> _cool_down{"TimerDirCoolDown"};
    kit::Part<eng::Node> _put_here{"PutEnemyHere"};
};

} // namespace qv
