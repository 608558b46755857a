#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// A pillar in the way; it is all scene: its body and its look.
class PillarObstacle : public eng::Node2D {
    ENG_CLASS(PillarObstacle, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<PillarObstacle>&) {}
};

} // namespace qv
