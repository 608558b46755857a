/*
 * Returns the component's state by reference, with a static empty string to refer to when there is
 * no component.
 */
#include "src/game_objects/enemies/kit/stationary_body.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

const std::string& StationaryBody::state() const {
    static const std::string none;
    EnemyBase* b = base();
    return b ? b->state : none;
}

ENG_REGISTER_CLASS(StationaryBody);

} // namespace qv
