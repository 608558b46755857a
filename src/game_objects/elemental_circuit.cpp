/*
 * Runs a circuit that the player absorbs by charging beside it, and also draws the same circuit as
 * a plain interface picture. Entering the area records the player and listens to her charge
 * signals; a charge starts a short delay timer, which starts the absorb timer, whose end gives the
 * reward. _cancel_absorb() undoes a charge at any stage before that, and _absorbing and _player
 * hold the state these handlers share. The look follows circuit_mode, whose setter refreshes tint,
 * outlines and icon together.
 */
#include "src/game_objects/elemental_circuit.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/light2d.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

namespace {

constexpr double IDLE_SPEED = 0.5;      // playback speed while nothing happens
constexpr double ABSORB_SPEED = 2.0;    // and while it is being absorbed
constexpr double ABSORB_FADE_IN = 0.5;  // s, of the absorbing hum
constexpr double RUMBLE_WEAK = 0.9;
constexpr double RUMBLE_STRONG = 1.0;
constexpr double RUMBLE_SECS = 0.8;

constexpr int64_t ACTION = int64_t(GVar::EC_MODE::ACTION);
constexpr int64_t ABILITY = int64_t(GVar::EC_MODE::ABILITY);
constexpr int64_t SUBWEAPON = int64_t(GVar::EC_MODE::SUBWEAPON);
constexpr int64_t CUSTOM = int64_t(GVar::EC_MODE::CUSTOM);

struct ModeLook {
    const char* tint;
    const char* outline;
};

// Any mode other than ACTION and ABILITY, CUSTOM included, gets the grey tint and black outline.
ModeLook look_of(int64_t mode) {
    if (mode == ACTION) return {"004cff", "002478"};
    if (mode == ABILITY) return {"cb1111", "780000"};
    return {"565656", "000000"};
}

constexpr const char* TINTED_PARTS[] = {"TriangleDown", "TriangleUp", "Shine", "TriangleFront"};
constexpr int64_t ICON_MODES[] = {ACTION, ABILITY, SUBWEAPON};

void play_sfx(const char* name, bool fade_in = false, double fade = 1.0) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(name, fade_in, fade);
}

void stop_sfx(const char* name) {
    if (Audio* audio = Audio::singleton()) audio->stop_sfx(name);
}

// Can return null, so callers test it. It is looked up on each use rather than kept, as the
// interface may change in between.
eng::Node* interface_node() {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->GameInterface.get() : nullptr;
}

} // namespace

// The handlers are bound by name so that connections made outside the class can reach them.
// Properties given a setter refresh the look when written; the others only store their value.
void ElementalCircuit::bind_members(eng::ClassBinder<ElementalCircuit>& b) {
    b.property("circuit_mode", &ElementalCircuit::_get_circuit_mode, &ElementalCircuit::set_circuit_mode);
    b.property("action", &ElementalCircuit::_get_action, &ElementalCircuit::set_action);
    b.property("ability", &ElementalCircuit::_get_ability, &ElementalCircuit::set_ability);
    b.property("subweapon", &ElementalCircuit::_get_subweapon, &ElementalCircuit::set_subweapon);
    b.property("custom_color", &ElementalCircuit::_get_custom_color, &ElementalCircuit::set_custom_color);
    b.property("is_for_ui", &ElementalCircuit::is_for_ui);
    b.property("delete_if_absorbed_anim_ends", &ElementalCircuit::delete_if_absorbed_anim_ends);
    b.property("speed_anim", &ElementalCircuit::_get_speed_anim, &ElementalCircuit::set_speed_anim);
    b.property("entered_player", &ElementalCircuit::entered_player);
    b.property("start_anim", &ElementalCircuit::start_anim);
    b.property_readonly("AnimPlayer", &ElementalCircuit::get_anim_player);
    // The default repeats IDLE_SPEED as a plain number, so the two have to be changed together.
    b.method("set_speed_anim", &ElementalCircuit::set_speed_anim, {eng::Value(0.5)});
    b.method("start_vibration", &ElementalCircuit::start_vibration);
    b.method("stop_vibration", &ElementalCircuit::stop_vibration);
    b.method("_on_AreaDetectPlayer_body_entered", &ElementalCircuit::_on_AreaDetectPlayer_body_entered);
    b.method("_on_AreaDetectPlayer_body_exited", &ElementalCircuit::_on_AreaDetectPlayer_body_exited);
    b.method("_on_TimerStartAbsorb_timeout", &ElementalCircuit::_on_TimerStartAbsorb_timeout);
    b.method("_on_TimerAbsorb_timeout", &ElementalCircuit::_on_TimerAbsorb_timeout);
    b.method("_on_TimerVibration_timeout", &ElementalCircuit::_on_TimerVibration_timeout);
    b.method("_on_TimerConnectPlayerSignals_timeout", &ElementalCircuit::_on_TimerConnectPlayerSignals_timeout);
    b.method("_on_AnimationPlayer_animation_finished", &ElementalCircuit::_on_AnimationPlayer_animation_finished);
    b.method("_on_ElementalCircuit_absorbed", &ElementalCircuit::_on_ElementalCircuit_absorbed);
    b.signal("absorbed");
    b.signal("absorbed_anim_end");
}

