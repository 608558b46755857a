#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// One spectral sword: it flashes into being a little off where it was sent, cuts and fades.
class AetherisGladio : public eng::Node2D {
    ENG_CLASS(AetherisGladio, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<AetherisGladio>& b);
    void _ready() override;
};

} // namespace qv
