#pragma once

#include "engine/scene3d/node3d.hpp"

namespace qv {

// A torch on the arena's wall: its flame loops from the moment it is in the arena.
class DecoTorch : public eng::Node3D {
    ENG_CLASS(DecoTorch, eng::Node3D)
public:
    static void bind_members(eng::ClassBinder<DecoTorch>&) {}

    void _ready() override;
};

} // namespace qv
