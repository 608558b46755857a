#pragma once

#include <cstdint>

#include "engine/physics/rigid_body2d.hpp"

namespace qv {

// A ball of fire thrown straight ahead. The plain one bursts on the first thing it hits; the
// improved one is larger, faster, hits harder and goes through. It goes when it leaves the screen.
class PyroBall : public eng::RigidBody2D {
    ENG_CLASS(PyroBall, eng::RigidBody2D)
public:
    int64_t dir = 1;
    bool merio = false;

    static void bind_members(eng::ClassBinder<PyroBall>& b);
    void _ready() override;

    bool has_exploded() const { return _exploded; }
    void _on_HitboxPlayer_area_entered(eng::Node* area);

private:
    bool _exploded = false;
};

} // namespace qv
