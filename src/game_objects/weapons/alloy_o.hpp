#pragma once

#include <cstdint>

#include "engine/physics/kinematic_body2d.hpp"

namespace qv {

// The oxygen tip: a slash of wind that flies up and ahead at 45 degrees, lasting longer by level.
class AlloyO : public eng::KinematicBody2D {
    ENG_CLASS(AlloyO, eng::KinematicBody2D)
public:
    int64_t lvl = 1;
    int64_t dir = 1;

    static void bind_members(eng::ClassBinder<AlloyO>& b);
    void _ready() override;
    void _physics_process(double delta) override;
};

} // namespace qv
