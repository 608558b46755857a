#pragma once

#include "engine/scene/sprite.hpp"

namespace qv {

// One after-image: fades out and goes.
class GhostTrailSprite : public eng::Sprite {
    ENG_CLASS(GhostTrailSprite, eng::Sprite)
public:
    static void bind_members(eng::ClassBinder<GhostTrailSprite>& b);
    void _ready() override;

private:
    void _on_Tween_tween_all_completed();
};

} // namespace qv
