/*
 * Decides, when the player enters its area, whether the statue breaks at once or asks for the gem.
 * Asking is a coroutine: it holds the player, runs the dialog, releases her and then opens the
 * item picker, whose signals come back to this object. Both routes end in _break, which sets
 * _broken for this instance and FLAG for the saved play-through, and _ready reads FLAG to show the
 * statue already down on later visits.
 */
#include "src/game_objects/statues/statue_obstacle.hpp"

#include "engine/physics/area2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/room/room_camera.hpp"

namespace qv {

namespace {
constexpr double HOLD_INVULNERABLE = 1.3; // s
constexpr double DIALOG_DELAY = 1.0;      // s before the statue speaks
constexpr double SHAKE = 0.3;
constexpr double RUMBLE = 0.3;
constexpr double RUMBLE_TIME = 0.5;       // s
} // namespace

// Bound by name because no method of this class calls it; a caller reaches it through the binding.
void StatueObstacle::bind_members(eng::ClassBinder<StatueObstacle>& b) { b.method("_rumble", &StatueObstacle::_rumble); }

void StatueObstacle::_ready() {
    VarsGlobal* vars = VarsGlobal::singleton();
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    if (vars && vars->has_flag(FLAG)) {
        _broken = true;
        // Plays "destroyed", not the "destroy" that _break plays, and goes through neither the
        // sounds nor the flag again.
        if (anim) anim->play("destroyed");
    }
    if (eng::Node* ui = FuncsRoom::interface_node(); ui && ui->has_signal("item_inventory_selected")) {
        ui->connect("item_inventory_selected", eng::callable_mp(this, &StatueObstacle::_on_item_inventory_selected));
        if (ui->has_signal("select_item_inventory_closed"))
            ui->connect("select_item_inventory_closed", eng::callable_mp(this, &StatueObstacle::_on_item_picker_closed));
    }
    if (auto* area = get_node_as<eng::Area2D>("AreaDetectPlayer"))
        area->connect("area_entered", eng::callable_mp(this, &StatueObstacle::_on_AreaDetectPlayer_area_entered));
}

bool StatueObstacle::_carries_gem() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // A missing list reads as an empty array, so the answer is then no. The cast is needed since
    // the list is searched for a plain integer.
    return vars && vars->game_data.get("player_key_objects", eng::Array())
                       .to_array()
                       .has(int64_t(GVar::KEYS_OBJECTS::ORNAMENT_GEMSTONE));
}

void StatueObstacle::_on_AreaDetectPlayer_area_entered(eng::Node* area) {
    VarsGlobal* vars = VarsGlobal::singleton();
    // _asking keeps a second entry, made while the dialog is still running, from starting a second
    // coroutine and a second hold.
    if (_broken || _asking || !vars || !FuncsRoom::is_player_part(area)) return;
    if (_carries_gem() || vars->has_flag(FLAG)) _break();
    else _ask_for_gem();
}

eng::Task StatueObstacle::_ask_for_gem() {
    _asking = true;
    FuncsRoom::hold_player();
    FuncsRoom::call_player("invencibility", {HOLD_INVULNERABLE, false});
    co_await eng::wait(DIALOG_DELAY);
    // Fetched after the wait, and again after the dialog, since a pointer taken before a
    // suspension may no longer hold when the coroutine resumes.
    eng::Node* ui = FuncsRoom::interface_node();
    if (ui && ui->has_method("start_dialog")) {
        ui->call("start_dialog", DIALOG);
        co_await eng::wait_signal(ui, "dialog_ended");
    }
    // Outside the branch above, so the player is freed even when there was no dialog to show.
    FuncsRoom::release_player();
    _asking = false;
    // If the gem is among the key objects by now, no picker is opened; the next entry into the
    // area breaks the statue through _carries_gem.
    if (_carries_gem()) co_return;
    if (eng::Node* still = FuncsRoom::interface_node(); still && still->has_method("show_select_item_inventory")) {
        // Raised before the call, so an answer given during the call itself is already accepted.
        _picker_open = true;
        still->call("show_select_item_inventory", int64_t(GVar::INVENTORY_ITEM::ORNAMENT_GEMSTONE));
    }
}

void StatueObstacle::_on_item_inventory_selected() {
    // The picker may have been opened for something else in this room.
    if (!_picker_open || _broken) return;
    _picker_open = false;
    _break();
}

// A choice counts only while _picker_open is true, so the selected signal has to arrive before the
// closed one; in the other order the choice would be ignored.
void StatueObstacle::_on_item_picker_closed() { _picker_open = false; }

void StatueObstacle::_break() {
    // Set first, so an entry or a choice that arrives from here on is turned away by the guards.
    _broken = true;
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("destroy");
    FuncsRoom::play_sfx("ui_changed_value3");
    FuncsRoom::play_sfx("light_flash2");
    if (VarsGlobal* vars = VarsGlobal::singleton()) vars->add_flag(FLAG);
}

void StatueObstacle::_rumble() {
    FuncsRoom::play_sfx("impact_mineral3");
    eng::Node* scenario = FuncsRoom::scenario();
    if (auto* cam = scenario ? scenario->get_node_as<RoomCamera>("Camera") : nullptr) cam->start_shake(SHAKE, false, true);
    if (Gamepad* pad = Gamepad::singleton()) pad->start_vibration(0, RUMBLE, RUMBLE, RUMBLE_TIME);
}

ENG_REGISTER_SCRIPT(StatueObstacle, "src/game_objects/statues/statue_obstacle");

} // namespace qv
