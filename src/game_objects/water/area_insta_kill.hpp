#pragma once

#include "engine/physics/area2d.hpp"

namespace qv {

// A pit or a crusher: the heroine's hurt box touching it ends her life at once, whatever her
// hit points, and the pause menu can no longer come between.
class AreaInstaKill : public eng::Area2D {
    ENG_CLASS(AreaInstaKill, eng::Area2D)
public:
    static void bind_members(eng::ClassBinder<AreaInstaKill>& b);
    void _ready() override;

    // Who an entering hurt box belongs to, when that one can die; null otherwise.
    static eng::Node* victim_of(eng::Node* area);
    void _on_area_entered(eng::Object* area);
};

} // namespace qv
