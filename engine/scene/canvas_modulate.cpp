/*
 * Registers the tint colour as a property; the drawing is in the header.
 */
#include "engine/scene/canvas_modulate.hpp"

namespace eng {

ENG_REGISTER_CLASS(CanvasModulate);

void CanvasModulate::bind_members(ClassBinder<CanvasModulate>& b) {
    b.property("color", &CanvasModulate::get_color, &CanvasModulate::set_color);
}

} // namespace eng
