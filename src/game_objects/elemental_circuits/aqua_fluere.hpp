#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// A stream of water the heroine holds in front of her for a while.
class AquaFluere : public eng::Node2D {
    ENG_CLASS(AquaFluere, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<AquaFluere>& b);
    void _ready() override;
    void _on_TimerEnd_timeout();
};

} // namespace qv
