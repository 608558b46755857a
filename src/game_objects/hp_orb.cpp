/*
 * Heals the player by hp_recover when an area enters the orb, refreshes the display and removes
 * the orb; the timer removes it unused. The handler does not inspect the area, so the scene's
 * collision setup decides what can collect it.
 */
#include "src/game_objects/hp_orb.hpp"

#include "engine/physics/area2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_numbers.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

void HpOrb::bind_members(eng::ClassBinder<HpOrb>& b) { b.property("hp_recover", &HpOrb::hp_recover); }

void HpOrb::_ready() {
    if (auto* area = get_node_as<eng::Area2D>("Area2D"))
        area->connect("area_entered", eng::callable_mp(this, &HpOrb::_on_Area2D_area_entered));
    if (auto* timer = get_node_as<eng::Timer>("Timer")) timer->connect("timeout", eng::callable_mp(this, &HpOrb::_on_Timer_timeout));
}

void HpOrb::_on_Area2D_area_entered(eng::Node*) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (_taken || !vars) return;
    // queue_free leaves the orb alive until later in the frame, so this flag keeps a second area
    // from healing again.
    _taken = true;
    FuncsRoom::play_sfx("k2");
    const double now = vars->game_data.get("player_hp_now", 0).to_real();
    const double max = vars->game_data.get("player_hp_max", 0).to_real();
    vars->game_data.set("player_hp_now", int64_t(FuncsNumbers::add_value(double(hp_recover), now, max)));
    FuncsRoom::call_interface("update_hud_values", {false});
    queue_free();
}

ENG_REGISTER_SCRIPT(HpOrb, "src/game_objects/hp_orb");

} // namespace qv
