#pragma once

#include "engine/core/ref_counted.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/stationary_body.hpp"

namespace qv {

// A vine rooted where it grows, spitting at the heroine every two seconds or so while she can
// see it.
class Evilvine : public StationaryBody {
    ENG_CLASS(Evilvine, StationaryBody)
public:
    Evilvine();
    static void bind_members(eng::ClassBinder<Evilvine>& b);

    // The "shoot" animation's release and end.
    void shoot();
    void _on_after_shoot();
    void _on_TimerShoot_timeout();

protected:
    explicit Evilvine(const char* shot);

private:
    const char* _shot;
    eng::Ref<eng::PackedScene> _shot_scene;
    kit::Part<eng::Node> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::Node2D> _marker{"Sprite/PositionShoot"};
    kit::Part<eng::Timer> _timer{"TimerShoot"};
};

} // namespace qv
