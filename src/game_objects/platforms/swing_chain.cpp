/*
 * Lets the heroine hang from a pendulum by her whip, wind the chain, kick the swing left and right
 * and leap off. A whip hit with the swing ability calls start_swing; _hook takes her input and
 * gravity away and tweens her to the bob, and _on_Tween_completed lets the pendulum run. _process
 * then reads the keys until attack is let go, and stop_swing hands her back. _active says that the
 * chain holds her, _update_player_pos_on_process that the pull is over and she follows the bob.
 */
#include "src/game_objects/platforms/swing_chain.hpp"

#include "engine/core/callable.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/animation_tree.hpp"
#include "engine/scene/line2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/characters/voduvez.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/scripts/pendulum.hpp"

namespace qv {

namespace {
constexpr double HOOK_TWEEN_TIME = 0.1; // s, her pull up under the bob
constexpr double WIND_STEP = 1.0;       // px of chain per frame while up or down is held

void play_sfx(const char* name) {
    if (Audio* a = Audio::singleton()) a->play_sfx(name);
}
} // namespace

void SwingChain::bind_members(eng::ClassBinder<SwingChain>& b) {
    b.method("start_swing", &SwingChain::start_swing);
    b.method("stop_swing", &SwingChain::stop_swing, {eng::Value(false)});
    b.method("is_active", &SwingChain::is_active);
    b.method("_on_AreaDetectChain_area_entered", &SwingChain::_on_AreaDetectChain_area_entered);
    b.method("_on_AreaPendulumDisable_area_entered", &SwingChain::_on_AreaPendulumDisable_area_entered);
    b.method("_on_AreaPendulumDisable_area_exited", &SwingChain::_on_AreaPendulumDisable_area_exited);
    b.method("_on_Tween_completed", &SwingChain::_on_Tween_completed);
    b.method("_on_TimerConnectSignals_timeout", &SwingChain::_on_TimerConnectSignals_timeout);
    b.signal("hooked");
}

Voduvez* SwingChain::_heroine() const {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? dynamic_cast<Voduvez*>(vars->Player.get()) : nullptr;
}
Pendulum* SwingChain::_pendulum() const { return get_node_as<Pendulum>("StartPendulum"); }
eng::Node2D* SwingChain::_bob() const { return get_node_as<eng::Node2D>("EndPendulum"); }
// Where the heroine is placed: HANG_BELOW under the bob, or under this node when there is no bob.
eng::Vector2 SwingChain::_hang_point() const {
    eng::Node2D* bob = _bob();
    return (bob ? bob->get_global_position() : get_global_position()) + eng::Vector2(0, HANG_BELOW);
}

void SwingChain::_ready() {
    _chain = get_node_as<eng::Line2D>("Line2D");
    _tween = get_node_as<eng::Tween>("Tween");
    // The instance id makes the group name differ from one chain to the next.
    _group_name = eng::cat("swing_chain_", int64_t(get_instance_id().id));
    // Only this chain's bob counts in its own limit zone.
    for (const char* path : {"AreaPendulumDisable", "EndPendulum/AreaPendulum"})
        if (eng::Node* n = get_node_or_null(path)) n->add_to_group(_group_name);
        else eng::log_error(eng::cat("SwingChain: no ", path));
    if (!_pendulum() || !_bob()) eng::log_error("SwingChain: StartPendulum and EndPendulum are needed");
    // Forced, because _active is still false and a plain call would return before putting the
    // pendulum and the line to rest.
    stop_swing(true);
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("inactive"))
        anim->play("inactive");
}

void SwingChain::_on_AreaDetectChain_area_entered(eng::Node* area) {
    // The hit lines are shown before the hit is judged, so a refused one shows them too.
    if (auto* scenario = dynamic_cast<GScenario*>(VarsGlobal::singleton() ? VarsGlobal::singleton()->GameScenario.get() : nullptr))
        if (auto* ring = get_node_as<eng::Node2D>("AreaDetectChain"))
            scenario->show_hit_lines("hit_low", 1, ring->get_global_position());
    auto* hitbox = dynamic_cast<HitboxPlayer*>(area);
    // Any other area, a whip without the ability and a hit while the chain is in use all end in
    // the refusal sound.
    if (hitbox && hitbox->is_whip() && !_active &&
        ElementalCircuits::has(int64_t(GVar::EC_MODE::ABILITY), int64_t(GVar::EC_ABILITY::SWING))) {
        start_swing();
        return;
    }
    play_sfx("ui_incorrect");
}

eng::Task SwingChain::_hook() {
    Pendulum* pendulum = _pendulum();
    eng::Node2D* bob = _bob();
    if (!pendulum || !bob) co_return;
    Voduvez* v = _heroine();
    if (v) {
        // The bob goes to her before the pendulum is switched on, so the chain reaches out to
        // where she stands.
        bob->set_global_position(v->get_global_position());
        if (v->anim_state_machine) v->anim_state_machine->start("swing");
    }
    pendulum->set_active_pendulum(true);
    co_await eng::next_frame();
    // Held still until she is under the bob.
    pendulum->set_physics_process(false);
    // Raised only after the first wait; until here _process and an unforced stop_swing return at
    // once.
    _active = true;
    // She is looked up again after each wait, since a pointer taken a frame earlier may no longer
    // hold.
    v = _heroine();
    if (!v) co_return;
    v->is_chain_swing = true;
    // Input off first: switching it off puts her in "idle" or "fall", which would undo "swing".
    v->set_enabled_input(false);
    v->change_state("swing", true, false);
    v->gravity_enabled = false;
    v->velocity = {};
    co_await eng::next_frame();
    v = _heroine();
    // The chain may have been released during the wait, for instance by letting go of attack; the
    // tween must not pull her back then.
    if (!v || !_active) co_return;
    if (eng::Tween* tw = _tween.get()) {
        tw->interpolate_property(v, "global_position", v->get_global_position(), _hang_point(), HOOK_TWEEN_TIME);
        tw->start();
    }
    emit_signal("hooked");
}

