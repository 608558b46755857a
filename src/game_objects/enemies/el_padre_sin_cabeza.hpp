#pragma once

#include "engine/core/node_path.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/limits.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A headless priest that glides to and fro at one height between two markers of its room and,
// every few seconds while the heroine can see it, stops, crosses itself and calls up a flying
// skull. Without both markers it hovers where it stands.
class ElPadreSinCabeza : public EnemyBody {
    ENG_CLASS(ElPadreSinCabeza, EnemyBody)
public:
    eng::NodePath limit_l_position;
    eng::NodePath limit_r_position;

    ElPadreSinCabeza();
    static void bind_members(eng::ClassBinder<ElPadreSinCabeza>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    bool can_patrol() const { return _can_patrol; }
    eng::Vector2 get_limit_l() const { return _limits.left; }
    eng::Vector2 get_limit_r() const { return _limits.right; }

    // Called by the "atk_a" animation.
    void spawn_skull_a();

    void _on_TimerMakeAtk_timeout();
    void _on_EnemyBase_enemy_defeated(const eng::Value& enemy);
    void _on_ElPadreSinCabeza_tree_exiting();

private:
    kit::Limits _limits;
    bool _can_patrol = false;
    eng::Ref<eng::PackedScene> _skull;
    kit::Part<eng::Timer> _attack_timer{"TimerMakeAtk"};
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::AnimationPlayer> _fly{"AnimationFly"};
    kit::Part<eng::Node2D> _head{"Sprite/Position2DHead"};
};

} // namespace qv
