/*
 * Switches a travel-map station between a lit and a gray look as focus comes and goes. Both focus
 * handlers lead to _show, which plays an animation and swaps the marker's texture. _ready does not
 * call _show, so until the first focus change the station looks as its scene left it.
 */
#include "src/ui_elements/_map_full_position_button.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/texture.hpp"
#include "engine/ui/texture_rect.hpp"

namespace qv {

namespace {
constexpr const char* INDICATOR_LIT = "assets/sprites/ui/travel/position_indicator.png";
constexpr const char* INDICATOR_GRAY = "assets/sprites/ui/travel/position_indicator_gray.png";
} // namespace

void MapFullPositionButton::bind_members(eng::ClassBinder<MapFullPositionButton>& b) {
    b.property("scene_path", &MapFullPositionButton::scene_path);
    b.method("_on_focus_entered", &MapFullPositionButton::_on_focus_entered);
    b.method("_on_focus_exited", &MapFullPositionButton::_on_focus_exited);
}

void MapFullPositionButton::_ready() {
    // Lets other code reach the stations through the group name instead of through node paths.
    add_to_group(GROUP);
    // The checks keep a handler that is already connected from being connected a second time.
    if (!is_connected("focus_entered", this, "_on_focus_entered")) connect("focus_entered", this, "_on_focus_entered");
    if (!is_connected("focus_exited", this, "_on_focus_exited")) connect("focus_exited", this, "_on_focus_exited");
}

// The two halves are independent: without the player or the named animation the marker still
// changes, and the other way round.
void MapFullPositionButton::_show(const char* anim, const char* indicator) {
    if (auto* player = get_node_as<eng::AnimationPlayer>("Control/AnimationPlayer"); player && player->has_animation(anim))
        player->play(anim);
    if (auto* marker = get_node_as<eng::TextureRect>("Control/PositionIndicator"))
        marker->set_texture(eng::Texture::load_or_placeholder(indicator));
}

void MapFullPositionButton::_on_focus_entered() { _show("focused", INDICATOR_LIT); }

void MapFullPositionButton::_on_focus_exited() { _show("RESET", INDICATOR_GRAY); }

ENG_REGISTER_SCRIPT(MapFullPositionButton, "src/ui_elements/_map_full_position_button");

} // namespace qv
