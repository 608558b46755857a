#include "src/game_objects/water/area_insta_kill.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void AreaInstaKill::bind_members(eng::ClassBinder<AreaInstaKill>& b) {
    b.method("_on_area_entered", &AreaInstaKill::_on_area_entered);
}

void AreaInstaKill::_ready() {
    if (!is_connected("area_entered", this, "_on_area_entered")) connect("area_entered", this, "_on_area_entered");
}

void AreaInstaKill::_on_area_entered(eng::Object* area) {
    auto* node = dynamic_cast<eng::Node*>(area);
    eng::Node* parent = node ? node->get_parent() : nullptr;
    // The hurt box hangs off the heroine's body node, so the one who dies is two levels up.
    eng::Node* victim = parent ? parent->get_parent() : nullptr;
    if (!victim || !victim->has_method("death")) return;
    VarsGlobal* vars = VarsGlobal::singleton();
    if (vars) {
        if (eng::Node* ui = vars->GameInterface.get()) ui->set("can_pause", false);
        vars->game_data.set("player_hp_now", 0);
    }
    victim->call("death");
}

ENG_REGISTER_SCRIPT(AreaInstaKill, "src/game_objects/water/area_insta_kill");

} // namespace qv
