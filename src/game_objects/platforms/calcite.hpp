#pragma once

#include "engine/physics/physics_body2d.hpp"

namespace qv {

// A block of calcite: every hit rings on it, only the carbon-coated whip breaks it.
class Calcite : public eng::StaticBody2D {
    ENG_CLASS(Calcite, eng::StaticBody2D)
public:
    static void bind_members(eng::ClassBinder<Calcite>& b);
    void _ready() override;

    bool is_broken() const { return _broken; }

private:
    void _on_HurtboxEnemySimple_area_entered(eng::Node* area);
    void _on_HurtboxEnemySimple_damaged() { emit_signal("impacted"); }
    void _on_TimerQueue_timeout() { queue_free(); }

    bool _broken = false;
};

} // namespace qv
