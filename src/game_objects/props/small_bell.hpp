#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// A small hanging bell: a blow swings it, it rings twice and calls every kid ghost of the room to
// it. Its ringing area `Area2D` (group "bell") lies on the layer of her weapons, so the hurt box
// of an enemy that flies into it meets it like a blow.
class SmallBell : public eng::Node2D {
    ENG_CLASS(SmallBell, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<SmallBell>& b);

    // Called by the swing animations.
    void bellstrike_a();
    void bellstrike_b();
    void start_emit_sounded_signal();

    bool is_swinging() const;

private:
    void _on_Area2D_area_entered(eng::Node* area);
};

} // namespace qv
