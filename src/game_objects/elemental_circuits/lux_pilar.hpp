#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// A pillar of light that floats where it was cast and flashes at every tick of its timer; the
// improved one flashes slower and burns whatever stays in its circle.
class LuxPilar : public eng::Node2D {
    ENG_CLASS(LuxPilar, eng::Node2D)
public:
    bool merio = false;

    static void bind_members(eng::ClassBinder<LuxPilar>& b);
    void _ready() override;
    void _on_TimerLux_timeout();
    void _on_TimerEnd_timeout();
};

} // namespace qv
