/*
 * Handles the heroine's contact with a building door in both directions. One area signal leads to
 * either coroutine: walking her out when `Timer` still counts as freshly started, taking her in
 * otherwise. `_busy` keeps the two from overlapping, and `current_building_door` in VarsGlobal
 * carries the spawn node's name across the room change. Going in writes that name;
 * arrive_through_building_door reads and clears it.
 */
#include "src/game_objects/doors/door_interior.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

namespace {
constexpr double ARRIVAL_DELAY = 0.3;  // s after the room starts before she is put at the door
constexpr double STAND_IN_DOOR = 0.5;  // s she waits in the open doorway
constexpr double WALK_OUT = 0.3;       // s of walking out of it
} // namespace

void DoorInterior::bind_members(eng::ClassBinder<DoorInterior>& b) {
    b.property("active", &DoorInterior::active);
    b.property("scale_x", &DoorInterior::get_scale_x, &DoorInterior::set_scale_x);
    b.property("spawn_position_name", &DoorInterior::spawn_position_name);
    b.property("color_inactive", &DoorInterior::color_inactive);
    b.method("refresh_modulate", &DoorInterior::refresh_modulate);
    b.signal("closed");
}

eng::AnimationPlayer* DoorInterior::_anim() const { return get_node_as<eng::AnimationPlayer>("AnimationPlayer"); }

void DoorInterior::set_scale_x(int64_t s) {
    // Reduced to its sign, with 0 counting as positive: 5 becomes 1, -3 becomes -1, 0 becomes 1.
    // An odd value is logged but its sign is still applied.
    scale_x = s < 0 ? -1 : 1;
    if (s != -1 && s != 1) eng::log_error(eng::cat("DoorInterior ", get_name(), ": scale_x ", s, " is not 1 or -1"));
    if (auto* sprite = get_node_as<eng::Node2D>("DoorInterior")) {
        const eng::Vector2 sc = sprite->get_scale();
        // The abs keeps repeated calls from flipping the sprite back: an x scale of 2 with scale_x
        // -1 gives -2 however often this runs.
        sprite->set_scale(eng::Vector2(std::abs(sc.x) * double(scale_x), sc.y));
    }
}

void DoorInterior::refresh_modulate() {
    if (auto* sprite = get_node_as<eng::CanvasItem>("DoorInterior"))
        sprite->set_modulate(active ? eng::Color(1, 1, 1, 1) : color_inactive);
}

void DoorInterior::_ready() {
    // The setter skips a sprite it cannot find, so the stored value is applied again here.
    set_scale_x(scale_x);
    if (eng::AnimationPlayer* anim = _anim()) anim->play("idle");
    refresh_modulate();
    if (auto* area = get_node_as<eng::Area2D>("Area2D"))
        area->connect("area_entered", eng::callable_mp(this, &DoorInterior::_on_area_entered));
    if (auto* t2 = get_node_as<eng::Timer>("Timer2")) t2->connect("timeout", eng::callable_mp(this, &DoorInterior::_on_Timer2_timeout));
}

void DoorInterior::_on_area_entered(eng::Node* area) {
    VarsGlobal* vars = VarsGlobal::singleton();
    // A name still in current_building_door means a passage is pending, so contact is ignored
    // until it has been cleared.
    if (!vars || !active || _busy || !vars->current_building_door.empty() || !FuncsRoom::is_player_part(area)) return;
    auto* timer = get_node_as<eng::Timer>("Timer");
    // A running timer with 0.7 s left means she has just arrived; 0.5 s or less, or a stopped or
    // missing timer, means she wants to go in.
    const bool arriving = timer && !timer->is_stopped() && timer->get_time_left() > ARRIVAL_WINDOW;
    if (arriving) _come_out();
    else _go_in();
}

// Input stays off from the opening until the closing animation is over. `_busy` drops before
// `closed` is emitted, so listeners find the door ready for use.
eng::Task DoorInterior::_come_out() {
    _busy = true;
    eng::AnimationPlayer* anim = _anim();
    if (anim) anim->play("opened");
    FuncsRoom::call_player("set_enabled_input", {false});
    co_await eng::wait(STAND_IN_DOOR);
    if (anim) anim->play("close");
    FuncsRoom::call_player("move", {eng::Vector2(double(scale_x), 0)});
    co_await eng::wait(WALK_OUT);
    FuncsRoom::call_player("stop_move");
    // The animation may end within WALK_OUT. Waiting then for a signal already sent would leave
    // her without input, hence the is_playing test.
    if (anim && anim->is_playing()) co_await eng::wait_signal(anim, "animation_finished");
    FuncsRoom::play_sfx("door_simple_close_short");
    FuncsRoom::call_player("set_enabled_input", {true});
    if (anim) anim->play("idle");
    _busy = false;
    emit_signal("closed");
}

eng::Task DoorInterior::_go_in() {
    VarsGlobal* vars = VarsGlobal::singleton();
    _busy = true;
    // This coroutine never clears `_busy` or gives input back itself; if the room is still there
    // when Timer2 runs out, its handler does both.
    if (auto* t2 = get_node_as<eng::Timer>("Timer2")) t2->start();
    vars->current_building_door = spawn_position_name;
    FuncsRoom::call_player("set_enabled_input", {false});
    FuncsRoom::play_sfx("door_simple_open");
    eng::AnimationPlayer* anim = _anim();
    if (anim) {
        anim->play("open");
        co_await eng::wait_signal(anim, "animation_finished");
    }
    // Against scale_x, the reverse of _come_out: with scale_x 1 she goes in along -x and comes out
    // along +x.
    FuncsRoom::call_player("move", {eng::Vector2(double(-scale_x), 0)});
    FuncsRoom::play_sfx("door_simple_close");
}

void DoorInterior::_on_Timer2_timeout() {
    // Nothing behind the door took her away: she is hers again.
    FuncsRoom::call_player("set_enabled_input", {true});
    _busy = false;
}

eng::Task DoorInterior::arrive_through_building_door(eng::Node* room) {
    co_await eng::wait(ARRIVAL_DELAY);
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars || vars->current_building_door.empty()) co_return;
    // Copied first, because the shared name is emptied next and the lookup and the error text
    // still need it. It has to be empty by the time she touches the door here, or that contact
    // would be ignored.
    const std::string name = vars->current_building_door;
    vars->current_building_door.clear();
    eng::Node* scenario = vars->GameScenario.get();
    // A name, not a path: the handle comes from a door of another room.
    const bool plain = name.find_first_of("/%:") == std::string::npos && name != "." && name != "..";
    // A refused name or a missing scenario ends like an unknown node: the error is logged and she
    // stays where she is.
    auto* spot = scenario && plain ? scenario->get_node_as<eng::Node2D>(eng::NodePath(name)) : nullptr;
    auto* player = dynamic_cast<eng::Node2D*>(vars->Player.get());
    if (!spot) {
        eng::log_error(eng::cat(room->get_name(), ": no node \"", name, "\" to come out of a building at"));
        co_return;
    }
    if (player) player->set_global_position(spot->get_global_position());
}

ENG_REGISTER_SCRIPT(DoorInterior, "src/game_objects/doors/door_interior");

} // namespace qv
