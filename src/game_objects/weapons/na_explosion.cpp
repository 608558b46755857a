/*
 * Sets off the effects of a blast together as the node becomes ready, then hands the node's life
 * to PlayerAttack::play_then_free, which frees it when "explode" ends.
 */
#include "src/game_objects/weapons/na_explosion.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/room/room_camera.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double SHAKE = 1.0;
} // namespace

void NaExplosion::bind_members(eng::ClassBinder<NaExplosion>&) {}

void NaExplosion::_ready() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // room may be null: the lines and the shake are then left out, while the sound and the
    // animation still run.
    auto* room = vars ? dynamic_cast<GScenario*>(vars->GameScenario.get()) : nullptr;
    if (room) room->show_hit_lines("hit_mid", 1, get_global_position());
    PlayerAttack::sfx({"explosion_clean"});
    if (RoomCamera* camera = room ? room->get_camera_node() : nullptr) camera->start_shake(SHAKE, false, true);
    PlayerAttack::play_then_free(this, PlayerAttack::anim(this), "explode");
}

ENG_REGISTER_SCRIPT(NaExplosion, "src/game_objects/weapons/na_explosion");

} // namespace qv
