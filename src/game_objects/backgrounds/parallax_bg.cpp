/*
 * Helpers for the backgrounds that derive from this class. Each looks its nodes up by path on
 * every call and passes over those it does not find, so scenes may lack some layers.
 */
#include "src/game_objects/backgrounds/parallax_bg.hpp"

#include "engine/scene/canvas_item.hpp"
#include "src/autoload/config.hpp"

namespace qv {

namespace {
constexpr int FULL_VFX = 2;
constexpr int UNSET_VFX = 1;
} // namespace

ENG_REGISTER_CLASS(ParallaxBg);

// Reads the setting anew on each call; nothing is cached.
int ParallaxBg::vfx_level() { return int(Config::read_checked("video", "vfx_level", UNSET_VFX).to_int()); }

// With no setting stored the level is 1, which is below 2, so these nodes are hidden by default.
void ParallaxBg::_hide_below_full_vfx(std::initializer_list<const char*> paths) {
    if (vfx_level() >= FULL_VFX) return;
    for (const char* path : paths)
        if (auto* item = get_node_as<eng::CanvasItem>(path)) item->hide();
}

// Adds to the current offset, so the steps of successive frames accumulate.
void ParallaxBg::_drift(const char* path, eng::Vector2 motion) {
    if (auto* layer = get_node_as<eng::ParallaxLayer>(path)) layer->set_motion_offset(layer->get_motion_offset() + motion);
}

void ParallaxBg::_tint(std::initializer_list<const char*> paths, eng::Color colour) {
    for (const char* path : paths)
        if (auto* item = get_node_as<eng::CanvasItem>(path)) item->set_modulate(colour);
}

} // namespace qv
