#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// A blast of sodium meeting water, placed by a room: lines, a bang and a hard shake; its
// animation carries the blast and ends it.
class NaExplosion : public eng::Node2D {
    ENG_CLASS(NaExplosion, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<NaExplosion>& b);
    void _ready() override;
};

} // namespace qv
