#pragma once

#include "src/game_objects/enemies/skeleton.hpp"

namespace qv {

// The skeleton's rules, quicker on its feet, with a higher jump between throws.
class SkeletonThrower : public Skeleton {
    ENG_CLASS(SkeletonThrower, Skeleton)
public:
    SkeletonThrower();
    static void bind_members(eng::ClassBinder<SkeletonThrower>& b);

    // Straight up from the floor; the sideways push comes a moment later.
    void jump();
};

} // namespace qv
