#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// One ice pillar of the fan: it shoots up and stands; the spell that raised it takes it away.
class FrigusPilarPilar : public eng::Node2D {
    ENG_CLASS(FrigusPilarPilar, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<FrigusPilarPilar>& b);
    void _ready() override;

    // Called by its animation.
    void sfx_start();
    void sfx_end();
};

} // namespace qv
