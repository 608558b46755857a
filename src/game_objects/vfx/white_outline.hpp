#pragma once

#include "engine/scene/await.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// A white outline that flashes on the sprite it sits under, once after a delay or on and on.
// The parent and `SpriteTest` share one copy of the outline material, so the animations, which
// drive `SpriteTest`'s, drive the parent's outline.
class WhiteOutline : public eng::Node {
    ENG_CLASS(WhiteOutline, eng::Node)
public:
    bool enabled = true;
    double timer_delay = 0.0; // s

    static void bind_members(eng::ClassBinder<WhiteOutline>& b);
    void _ready() override;

private:
    eng::Task _flash_after_delay();
};

} // namespace qv