// --- the look -------------------------------------------------------------------------------

eng::Sprite* ElementalCircuit::_icon(int64_t mode) const {
    // CUSTOM and unknown modes have no icon and give null, as does a missing node; callers skip
    // both.
    if (mode == ACTION) return get_node_as<eng::Sprite>("Icons/Action");
    if (mode == ABILITY) return get_node_as<eng::Sprite>("Icons/Ability");
    if (mode == SUBWEAPON) return get_node_as<eng::Sprite>("Icons/Subweapon");
    return nullptr;
}

// Overwrites custom_color with the mode's own tint, so a custom colour has to be set after the
// mode.
void ElementalCircuit::set_circuit_mode(int64_t mode) {
    // SUBWEAPON is stored as ACTION, so reading the property back gives ACTION and the action
    // value is the selected one.
    circuit_mode = mode == SUBWEAPON ? ACTION : mode;
    // _refresh_icon() touches one icon only, so the icon of the previous mode has to be hidden
    // here.
    for (int64_t m : ICON_MODES)
        if (eng::Sprite* icon = _icon(m)) icon->hide();
    set_custom_color(eng::Color::html(look_of(circuit_mode).tint));
    _refresh_outlines();
    _refresh_icon(circuit_mode);
}

// Can be set while another mode is active: the frame is updated, but the icon stays hidden until
// its mode is chosen.
void ElementalCircuit::set_action(int64_t value) {
    action = value;
    _refresh_icon(ACTION);
}

void ElementalCircuit::set_ability(int64_t value) {
    ability = value;
    _refresh_icon(ABILITY);
}

void ElementalCircuit::set_subweapon(int64_t value) {
    subweapon = value;
    _refresh_icon(SUBWEAPON);
}

void ElementalCircuit::set_custom_color(eng::Color color) {
    custom_color = color;
    _apply_tint();
}

// CUSTOM carries no circuit number and gives 0.
int64_t ElementalCircuit::get_selected_circuit() const {
    if (circuit_mode == ACTION) return action;
    if (circuit_mode == ABILITY) return ability;
    if (circuit_mode == SUBWEAPON) return subweapon;
    return 0;
}

void ElementalCircuit::_refresh_icon(int64_t mode) {
    eng::Sprite* icon = _icon(mode);
    if (!icon) return;
    const int64_t value = mode == ACTION ? action : (mode == ABILITY ? ability : subweapon);
    // -1 means no circuit, so the icon is hidden without an error.
    if (value == -1) {
        icon->hide();
        return;
    }
    // The value doubles as the frame index: a sheet of 4 by 2 frames accepts 0 to 7, and 8 is
    // logged and hidden.
    if (value < 0 || value >= icon->get_hframes() * icon->get_vframes()) {
        eng::log_error(eng::cat("ElementalCircuit ", get_name(), ": no icon for circuit ", value));
        icon->hide();
        return;
    }
    icon->set_frame(int(value));
    // The frame is kept ready for each mode, but only the icon of the current one shows.
    icon->set_visible(circuit_mode == mode);
}

