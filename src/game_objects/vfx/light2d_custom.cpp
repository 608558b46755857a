/*
 * Reads the effects level once, on ready, and below FULL_VFX switches the light off, passing its
 * look to a sprite if that is allowed.
 */
#include "src/game_objects/vfx/light2d_custom.hpp"

#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "src/autoload/config.hpp"

namespace qv {

namespace {
constexpr int FULL_VFX = 2;
constexpr int UNSET_VFX = 1; // what the level reads as before the settings hold one
} // namespace

void Light2DCustom::bind_members(eng::ClassBinder<Light2DCustom>& b) {
    b.property("only_light2d", &Light2DCustom::only_light2d);
}

void Light2DCustom::_ready() {
    // With no level stored this reads 1, which is below 2, so the light goes out.
    if (Config::read_checked("video", "vfx_level", UNSET_VFX).to_int() >= FULL_VFX) return;
    set_enabled(false);
    if (only_light2d) return;
    auto* additive = get_node_as<eng::Sprite>("AdditiveLight");
    if (!additive) return;
    additive->set_texture(get_texture());
    additive->set_self_modulate(get_color());
    // The light has one scale for both axes: 1.5 becomes (1.5, 1.5).
    const double s = get_texture_scale();
    additive->set_scale(eng::Vector2(s, s));
}

ENG_REGISTER_SCRIPT(Light2DCustom, "src/game_objects/vfx/light2d_custom");

} // namespace qv
