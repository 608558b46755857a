/*
 * Handles the steps common to pickups: the subclass prepares itself, the detection area is
 * connected, and the first touch calls _take() once. The flag helpers let a subclass find out
 * whether it was taken before and record that it now is; both do nothing without an ide.
 */
#include "src/game_objects/drop_items/pickup.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/area2d.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void Pickup::bind_members(eng::ClassBinder<Pickup>& b) { b.property("ide", &Pickup::ide); }

// An ide of "room1" with the suffix "_money_obtained" gives "room1_money_obtained". Changing
// either part makes flags already saved stop matching.
std::string Pickup::get_flag() const { return ide.empty() ? std::string() : ide + _flag_suffix(); }

bool Pickup::_flag_set() const {
    VarsGlobal* vars = VarsGlobal::singleton();
    const std::string flag = get_flag();
    return vars && !flag.empty() && vars->has_flag(flag);
}

void Pickup::_add_flag() const {
    VarsGlobal* vars = VarsGlobal::singleton();
    const std::string flag = get_flag();
    if (vars && !flag.empty()) vars->add_flag(flag);
}

void Pickup::_ready() {
    // A pickup that freed itself must not be connected to the area.
    if (!_ready_pickup()) return;
    auto* detect = get_node_as<eng::Area2D>("AreaDetectPlayer");
    if (!detect) {
        eng::log_error(eng::cat(get_class_name(), " ", get_path(), ": no AreaDetectPlayer, it can never be taken"));
        return;
    }
    detect->connect("area_entered", eng::callable_mp(this, &Pickup::_on_AreaDetectPlayer_area_entered));
}

void Pickup::_on_AreaDetectPlayer_area_entered(eng::Node*) {
    // The area is switched off only later, so a second touch can still arrive; _taken keeps the
    // reward from being given twice.
    if (_taken || is_queued_for_deletion()) return;
    _taken = true;
    if (auto* detect = get_node_as<eng::Area2D>("AreaDetectPlayer")) detect->set_deferred("monitoring", false);
    _take();
}

ENG_REGISTER_CLASS(Pickup);

} // namespace qv