void ElementalCircuit::_refresh_outlines() {
    const eng::Color outline = eng::Color::html(look_of(circuit_mode).outline);
    for (int64_t m : ICON_MODES) {
        eng::Sprite* icon = _icon(m);
        if (!icon) continue;
        // Its own copy: the scene's material is shared by every glyph.
        eng::Ref<eng::ShaderMaterial> own;
        if (auto shared = icon->get_material().cast<eng::ShaderMaterial>()) own = shared->duplicate().cast<eng::ShaderMaterial>();
        // An icon without a shader material gets a new one with the outline shader, so the colour
        // below always has somewhere to go.
        if (!own) {
            own = eng::Ref<eng::ShaderMaterial>::make();
            own->set_shader("outline");
        }
        own->set_shader_param("line_color", outline);
        icon->set_material(own);
    }
}

// Parts that are not there are skipped, which lets the setters run before the children exist;
// _ready() applies the tint again.
void ElementalCircuit::_apply_tint() {
    for (const char* part : TINTED_PARTS)
        if (auto* item = get_node_as<eng::CanvasItem>(part)) item->set_modulate(custom_color);
    if (auto* light = get_node_as<eng::Light2D>("Light2D")) light->set_color(custom_color);
}

// Stores the speed even when there is no animation player yet, so _ready() can apply it later.
void ElementalCircuit::set_speed_anim(double spe) {
    speed_anim = spe;
    if (eng::AnimationPlayer* anim = get_anim_player()) anim->set_speed_scale(spe);
}

eng::AnimationPlayer* ElementalCircuit::get_anim_player() const { return get_node_as<eng::AnimationPlayer>("AnimationPlayer"); }

// Logs a missing timer but still returns null, so each caller must test the result.
eng::Timer* ElementalCircuit::_timer(const char* name) const {
    auto* t = get_node_as<eng::Timer>(name);
    if (!t) eng::log_error(eng::cat("ElementalCircuit ", get_name(), ": no timer ", name));
    return t;
}

// --- life -----------------------------------------------------------------------------------

void ElementalCircuit::_ready() {
    // The scene's own values came before its children did.
    _apply_tint();
    // The setters found no icons to change while the children were missing, so outlines and all
    // three icons are done again here.
    _refresh_outlines();
    for (int64_t m : ICON_MODES) _refresh_icon(m);

    _area = get_node_as<eng::Area2D>("AreaDetectPlayer");
    // An interface copy loses its area, so the player can never enter it and start an absorb.
    if (is_for_ui && _area.get()) {
        _area->queue_free();
        _area = nullptr;
    }
    set_speed_anim(speed_anim);
    if (eng::AnimationPlayer* anim = get_anim_player(); anim && anim->has_animation(eng::StringName(start_anim)))
        anim->play(eng::StringName(start_anim));
    // A circuit the player already has is removed from the room. Interface copies stay, since they
    // often show owned circuits.
    if (!is_for_ui && ElementalCircuits::has(circuit_mode, get_selected_circuit())) queue_free();
}

// The hum is played by the audio singleton, not by this node, so it could go on after the node has
// left the tree.
void ElementalCircuit::_exit_tree() { stop_sfx("ec_absorbing"); }

// One rumble lasts 0.8 s. The timer asks for another at each timeout, so the rumble can outlast a
// single request until stop_vibration() ends it.
void ElementalCircuit::start_vibration() {
    if (Gamepad* pad = Gamepad::singleton()) pad->start_vibration(0, RUMBLE_WEAK, RUMBLE_STRONG, RUMBLE_SECS);
    if (eng::Timer* t = _timer("TimerVibration")) t->start();
}

// Stopping the pad alone is not enough: the timer would start the rumble again at its next
// timeout.
void ElementalCircuit::stop_vibration() {
    eng::Input::get().stop_joy_vibration(0);
    if (eng::Timer* t = _timer("TimerVibration")) t->stop();
}

void ElementalCircuit::_on_TimerVibration_timeout() {
    if (Gamepad* pad = Gamepad::singleton()) pad->start_vibration(0, RUMBLE_WEAK, RUMBLE_STRONG, RUMBLE_SECS);
}

