#pragma once

#include "engine/core/vector2.hpp"

namespace eng {
class Node2D;
}

namespace qv {
class EnemyBase;
}

namespace qv::kit {

// Homing: straight at a point `above` the target (the heroine's feet, or any node), at `speed`,
// taken afresh every physics frame. A body at the point rests.
struct HomingMover {
    double speed = 50.0; // px/s
    double above = 30.0; // px over the target

    eng::Vector2 toward(const eng::Node2D& body, eng::Vector2 target) const;
    // Toward the heroine; zero without a component.
    eng::Vector2 toward_player(const eng::Node2D& body, const EnemyBase* base) const;
};

} // namespace qv::kit
