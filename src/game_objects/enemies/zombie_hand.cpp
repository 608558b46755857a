/*
 * Holds a buried enemy in "inactive" until something enters its detection area, then plays two
 * sounds and changes it to "wakeup".
 */
#include "src/game_objects/enemies/zombie_hand.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

void ZombieHand::bind_members(eng::ClassBinder<ZombieHand>& b) {
    b.method("_on_AreaDetectPlayer_area_entered", &ZombieHand::_on_AreaDetectPlayer_area_entered);
}

void ZombieHand::_ready() {
    if (EnemyBase* b = base()) b->change_state("inactive");
}

void ZombieHand::_on_AreaDetectPlayer_area_entered(const eng::Value&) {
    // Entries in other states are ignored, so the sounds don't repeat and the rise isn't
    // restarted.
    if (state() != "inactive") return;
    kit::play_sound("floor_slide2");
    kit::play_sound("enemy_zombie_roar2");
    base()->change_state("wakeup");
}

ENG_REGISTER_SCRIPT(ZombieHand, "src/game_objects/enemies/zombie_hand");

} // namespace qv
