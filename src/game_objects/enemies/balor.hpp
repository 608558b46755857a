#pragma once

#include <string>

#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/game_objects/enemies/bobbing_flyer.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A hovering caster that bobs in place and spits fireballs while it is in view; in its "flying"
// pattern, a flyer with half its hit points that crosses the room and never fires.
class Balor : public BobbingFlyer {
    ENG_CLASS(Balor, BobbingFlyer)
public:
    std::string pattern = "up_down"; // or "flying"

    Balor();
    static void bind_members(eng::ClassBinder<Balor>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // The "fireball" animation's calls, in this order.
    void _on_before_fireball();
    void _spawn_fireball();
    void _on_after_fireball();

    void _on_TimerMove_timeout() override;
    void _on_TimerFireball_timeout();
    void _on_VisibilityNotifier2D_screen_exited();

private:
    bool _flying() const { return pattern == "flying"; }

    eng::Ref<eng::PackedScene> _fireball;
    kit::Part<eng::Timer> _fire_timer{"TimerFireball"};
    kit::Part<eng::Node2D> _muzzle{"Sprite/PositionFireball"};
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
};

} // namespace qv
