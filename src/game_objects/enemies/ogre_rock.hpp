#pragma once

#include "engine/core/ref_counted.hpp"
#include "engine/core/string_name.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/stationary_body.hpp"

namespace qv {

// An ogre that stays put and heaves rocks in an arc at the heroine while she is in view,
// catching its breath after each.
class OgreRock : public StationaryBody {
    ENG_CLASS(OgreRock, StationaryBody)
public:
    OgreRock() = default;
    static void bind_members(eng::ClassBinder<OgreRock>& b);
    void _ready() override;

    // At each run-out of its timer, and as soon as it has caught its breath.
    void throw_step();
    // Called by the "throw" animation.
    void throw_rock();
    void _on_TimerThrow_timeout() { throw_step(); }
    void _on_AnimationPlayer_animation_finished(const eng::StringName& anim_name);

private:
    eng::Ref<eng::PackedScene> _rock;
    kit::Part<eng::Node> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::Node2D> _marker{"OgreRock/PositionRockThrow"};
    kit::Part<eng::Timer> _timer{"TimerThrow"};
};

} // namespace qv
