#pragma once

#include <cstdint>

#include "engine/physics/rigid_body2d.hpp"

namespace qv {

// The iron star, thrown flat and fast. A single star bounces off the first thing it hits and
// drops, fading; the triple one (three stars) cuts through everything on its line.
class PlayerShuriken : public eng::RigidBody2D {
    ENG_CLASS(PlayerShuriken, eng::RigidBody2D)
public:
    int64_t dir = 1;
    bool triple = false;

    static void bind_members(eng::ClassBinder<PlayerShuriken>& b);
    void _ready() override;

    bool has_impacted() const { return _impacted; }
    void _on_HitboxWeapon_area_entered(eng::Node* area);
    void _on_AreaDetectSolid_body_entered(eng::Node* body);

private:
    void _impact();
    bool _impacted = false;
};

} // namespace qv
