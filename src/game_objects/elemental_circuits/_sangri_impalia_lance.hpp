#pragma once

#include <string>

#include "engine/scene/node2d.hpp"

namespace qv {

// One lance of blood out of the floor: it strikes up, tells when it pierced something, and
// sinks back by its own animation.
class SangriImpaliaLance : public eng::Node2D {
    ENG_CLASS(SangriImpaliaLance, eng::Node2D)
public:
    std::string anim_start = "show";

    static void bind_members(eng::ClassBinder<SangriImpaliaLance>& b);
    void _ready() override;

    // Called by its animation.
    void _snd();
    void _on_HitboxPlayer_area_entered(eng::Node* area);
};

} // namespace qv
