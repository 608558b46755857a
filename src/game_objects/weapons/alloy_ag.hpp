#pragma once

#include <cstdint>

#include "engine/scene/node2d.hpp"

namespace qv {

// The silver tip: sparks that stay where the whip cracked, longer and biting again and again at
// the higher levels.
class AlloyAg : public eng::Node2D {
    ENG_CLASS(AlloyAg, eng::Node2D)
public:
    int64_t lvl = 1;

    static void bind_members(eng::ClassBinder<AlloyAg>& b);
    void _ready() override;
};

} // namespace qv
