#pragma once

#include "engine/scene/node.hpp"

namespace qv {

// The ghost's node that its "shriek" animation calls at the cry.
class GhostEvent : public eng::Node {
    ENG_CLASS(GhostEvent, eng::Node)
public:
    static void bind_members(eng::ClassBinder<GhostEvent>& b);
    void play_shriek();
};

} // namespace qv
