/*
 * Answers one yes-or-no question for different sensor types by trying a cast to each in turn. A
 * null pointer fails every dynamic_cast, so an absent node, like one of another type, reads as
 * false.
 */
#include "src/game_objects/enemies/kit/part.hpp"

#include "engine/physics/ray_cast2d.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv::kit {

bool colliding(const eng::Node* sensor) {
    if (auto* area = dynamic_cast<const Area2DCast*>(sensor)) return area->is_colliding();
    if (auto* ray = dynamic_cast<const eng::RayCast2D*>(sensor)) return ray->is_colliding();
    return false;
}

bool on_screen(const eng::Node* notifier) {
    if (auto* area = dynamic_cast<const VisibilityNotifierCameraArea*>(notifier)) return area->is_on_screen();
    if (auto* n = dynamic_cast<const eng::VisibilityNotifier2D*>(notifier)) return n->is_on_screen();
    return false;
}

} // namespace qv::kit
