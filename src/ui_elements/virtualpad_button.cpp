/*
 * Turns the points of the Polygon child into the button's touch shape once, when the node becomes
 * ready.
 */
#include "src/ui_elements/virtualpad_button.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

void VirtualpadButton::_ready() {
    auto* polygon = get_node_as<eng::CollisionPolygon2D>("Polygon");
    // Fewer than three points enclose no area, so the error is logged and the shape the button
    // already had stays.
    if (!polygon || polygon->get_polygon().size() < 3) {
        eng::log_error(eng::cat("VirtualpadButton: ", get_name(), " has no Polygon child of three points or more"));
        return;
    }
    auto shape = eng::Ref<eng::ConvexPolygonShape2D>::make();
    shape->set_points(polygon->get_polygon());
    set_shape(shape);
    set_shape_centered(false);
}

ENG_REGISTER_SCRIPT(VirtualpadButton, "src/ui_elements/virtualpad_button");

} // namespace qv
