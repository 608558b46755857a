#pragma once

#include <string>

#include "engine/physics/rigid_body2d.hpp"
#include "src/game_objects/enemies/enemy_base.hpp"
#include "src/game_objects/enemies/kit/part.hpp"

namespace qv {

// The root of an enemy that stands where the room put it and has no movement of its own: a
// rigid body that only the physics moves (it settles on the floor, and code may place it).
// Members reach their component through it and add their rules with the kit.
class StationaryBody : public eng::RigidBody2D {
    ENG_CLASS(StationaryBody, eng::RigidBody2D)
public:
    StationaryBody() = default;
    static void bind_members(eng::ClassBinder<StationaryBody>&) {}

    // The component; null (logged once) when the scene lacks it.
    EnemyBase* base() const { return _base.of(*this); }
    // "" without a component.
    const std::string& state() const;

private:
    kit::Part<EnemyBase> _base{"EnemyBase"};
};

} // namespace qv
