#pragma once

#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// A burning skeleton that a fire caster throws: it drops straight down, and from the moment it
// lands it runs with an after-image, turning at walls and running off edges.
class FlameSkeleton : public EnemyBody {
    ENG_CLASS(FlameSkeleton, EnemyBody)
public:
    FlameSkeleton();
    static void bind_members(eng::ClassBinder<FlameSkeleton>&) {}
    void _ready() override;
    void _physics_process(double delta) override;

private:
    kit::Part<GhostTrail> _trail{"GhostTrail"};
};

} // namespace qv
