/*
 * Hides the `ViewportContainer` node on Android and iOS, and leaves it as the scene has it
 * elsewhere.
 */
#include "src/game_objects/backgrounds/night_3d_clouds_background.hpp"

#include <string>

#include "engine/platform/os.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

void Night3dCloudsBackground::_ready() {
    const std::string system = eng::OS::get().get_name();
    // The match is exact, case included, so any other system name keeps the clouds.
    if (system != "Android" && system != "iOS") return;
    if (auto* clouds = get_node_as<eng::CanvasItem>("ViewportContainer")) clouds->hide();
}

ENG_REGISTER_SCRIPT(Night3dCloudsBackground, "src/game_objects/backgrounds/night_3d_clouds_background");

} // namespace qv
