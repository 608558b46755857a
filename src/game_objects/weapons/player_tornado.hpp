#pragma once

#include <cstdint>

#include "engine/physics/rigid_body2d.hpp"

namespace qv {

// A small whirlwind that creeps ahead, cutting, until its animation blows it out.
class PlayerTornado : public eng::RigidBody2D {
    ENG_CLASS(PlayerTornado, eng::RigidBody2D)
public:
    int64_t dir = 1;

    static void bind_members(eng::ClassBinder<PlayerTornado>& b);
    void _ready() override;
};

} // namespace qv