// --- absorbing ------------------------------------------------------------------------------

void ElementalCircuit::_on_AreaDetectPlayer_body_entered(eng::Node* body) {
    // Having a near_circuit property is what marks a body as one that can absorb; other bodies are
    // ignored.
    if (is_for_ui || !body || !body->has_property("near_circuit")) return;
    auto started = eng::callable_mp(this, &ElementalCircuit::_on_charge_started);
    auto ended = eng::callable_mp(this, &ElementalCircuit::_cancel_absorb);
    // Leaving the area does not disconnect these signals, so a second visit finds them connected
    // and must not connect them twice.
    if (body->has_signal("circuit_charge_started") && !body->is_connected("circuit_charge_started", started))
        body->connect("circuit_charge_started", started);
    if (body->has_signal("circuit_charge_ended") && !body->is_connected("circuit_charge_ended", ended))
        body->connect("circuit_charge_ended", ended);
    body->set("near_circuit", true);
    entered_player = true;
    _player = body;
}

// A charge only starts the delay; the absorb begins when that runs out, so a brief charge has no
// effect.
void ElementalCircuit::_on_charge_started() {
    if (eng::Timer* t = _timer("TimerStartAbsorb")) t->start();
}

void ElementalCircuit::_on_TimerStartAbsorb_timeout() {
    // Up must still be held when the delay ends.
    if (!eng::Input::get().is_action_pressed("ui_up")) return;
    eng::Node* player = _player.get();
    // The charge signals stay connected after she leaves, so a charge begun elsewhere also gets
    // here; entered_player turns it away. _absorbing keeps a running absorb from being started
    // again.
    if (!entered_player || _absorbing || !player || player->get("state").to_string() == "circuit-charge") return;
    start_vibration();
    play_sfx("ec_absorbing", true, ABSORB_FADE_IN);
    _absorbing = true;
    if (eng::AnimationPlayer* anim = get_anim_player()) anim->set_speed_scale(ABSORB_SPEED);
    eng::Timer* absorb = _timer("TimerAbsorb");
    if (absorb) absorb->start();
    auto* tween = get_node_as<eng::Tween>("TweenIconScale");
    if (auto* icons = get_node_as<eng::Node2D>("Icons"); icons && tween && absorb) {
        // The tween takes its length from the absorb timer, so the icon reaches zero size just as
        // the absorb completes. With a wait of 2 s it is at half size after 1 s if the tween is
        // linear.
        tween->interpolate_property(icons, "scale", eng::Vector2(1, 1), eng::Vector2(0, 0), absorb->get_wait_time());
        tween->start();
    }
}

// Reached when the charge ends, when she leaves the area, when a connected character is damaged,
// and at the close of a finished absorb. Calling it with nothing running is harmless.
void ElementalCircuit::_cancel_absorb() {
    // Comes before the test below because during the delay _absorbing is still false; otherwise a
    // cancelled charge could still start the absorb.
    if (eng::Timer* t = _timer("TimerStartAbsorb")) t->stop();
    if (!_absorbing) return;
    stop_vibration();
    stop_sfx("ec_absorbing");
    _absorbing = false;
    if (eng::AnimationPlayer* anim = get_anim_player()) anim->set_speed_scale(IDLE_SPEED);
    if (eng::Timer* t = _timer("TimerAbsorb")) t->stop();
    // The tween is dropped before the scale is reset, or its next step would shrink the icon
    // again.
    if (auto* tween = get_node_as<eng::Tween>("TweenIconScale")) tween->remove_all();
    if (auto* icons = get_node_as<eng::Node2D>("Icons")) icons->set_scale({1, 1});
}

void ElementalCircuit::_on_AreaDetectPlayer_body_exited(eng::Node* body) {
    // Only the body recorded on entry counts. This also makes a second exit for the same body do
    // nothing, since _player is cleared below.
    if (!entered_player || !body || body != _player.get()) return;
    // Read before _cancel_absorb(), which clears it. Only a player who was absorbing is sent back
    // to idle; one just walking past keeps her state.
    const bool was_absorbing = _absorbing;
    _cancel_absorb();
    if (was_absorbing) body->call("change_state", "idle");
    body->set("near_circuit", false);
    entered_player = false;
    _player = nullptr;
}

