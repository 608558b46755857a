#pragma once

#include "engine/core/ref_counted.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv {

// A squat lump that sits where it falls and now and then spits a ball high into the air, which
// bursts into a rain of drops.
class Holoshe : public EnemyBody {
    ENG_CLASS(Holoshe, EnemyBody)
public:
    Holoshe();
    static void bind_members(eng::ClassBinder<Holoshe>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // Called by the "atk" animation.
    void spawnatk();
    void _on_VisibilityNotifier2D_screen_entered();
    void _on_TimerAtk_timeout();
    void _on_EnemyBase_state_changed(const eng::Value& state);

private:
    eng::Ref<eng::PackedScene> _ball;
    kit::Part<eng::Node> _notifier{"VisibilityNotifier2D"};
    kit::Part<eng::Node2D> _flare{"Holoshe/FlareGreen"};
    kit::Part<eng::Timer> _timer{"TimerAtk"};
};

} // namespace qv
