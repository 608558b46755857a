#pragma once

#include "src/game_objects/enemies/skeleton.hpp"

namespace qv {

// A quick thrower of blades that, after a hop, backs away until something stops it: a wall,
// the heroine coming back in range, or leaving the view.
class Kankra : public Skeleton {
    ENG_CLASS(Kankra, Skeleton)
public:
    Kankra();
    static void bind_members(eng::ClassBinder<Kankra>&) {}
};

} // namespace qv
