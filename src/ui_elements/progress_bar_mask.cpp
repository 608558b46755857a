/*
 * Turns a percentage into the horizontal position of the Sprite child, measured against half the
 * light texture's width.
 */
#include "src/ui_elements/progress_bar_mask.hpp"

#include <algorithm>

#include "engine/scene/script_registry.hpp"
#include "engine/scene/texture.hpp"

namespace qv {

void ProgressBarMask::bind_members(eng::ClassBinder<ProgressBarMask>& b) {
    b.property("value", &ProgressBarMask::get_value, &ProgressBarMask::set_value);
}

void ProgressBarMask::set_value(double v) {
    if (!get_texture()) return;
    v = std::clamp(v, 0.0, 100.0);
    const double half = get_texture()->get_width() / 2.0;
    if (auto* sprite = get_node_as<eng::Node2D>("Sprite")) {
        eng::Vector2 at = sprite->get_position();
        // x runs from -half at 0 to 0 at 100: with a texture 200 wide, 25 gives 25 - 100 = -75.
        at.x = v * (half / 100.0) - half;
        sprite->set_position(at);
    }
    _value = v;
}

ENG_REGISTER_SCRIPT(ProgressBarMask, "src/ui_elements/progress_bar_mask");

} // namespace qv
