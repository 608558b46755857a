#pragma once

#include <cstdint>

#include "engine/physics/rigid_body2d.hpp"

namespace qv {

// A bullet fired in a cutscene: it flies straight and is gone at the first wall or off screen.
class AtreuBulletCinematic : public eng::RigidBody2D {
    ENG_CLASS(AtreuBulletCinematic, eng::RigidBody2D)
public:
    int64_t dir = 1;

    static void bind_members(eng::ClassBinder<AtreuBulletCinematic>& b);
    void _ready() override;
    void _on_AreaDetectSolid_body_entered(eng::Node* body);
};

} // namespace qv
