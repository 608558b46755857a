#pragma once

#include "engine/scene/node2d.hpp"

namespace eng {

// Tints everything on its canvas (the canvas layer it is drawn in, or the view's world) by
// `color`, under the lights: a dark `color` makes a dark room in which lights show. Items whose
// material is unshaded keep their colours. Hidden, it tints nothing; of two on one canvas, the
// first in tree order holds.
class CanvasModulate : public Node2D {
    ENG_CLASS(CanvasModulate, Node2D)
public:
    static void bind_members(ClassBinder<CanvasModulate>& b);

    Color get_color() const { return _color; }
    void set_color(Color c) { _color = c; }

    void _draw_self(CanvasDrawer& drawer) override { drawer.set_canvas_modulate(_color); }

private:
    Color _color{1, 1, 1, 1};
};

} // namespace eng
