#pragma once

#include "engine/core/object.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"

namespace eng {
class CollisionShape2D;
}

namespace qv {

class Area2DCast;

// Lifts the heroine out of terrain she got wedged into. It sits under one of her nodes that has a
// collision shape (her hurt box), probes the terrain with a copy of that shape and raises her a
// pixel at a time while the probe still touches something.
class StuckFixer : public eng::Node2D {
    ENG_CLASS(StuckFixer, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<StuckFixer>& b);
    void _ready() override;

    // One lift when she may be lifted, then a look again after a while.
    void fix();

private:
    Area2DCast* _probe() const;
    void _copy_parent_shape();
    void _on_Area2DCast_object_entered(const eng::Value& obj);
    void _on_TimerCheck_timeout();

    eng::ObjectRef<eng::CollisionShape2D> _parent_shape;
};

} // namespace qv
