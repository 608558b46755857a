#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// Blocks what early-access builds do not offer yet; gone in every other build.
class EaBarrier : public eng::Node2D {
    ENG_CLASS(EaBarrier, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<EaBarrier>&) {}
    void _ready() override;
};

} // namespace qv
