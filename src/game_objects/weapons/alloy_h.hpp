#pragma once

#include <cstdint>

#include "engine/physics/kinematic_body2d.hpp"

namespace qv {

// The hydrogen tip: a jet of water that bursts up from the floor just behind the tip, wider and
// stronger by level.
class AlloyH : public eng::KinematicBody2D {
    ENG_CLASS(AlloyH, eng::KinematicBody2D)
public:
    int64_t lvl = 1;
    int64_t dir = 1;

    static void bind_members(eng::ClassBinder<AlloyH>& b);
    void _ready() override;
};

} // namespace qv
