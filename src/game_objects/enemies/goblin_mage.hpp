#pragma once

#include <string>

#include "engine/core/ref_counted.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/stationary_body.hpp"

namespace qv {

// A goblin caster that sends light orbs after the heroine, and while any of its orbs still fly,
// calls lightning down where she stands instead.
class GoblinMage : public StationaryBody {
    ENG_CLASS(GoblinMage, StationaryBody)
public:
    GoblinMage() = default;
    static void bind_members(eng::ClassBinder<GoblinMage>& b);
    void _ready() override;

    // The group its orbs join: one per mage.
    std::string orb_group() const;
    bool has_orbs() const;

    // The animations' calls.
    void prepare_snd();
    void spawn_atk();
    void spawn_thunder();
    void _on_TimerMakeAtk_timeout();
    void _on_HurtboxEnemy_defeated();

private:
    eng::Ref<eng::PackedScene> _orb;
    eng::Ref<eng::PackedScene> _thunder;
    kit::Part<eng::Node> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::Node2D> _flare{"Sprite/Flare"};
    kit::Part<eng::Timer> _timer{"TimerMakeAtk"};
};

} // namespace qv
