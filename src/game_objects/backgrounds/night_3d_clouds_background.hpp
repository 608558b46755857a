#pragma once

#include "engine/scene/canvas_layer.hpp"

namespace qv {

// The night sky with its clouds drawn in a view of their own; phones never draw that view.
class Night3dCloudsBackground : public eng::CanvasLayer {
    ENG_CLASS(Night3dCloudsBackground, eng::CanvasLayer)
public:
    static void bind_members(eng::ClassBinder<Night3dCloudsBackground>&) {}
    void _ready() override;
};

} // namespace qv