void SwingChain::_on_Tween_completed() {
    // A release during the pull clears _active, and a completion that still arrives must not set
    // the pendulum going.
    if (!_active) return;
    _update_player_pos_on_process = true;
    if (Pendulum* p = _pendulum()) p->set_physics_process(true);
    if (eng::Line2D* c = _chain.get()) c->show();
}

void SwingChain::_process(double) {
    if (!_active) return;
    Pendulum* pendulum = _pendulum();
    eng::Node2D* bob = _bob();
    if (!pendulum || !bob) return;
    Voduvez* v = _heroine();
    eng::Input& in = eng::Input::get();
    if (v && v->anim_state_machine) {
        const double w = pendulum->angular_velocity;
        const char* pose = "swing";
        // The pose depends on the swing's direction and on her facing: the same positive speed is
        // "swing-front" with facing 1 and "swing-back" with -1. Speeds from -POSE_SPEED to
        // POSE_SPEED keep the plain "swing".
        if (w > POSE_SPEED) pose = v->facing > 0 ? "swing-front" : "swing-back";
        else if (w < -POSE_SPEED) pose = v->facing > 0 ? "swing-back" : "swing-front";
        v->anim_state_machine->travel(pose);
    }
    if (eng::Line2D* c = _chain.get(); c && c->get_point_count() > 1) c->set_point_position(1, bob->get_position());
    // Tested ahead of the limit check below, so she can let go inside the limit zone too.
    if (!in.is_action_pressed("attack")) {
        stop_swing();
        return;
    }
    // Left out during the pull, when the tween is moving her and the two would fight over her
    // position.
    if (v && _update_player_pos_on_process) v->set_global_position(_hang_point());
    // In the limit zone winding and kicks are ignored until the bob has left it.
    if (_reached_limit) return;
    const bool up = in.is_action_pressed("ui_up");
    if (up || in.is_action_pressed("ui_down")) {
        // Up wins when both keys are held. The step is per frame, not scaled by time: at 60 frames
        // a second the chain changes by 60 px/s.
        pendulum->modify_length(up ? -WIND_STEP : WIND_STEP);
        if (Audio* a = Audio::singleton(); a && !a->sfx_is_playing("whip_chain_l")) a->play_sfx("whip_chain_l");
    }
    // A kick needs a fresh press; holding the key gives just one.
    if (in.is_action_just_pressed("ui_left")) pendulum->kick(-1);
    else if (in.is_action_just_pressed("ui_right")) pendulum->kick(1);
}

void SwingChain::_on_AreaPendulumDisable_area_entered(eng::Node* area) {
    if (!area || !area->is_in_group(_group_name)) return;
    _reached_limit = true;
    if (Pendulum* p = _pendulum()) {
        // Halved once on each entry, not per frame: an angular velocity of 0.04 goes on as 0.02.
        p->angular_acceleration *= 0.5;
        p->angular_velocity *= 0.5;
    }
}

void SwingChain::_on_AreaPendulumDisable_area_exited(eng::Node* area) {
    if (area && area->is_in_group(_group_name)) _reached_limit = false;
}

void SwingChain::stop_swing(bool force) {
    // Each chain listens to the heroine being hurt, so this also keeps the chains she is not
    // hanging from from throwing her into a jump.
    if (!_active && !force) return;
    _active = false;
    _update_player_pos_on_process = false;
    if (auto* anchor = get_node_as<eng::CanvasItem>("AnchorActive")) anchor->hide();
    if (eng::Line2D* c = _chain.get()) c->hide();
    Pendulum* pendulum = _pendulum();
    if (pendulum) pendulum->set_active_pendulum(false);
    Voduvez* v = _heroine();
    if (!v) return;
    v->is_chain_swing = false;
    v->set_enabled_input(true);
    v->gravity_enabled = true;
    v->set_global_position(_hang_point());
    auto* cooldown = get_node_as<eng::Timer>("TimerJumpCoolDown");
    // The full jump and the fresh jump count come only when the cooldown is not running. Hooking
    // on and letting go again within RELEASE_COOLDOWN gives RELEASE_HOP and leaves the count
    // alone.
    if (cooldown && cooldown->is_stopped()) {
        cooldown->start(RELEASE_COOLDOWN);
        v->velocity = {0, RELEASE_JUMP};
        v->reset_num_jumps();
    } else {
        v->velocity = {0, RELEASE_HOP};
    }
    if (Audio* a = Audio::singleton()) a->play_voice("voduvez_move");
    v->change_state("jump", true, false);
    // Letting go during the pull leaves a tween that would go on moving her.
    if (eng::Tween* tw = _tween.get()) tw->remove_all();
    // Radians per frame read as px/s: the release is all but straight up, as the rooms expect.
    if (pendulum) v->velocity.x += pendulum->angular_velocity;
}

void SwingChain::_on_heroine_hit() { stop_swing(); }

void SwingChain::_on_TimerConnectSignals_timeout() {
    Voduvez* v = _heroine();
    // Without a heroine nothing is connected on this timeout.
    if (!v || !v->has_signal("damaged")) return;
    for (const char* sig : {"damaged", "dead"}) {
        eng::Callable drop = eng::callable_mp(this, &SwingChain::_on_heroine_hit);
        // The check lets the timer fire repeatedly without a second connection to the same signal.
        if (!v->is_connected(sig, drop)) v->connect(sig, drop);
    }
}

ENG_REGISTER_SCRIPT(SwingChain, "src/game_objects/platforms/swing_chain");

} // namespace qv
