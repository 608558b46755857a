#pragma once

#include "engine/core/vector2.hpp"
#include "engine/physics/kinematic_body2d.hpp"

namespace qv {

// A platform that drifts one way for good. Its pace is what the rooms were tuned to: `speed`
// 200 drifts about 13 px/s.
class EztiliaMovingPlatform : public eng::KinematicBody2D {
    ENG_CLASS(EztiliaMovingPlatform, eng::KinematicBody2D)
public:
    double speed = 200.0;
    eng::Vector2 direction;

    static void bind_members(eng::ClassBinder<EztiliaMovingPlatform>& b);
    void _physics_process(double delta) override;
};

} // namespace qv
