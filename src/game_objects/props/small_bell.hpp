#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// A small hanging bell: a blow swings it, it rings twice and calls every kid ghost of the room to
// it. Its ringing area `Area2D` (group "bell") lies alone on RING_LAYER_BIT, so a ghost finds it
// by masking that bit, and nothing else (a flyer's hurt box) takes it for a blow.
class SmallBell : public eng::Node2D {
    ENG_CLASS(SmallBell, eng::Node2D)
public:
    static constexpr int RING_LAYER_BIT = 12;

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
