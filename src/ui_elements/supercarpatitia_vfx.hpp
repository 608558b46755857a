#pragma once

#include "engine/scene/canvas_layer.hpp"

namespace qv {

// The flash of the revival stone bringing the heroine back: plays once, then goes.
class SupercarpatitiaVfx : public eng::CanvasLayer {
    ENG_CLASS(SupercarpatitiaVfx, eng::CanvasLayer)
public:
    static void bind_members(eng::ClassBinder<SupercarpatitiaVfx>& b);
    void _ready() override;
};

} // namespace qv
