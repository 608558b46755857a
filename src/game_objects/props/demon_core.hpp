#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// The demon's core, which a story event wakes when the heroine absorbs it.
class DemonCore : public eng::Node2D {
    ENG_CLASS(DemonCore, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<DemonCore>& b);
    void activate();
};

} // namespace qv
