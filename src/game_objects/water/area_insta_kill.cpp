/*
 * Kills the owner of a hurt box that enters the area. The signal handler asks victim_of for that
 * owner, then turns pausing off and zeroes the stored hit points before calling death.
 */
#include "src/game_objects/water/area_insta_kill.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/hit_hurt_boxes/hurt_box_player.hpp"

namespace qv {

void AreaInstaKill::bind_members(eng::ClassBinder<AreaInstaKill>& b) {
    b.method("_on_area_entered", &AreaInstaKill::_on_area_entered);
}

void AreaInstaKill::_ready() {
    if (!is_connected("area_entered", this, "_on_area_entered")) connect("area_entered", this, "_on_area_entered");
}

eng::Node* AreaInstaKill::victim_of(eng::Node* area) {
    eng::Node* parent = area ? area->get_parent() : nullptr;
    // A hurt box under a body node of its owner: the one who dies is two levels up.
    eng::Node* grandparent = parent ? parent->get_parent() : nullptr;
    // The upper level is tried first, so it wins when both have a death method.
    if (grandparent && grandparent->has_method("death")) return grandparent;
    // The heroine wears hers directly.
    if (dynamic_cast<HurtBoxPlayer*>(area) && parent && parent->has_method("death")) return parent;
    return nullptr;
}

void AreaInstaKill::_on_area_entered(eng::Object* area) {
    // An object that is no Node casts to null, which victim_of accepts and answers with null.
    eng::Node* victim = victim_of(dynamic_cast<eng::Node*>(area));
    if (!victim) return;
    VarsGlobal* vars = VarsGlobal::singleton();
    if (vars) {
        // Both writes come before death(), so code run by it already finds pausing off and 0 hit
        // points.
        if (eng::Node* ui = vars->GameInterface.get()) ui->set("can_pause", false);
        vars->game_data.set("player_hp_now", 0);
    }
    victim->call("death");
}

ENG_REGISTER_SCRIPT(AreaInstaKill, "src/game_objects/water/area_insta_kill");

} // namespace qv
