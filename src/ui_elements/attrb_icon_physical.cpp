/*
 * Shows one of three sprites for a physical state, with type choosing the sprite and
 * attrb_physical its frame; update_icon has to be called after either is changed.
 */
#include "src/ui_elements/attrb_icon_physical.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"

namespace qv {

namespace {
// The order must follow the values of Type, because the loop compares type with the index: ACTIVE
// is "Color", ENABLED "ColorIcon" and DISABLED "Gray".
constexpr const char* LOOKS[] = {"Color", "ColorIcon", "Gray"}; // by type
constexpr int STATE_COUNT = 4;
} // namespace

void AttrbIconPhysical::bind_members(eng::ClassBinder<AttrbIconPhysical>& b) {
    b.property("type", &AttrbIconPhysical::type);
    b.property("attrb_physical", &AttrbIconPhysical::attrb_physical);
    b.method("update_icon", &AttrbIconPhysical::update_icon);
}

void AttrbIconPhysical::_enter_tree() { update_icon(); }

void AttrbIconPhysical::update_icon() {
    const bool known = attrb_physical >= 0 && attrb_physical < STATE_COUNT;
    if (!known) eng::log_debug(eng::cat("AttrbIconPhysical: no physical state ", attrb_physical));
    for (int i = 0; i < 3; ++i) {
        auto* sprite = get_node_as<eng::Sprite>(LOOKS[i]);
        if (!sprite) continue;
        // Hiding comes first, so an unknown state or a type outside 0 to 2 ends with no sprite
        // shown.
        sprite->hide();
        if (known) sprite->set_frame(int(attrb_physical));
        if (known && type == i) sprite->show();
    }
}

ENG_REGISTER_SCRIPT(AttrbIconPhysical, "src/ui_elements/attrb_icon_physical");

} // namespace qv
