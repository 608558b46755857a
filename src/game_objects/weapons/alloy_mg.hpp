#pragma once

#include <cstdint>

#include "engine/scene/node2d.hpp"

namespace qv {

// The magnesium tip: a blinding flash, larger and slower to fade by level.
class AlloyMg : public eng::Node2D {
    ENG_CLASS(AlloyMg, eng::Node2D)
public:
    int64_t lvl = 1;

    static void bind_members(eng::ClassBinder<AlloyMg>& b);
    void _ready() override;
};

} // namespace qv
