/*
 * Calls hide_blackrect on the room's GameInterface once the room is ready; without that child it
 * does nothing.
 */
#include "stages/vask/ruins/ruins_crypt.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/ui/game_interface.hpp"

namespace qv {

void RuinsCrypt::_ready() {
    if (auto* ui = get_node_as<GameInterface>("GameInterface")) ui->hide_blackrect();
}

ENG_REGISTER_SCRIPT(RuinsCrypt, "stages/vask/ruins/ruins_crypt");

} // namespace qv
