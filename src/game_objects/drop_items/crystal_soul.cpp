/*
 * Runs a crystal from its delay through its appearance to the reward, mostly by signals: the timer
 * starts "show", and its end brings the flash and "idle". Contact starts "get" and holds the game;
 * crystal_get, bound so that it can be called from outside, then refills health and magic, waits,
 * and lets the game go on. `_taken` admits one contact and `_rewarding` one reward.
 */
#include "src/game_objects/drop_items/crystal_soul.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/game_pause.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {
constexpr double REWARD_HOLD = 1.2; // s the game stays stopped once she is full again

eng::Node* interface_node() {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->GameInterface.get() : nullptr;
}

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}
} // namespace

void CrystalSoul::bind_members(eng::ClassBinder<CrystalSoul>& b) { b.method("crystal_get", &CrystalSoul::crystal_get); }

void CrystalSoul::_ready() {
    auto* delay = get_node_as<eng::Timer>("TimerDelay");
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    auto* detect = get_node_as<eng::Area2D>("AreaDetectPlayer");
    // With one of the three missing no signal is connected, so neither the timer nor contact sets
    // anything going.
    if (!delay || !anim || !detect) {
        eng::log_error(eng::cat("CrystalSoul ", get_path(), ": needs TimerDelay, AnimationPlayer and AreaDetectPlayer"));
        return;
    }
    delay->connect("timeout", eng::callable_mp(this, &CrystalSoul::_on_TimerDelay_timeout));
    anim->connect("animation_finished", eng::callable_mp(this, &CrystalSoul::_on_AnimationPlayer_animation_finished));
    detect->connect("area_entered", eng::callable_mp(this, &CrystalSoul::_on_AreaDetectPlayer_area_entered));
    // A timer already running is left alone, since starting it again would begin its delay anew.
    if (delay->is_stopped()) delay->start();
}

void CrystalSoul::_on_TimerDelay_timeout() {
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("show"))
        anim->play("show");
    play("crystal_soul_generating");
}

void CrystalSoul::_on_AnimationPlayer_animation_finished(const eng::StringName&) {
    if (eng::Node* ui = interface_node()) ui->call("show_flash");
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("idle"))
        anim->play("idle");
    play("crystal_soul_generated");
}

void CrystalSoul::_on_AreaDetectPlayer_area_entered(eng::Node*) {
    // More areas can enter before the node is freed; the first one counts.
    if (_taken) return;
    _taken = true;
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    if (anim && anim->has_animation("get")) anim->play("get");
    else crystal_get(); // without its animation nothing else would give the reward
    play("crystal_soul_get");
    // Comes before the matching release even when crystal_get was called directly above, because
    // _reward releases only after REWARD_HOLD.
    if (GamePause* pause = GamePause::singleton()) pause->hold(this);
    if (eng::Node* ui = interface_node()) {
        // Set back to true at the end of _reward, so a "get" animation has to lead to crystal_get
        // or pausing stays off.
        ui->set("can_pause", false);
        ui->call("update_hud_values");
    }
}

void CrystalSoul::crystal_get() {
    // A repeated call would start a second coroutine, with its own release and its own signal to
    // the interface.
    if (_rewarding) return;
    _rewarding = true;
    _reward();
}

eng::Task CrystalSoul::_reward() {
    if (VarsGlobal* vars = VarsGlobal::singleton()) {
        // Filled before the wait, so the interface update below shows the new values while the
        // game is still held.
        vars->game_data.set("player_hp_now", vars->game_data.get("player_hp_max", 0));
        vars->game_data.set("player_mp_now", vars->game_data.get("player_mp_max", 0));
    }
    if (eng::Node* ui = interface_node()) ui->call("update_hud_values", false);
    co_await eng::wait(REWARD_HOLD);
    // The hold was taken in this node's name, so it is given back before the node is freed.
    if (GamePause* pause = GamePause::singleton()) pause->release(this);
    if (Gamepad* pad = Gamepad::singleton()) pad->release_joystick_if_not_pressed();
    if (eng::Node* ui = interface_node()) {
        ui->set("can_pause", true);
        // Emitted on the interface instead of the crystal, so listeners need no link to a node
        // that is about to go.
        ui->emit_signal("boss_orb_obtained");
    }
    queue_free();
}

ENG_REGISTER_SCRIPT(CrystalSoul, "src/game_objects/drop_items/crystal_soul");

} // namespace qv
