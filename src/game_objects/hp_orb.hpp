#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// A little health that floats where it was left; it fades away on its own after a while.
class HpOrb : public eng::Node2D {
    ENG_CLASS(HpOrb, eng::Node2D)
public:
    static constexpr const char* SCENE = "src/game_objects/hp_orb";

    int64_t hp_recover = 5;

    static void bind_members(eng::ClassBinder<HpOrb>& b);
    void _ready() override;

private:
    void _on_Area2D_area_entered(eng::Node* area);
    void _on_Timer_timeout() { queue_free(); }

    bool _taken = false;
};

} // namespace qv
