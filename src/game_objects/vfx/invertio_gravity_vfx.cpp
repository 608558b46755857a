/*
 * Calls the player's "invert_gravity" on ready, then plays "show" and goes.
 */
#include "src/game_objects/vfx/invertio_gravity_vfx.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void InvertioGravityVfx::bind_members(eng::ClassBinder<InvertioGravityVfx>&) {}

void InvertioGravityVfx::_ready() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // Without a player, or one that has the method, the gravity stays as it is and the flash still
    // plays.
    if (eng::Node* player = vars ? vars->Player.get() : nullptr; player && player->has_method("invert_gravity"))
        player->call("invert_gravity");
    _play_and_free("show");
}

ENG_REGISTER_SCRIPT(InvertioGravityVfx, "src/game_objects/vfx/invertio_gravity_vfx");

} // namespace qv
