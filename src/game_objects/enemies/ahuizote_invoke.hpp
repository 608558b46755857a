#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/packed_scene.hpp"
#include "src/game_objects/enemies/ahuizote_patroller.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A caster on a patrol that calls up spectral hounds while it sees the heroine, never while
// four hounds of any caster are already about.
class AhuizoteInvoke : public AhuizotePatroller {
    ENG_CLASS(AhuizoteInvoke, AhuizotePatroller)
public:
    static constexpr size_t MAX_HOUNDS = 4;

    AhuizoteInvoke();
    static void bind_members(eng::ClassBinder<AhuizoteInvoke>& b);

    // Called by the "invoke" animation.
    void _spawn_hound();
    void _snd(const std::string& name);
    void _on_EnemyBase_state_changed(const eng::Value& new_state);
    void _on_AreaSeePlayer_object_entered(const eng::Value& obj);

private:
    bool _may_invoke() const;
    void _invoke();

    kit::Part<Area2DCast> _sees{"Sprite/AreaSeePlayer"};
    kit::Part<eng::Node2D> _flare{"Sprite/FlareGreen"};
    eng::Ref<eng::PackedScene> _hound;
};

} // namespace qv
