#pragma once

#include <string>

#include "engine/scene/node2d.hpp"

namespace qv {

// The alchemist tied to the stake in the prologue; the stage script sets the fire going.
class AhuizoteBurningAlchemist : public eng::Node2D {
    ENG_CLASS(AhuizoteBurningAlchemist, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<AhuizoteBurningAlchemist>& b);
    void _ready() override { play_anim(); }
    void play_anim(const std::string& anim = "idle");
};

} // namespace qv