// _absorbing is left true until the closing exit call, which relies on it to send her back to
// idle.
void ElementalCircuit::_on_TimerAbsorb_timeout() {
    if (!_absorbing) return;
    // Asked before obtain(), which would make a new circuit look like one already owned.
    const bool owned = ElementalCircuits::has(circuit_mode, get_selected_circuit());
    stop_vibration();
    eng::AnimationPlayer* anim = get_anim_player();
    if (anim) {
        anim->set_speed_scale(IDLE_SPEED);
        if (anim->has_animation("absorbed")) anim->play("absorbed");
    }
    stop_sfx("ec_absorbing");
    play_sfx("ec_absorbed");
    // With the area gone the circuit cannot be entered again while its last animation plays.
    if (eng::Area2D* area = _area.get()) area->queue_free();
    _area = nullptr;

    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* ui = interface_node();
    // A custom circuit, or one she already has, refills her mana to the maximum and does not emit
    // absorbed.
    if (circuit_mode == CUSTOM || owned) {
        if (vars) vars->game_data.set("player_mp_now", vars->game_data.get("player_mp_max", 0));
        if (ui) ui->call("update_hud_values");
    } else {
        if (ElementalCircuits* circuits = ElementalCircuits::singleton()) circuits->obtain(circuit_mode, get_selected_circuit());
        if (eng::Node* room = vars ? vars->GameScenario.get() : nullptr) room->emit_signal("circuit_obtained");
        // A handler of absorbed may free this node. The reference tells whether it still exists
        // before another member is touched.
        eng::ObjectRef<ElementalCircuit> self(this);
        emit_signal("absorbed");
        if (!self.get()) return;
        // Fetched again because the handlers of the signal may have changed the interface.
        if ((ui = interface_node())) ui->call("update_hud_values", false);
    }
    // Its area is gone, which counts as her leaving it.
    if (eng::Node* player = _player.get()) _on_AreaDetectPlayer_body_exited(player);
}

// Opens the description of the selected circuit. The absorbed signal is emitted only for a newly
// gained one, so a handler tied to it stays quiet on a mana refill.
void ElementalCircuit::_on_ElementalCircuit_absorbed() {
    // The up she held to absorb it would read as held on the description screen.
    eng::Input::get().action_release("ui_up");
    if (eng::Node* ui = interface_node()) ui->call("show_circuit_desc", get_selected_circuit(), circuit_mode);
}

void ElementalCircuit::_on_AnimationPlayer_animation_finished(const eng::StringName& anim_name) {
    // Other animations, such as the starting one, also finish here and must not end the circuit.
    if (anim_name != eng::StringName("absorbed")) return;
    // Guards against a handler of the signal freeing the node before delete_if_absorbed_anim_ends
    // is read.
    eng::ObjectRef<ElementalCircuit> self(this);
    emit_signal("absorbed_anim_end");
    if (self.get() && delete_if_absorbed_anim_ends) queue_free();
}

void ElementalCircuit::_on_TimerConnectPlayerSignals_timeout() {
    if (is_for_ui) return;
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* player = vars ? vars->Player.get() : nullptr;
    // Only a character that tells of absorbing has hits cancel it this way; the heroine's hits
    // change her state, which cancels it already.
    if (!player || !player->has_signal("circuit_absorb_started") || !player->has_signal("circuit_absorb_canceled")) return;
    auto cancel = eng::callable_mp(this, &ElementalCircuit::_cancel_absorb);
    // Deferred, so the cancel runs after the code that emitted damaged has finished. The
    // is_connected test keeps a repeated timeout from connecting twice.
    if (!player->is_connected("damaged", cancel)) player->connect("damaged", cancel, {}, eng::CONNECT_DEFERRED);
}

ENG_REGISTER_SCRIPT(ElementalCircuit, "src/game_objects/elemental_circuit");

} // namespace qv
