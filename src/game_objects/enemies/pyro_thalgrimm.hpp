#pragma once

#include "engine/core/ref_counted.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/stationary_body.hpp"

namespace qv {

// A fire caster that stands its ground and, a moment after each rest begins, sends a bolt of
// flame at the heroine while she is in view.
class PyroThalgrimm : public StationaryBody {
    ENG_CLASS(PyroThalgrimm, StationaryBody)
public:
    PyroThalgrimm() = default;
    static void bind_members(eng::ClassBinder<PyroThalgrimm>& b);
    void _ready() override;

    // The "attack" animation's calls.
    void prepare_snd();
    void spawn_magic();
    void _on_TimerAtk_timeout();
    void _on_EnemyBase_state_changed(const eng::Value& state);

private:
    eng::Ref<eng::PackedScene> _bolt;
    kit::Part<eng::Node> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::Node2D> _marker{"Thalgrimm/Projectile"};
    kit::Part<eng::Timer> _timer{"TimerAtk"};
};

} // namespace qv
