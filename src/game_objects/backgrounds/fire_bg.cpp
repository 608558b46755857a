/*
 * Picks how much fire is drawn from the effects level, once, when the scene is ready. Wave nodes
 * that are not wanted lose their material and are hidden, and nothing here gives it back, so a
 * later level change has no effect on a running scene. The `ParallaxFire` node is switched
 * separately from the waves.
 */
#include "src/game_objects/backgrounds/fire_bg.hpp"

#include "engine/scene/animated_sprite.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
constexpr int LOW_VFX = 0;
constexpr int MIDDLE_VFX = 1;
} // namespace

void FireBg::bind_members(eng::ClassBinder<FireBg>& b) {
    b.property("editor_enabled", &FireBg::get_editor_enabled, &FireBg::set_editor_enabled);
    b.method("disable_all", &FireBg::disable_all);
}

// Level 2 and up keeps every wave, level 1 gives up two of them, and 0 or less swaps them all for
// the playing `FireGif`. The animation is stopped first, so it runs only in that last case.
void FireBg::_ready() {
    auto* gif = get_node_as<eng::AnimatedSprite>("FireGif");
    if (gif) gif->stop();
    const int level = vfx_level();
    if (level == MIDDLE_VFX) {
        _drop("Fire1C");
        _drop("Fire2B");
    } else if (level <= LOW_VFX) {
        _fire_waves_off();
        if (gif) {
            gif->play();
            gif->show();
        }
    }
    if (auto* fire = get_node_as<eng::CanvasItem>("ParallaxFire")) fire->show();
}

void FireBg::set_editor_enabled(bool on) {
    _editor_enabled = on;
    if (auto* fire = get_node_as<eng::CanvasItem>("ParallaxFire")) fire->set_visible(on);
}

void FireBg::disable_all() {
    _fire_waves_off();
    if (auto* fire = get_node_as<eng::CanvasItem>("ParallaxFire")) fire->hide();
}

void FireBg::_fire_waves_off() {
    for (const char* path : {"Fire1", "Fire1B", "Fire1C", "Fire2", "Fire2B", "Waves"}) _drop(path);
}

// Clearing the material as well as hiding means that a node shown again later would draw without
// its effect. A path that is absent is skipped.
void FireBg::_drop(const char* path) {
    if (auto* item = get_node_as<eng::CanvasItem>(path)) {
        item->set_material(eng::Ref<eng::Material>());
        item->hide();
    }
}

ENG_REGISTER_SCRIPT(FireBg, "src/game_objects/backgrounds/fire_bg");

} // namespace qv
