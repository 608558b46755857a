#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/game_objects/enemies/ahuizote_patroller.hpp"

namespace qv {

// A slow beast that leaves short-lived poison gas in front of itself while it is in view, and
// lets giant spiders out of its back, as many as its animation releases.
class AhuizoteGanadoSpider : public AhuizotePatroller {
    ENG_CLASS(AhuizoteGanadoSpider, AhuizotePatroller)
public:
    AhuizoteGanadoSpider();
    static void bind_members(eng::ClassBinder<AhuizoteGanadoSpider>& b);

    // Called by an animation.
    void _spawn_enemy();
    void _on_TimerSpawnPoison_timeout();
    void _on_EnemyBase_enemy_defeated(const eng::Value& enemy);

private:
    kit::Part<eng::Timer> _poison{"TimerSpawnPoison"};
    kit::Part<eng::VisibilityNotifier2D> _notifier{"VisibilityNotifier2D"};
    kit::Part<eng::Node2D> _blood{"ParticlesBlood"};
    kit::Part<eng::Node> _hitbox{"Sprite/HitboxEnemy"};
    eng::Ref<eng::PackedScene> _flask, _spider;
};

} // namespace qv
