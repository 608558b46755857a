/*
 * Tints the forest's layers once at the start and then scrolls the background a little each frame.
 */
#include "src/ui_elements/bg_parallax_demon_forest.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
constexpr double SCROLL_SPEED = 20.0; // px/s, leftwards
constexpr const char* LAYERS[] = {"ParallaxLayer1", "ParallaxLayer2", "ParallaxLayer3", "ParallaxLayer4"};
} // namespace

void BgParallaxDemonForest::bind_members(eng::ClassBinder<BgParallaxDemonForest>& b) {
    b.property("modulate", &BgParallaxDemonForest::modulate);
}

void BgParallaxDemonForest::_ready() {
    // The tint is copied only here, so a later change of the property does not reach the layers.
    for (const char* name : LAYERS)
        if (auto* layer = get_node_as<eng::ParallaxLayer>(name)) layer->set_modulate(modulate);
}

void BgParallaxDemonForest::_process(double delta) {
    // Scaling by delta keeps the pace independent of the frame rate: a frame of 0.05 s moves the
    // offset by 1 px. The vertical offset is held at 0.
    set_scroll_offset(eng::Vector2(get_scroll_offset().x - SCROLL_SPEED * delta, 0));
}

ENG_REGISTER_SCRIPT(BgParallaxDemonForest, "src/ui_elements/bg_parallax_demon_forest");

} // namespace qv
