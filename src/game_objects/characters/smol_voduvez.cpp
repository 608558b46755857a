/*
 * Drives the child character: a physics frame turns input into velocity, moves the body once, then
 * corrects the state from what the move found. Input goes through _read_input to the moves (walk,
 * jump, crouch, slide), which set velocity and mostly call change_state; that picks animation,
 * collision shape and trail together. _fix_state and _on_landed settle falls and landings, so they
 * must run after the move, when the floor result is fresh. Timers carry what outlasts a frame: the
 * grace off a ledge, the slide, the loss of control after a blow and invulnerability.
 */
#include "src/classes/funcs_room.hpp"
#include "src/game_objects/characters/smol_voduvez.hpp"

#include <cmath>
#include <iterator>

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/physics/ray_cast2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/animation_tree.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/debug_menu.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_numbers.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/characters/player_body.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

namespace {
constexpr double WALK_SPEED = 90.0;          // px/s
constexpr double WALK_SPEED_WATER = 60.0;    // px/s
constexpr double JUMP_VELOCITY = 190.0;      // px/s
constexpr double JUMP_VELOCITY_WATER = 225.0;
constexpr double GRAVITY = 350.0;            // px/s^2
constexpr double GRAVITY_WATER = 200.0;
constexpr double FALL_MULTIPLIER = 15.0;     // half of it, in px/s, is added every falling frame
constexpr double FALL_MULTIPLIER_WATER = 2.5;
// From a standstill in the air toward 90 px/s she has 9 after the first call and 17.1 after the
// second; on the floor the full speed is set at once.
constexpr double AIR_STEER = 0.1;            // share of the way to the walking speed per call
// A rise of 190 px/s let go at once drops to 76, so a short tap gives a low jump.
constexpr double JUMP_CUT = 0.6;             // how far a let-go jump's rise goes toward 0
constexpr double JUMP_DIAG_SPEED = 20.0;     // px/s

// A slope of 45 degrees still counts as floor, one of 47 does not.
constexpr double SLOPE_LIMIT_DEG = 46.0;
constexpr double SNAP_LENGTH = 8.0;          // px
constexpr int MAX_SLIDES = 4;
constexpr double FALL_SPEED_CAP = 600.0;     // px/s
constexpr double HARD_LANDING = 350.0;       // px/s: crouches on landing
constexpr double HARD_LANDING_CROUCH = 0.6;  // s
constexpr double CORNER_NUDGE = 7.5;         // px
constexpr double CORNER_STEP = 0.5;          // px
constexpr double DROP_THROUGH = 11.0;        // px

constexpr int64_t SLIDE_COST = 40;           // stamina, also the least it needs
// On land 1.8 * 90 = 162 px/s, so the 0.5 s of a slide carry her about 81 px; in water it is 108
// px/s and 54 px.
constexpr double SLIDE_SPEED = 1.8;          // times the walking speed
constexpr double SLIDE_TIME = 0.5;           // s
constexpr double SLIDE_INVULNERABLE = 0.5;   // s

constexpr double HIT_ALPHA = 0.5;            // the body while invulnerable
const eng::Color DEATH_TINT(0.74, 0.56, 0.56); // rosy brown

constexpr PlayerBody::Rumble AUTO_CROUCH_RUMBLE{0.2, 0.5, 0.3};
constexpr PlayerBody::Rumble SLIDE_RUMBLE{0.2, 0.1, 0.5};
constexpr PlayerBody::Rumble HIT_WHILE_DEAD_RUMBLE{1.0, 1.0, 3.0};
constexpr PlayerBody::Trail LOW_TRAIL{0.5, 0.08}; // sliding and the double jump
constexpr PlayerBody::Trail DODGE_TRAIL{0.5, 0.1};

constexpr const char* SHINE_SCENE = "src/game_objects/vfx/shine_particle";

// Indexed by T in _ready, so the order must match that enum name for name; a swap would silently
// hand out the wrong timer.
const char* const TIMER_NAMES[] = {"TimerReady", "TimerReady2", "AutoCrouch", "CoyoteTime", "DashTime",
                                   "TimerAfterHurtCrouch", "TimerRecoverFromHurtOnWater", "TimerAfterDamage",
                                   "TimeInvencibility", "TimerIdle"};

struct StateName {
    SmolVoduvez::State state;
    const char* name;
};
// Two names lead to DASH, which is stored as "dash" either way; only the animation and the trail
// tell a dodge apart. A name not listed here can only be a pose.
constexpr StateName STATE_NAMES[] = {
    {SmolVoduvez::State::IDLE, "idle"},   {SmolVoduvez::State::RUN, "run"},     {SmolVoduvez::State::JUMP, "jump"},
    {SmolVoduvez::State::FALL, "fall"},   {SmolVoduvez::State::CROUCH, "crouch"}, {SmolVoduvez::State::SLIDE, "slide"},
    {SmolVoduvez::State::DASH, "dash"},   {SmolVoduvez::State::DASH, "dodge"},  {SmolVoduvez::State::HURT, "hurt"},
    {SmolVoduvez::State::DEAD, "dead"},
};

eng::Input& input() { return eng::Input::get(); }
int64_t side_of(double v) { return v < 0 ? -1 : 1; }

void voice(const char* name) {
    if (Audio* audio = Audio::singleton()) audio->play_voice(name);
}
VarsGlobal* vars() { return VarsGlobal::singleton(); }
// Null without the globals or while the current scenario is not a GScenario, so callers check it.
GScenario* scenario() { return vars() ? dynamic_cast<GScenario*>(vars()->GameScenario.get()) : nullptr; }
void cancel_quick_menu() {
    if (GScenario* room = scenario()) room->cancel_quick_menu_use();
}
} // namespace

SmolVoduvez::SmolVoduvez()
    : speed_max(WALK_SPEED), fall_multiplier(FALL_MULTIPLIER), jump_velocity(JUMP_VELOCITY), gravity(GRAVITY),
      _snap_vector(_snap_direction * SNAP_LENGTH) {}

void SmolVoduvez::bind_members(eng::ClassBinder<SmolVoduvez>& b) {
    b.property("state", &SmolVoduvez::get_state_name, &SmolVoduvez::_set_state_by_name);
    b.property_readonly("prev_state", &SmolVoduvez::get_prev_state_name);
    b.property("facing", &SmolVoduvez::facing);
    b.property("velocity", &SmolVoduvez::velocity);
    b.property("direction", &SmolVoduvez::direction);
    b.property("speed_max", &SmolVoduvez::speed_max);
    b.property("fall_multiplier", &SmolVoduvez::fall_multiplier);
    b.property("jump_velocity", &SmolVoduvez::jump_velocity);
    b.property("gravity", &SmolVoduvez::gravity);
    b.property("stop_on_slope", &SmolVoduvez::stop_on_slope);
    b.property("anim_current", &SmolVoduvez::anim_current);
    b.property("enabled_input", &SmolVoduvez::enabled_input);
    b.property("physics_param", &SmolVoduvez::physics_param);
    b.property("is_freezed", &SmolVoduvez::is_freezed);
    b.property_readonly("BodyNode", &SmolVoduvez::_get_body_node);
    b.property_readonly("HurtBox", &SmolVoduvez::_get_hurt_box);
    b.property_readonly("anim_state_machine", &SmolVoduvez::_get_playback);
    b.method("change_state", &SmolVoduvez::change_state, {eng::Value(false), eng::Value(true)});
    b.method("change_physics_params", &SmolVoduvez::change_physics_params, {eng::Value("normal")});
    b.method("set_enabled_input", &SmolVoduvez::set_enabled_input, {eng::Value(true)});
    b.method("move", &SmolVoduvez::move);
    b.method("stop_move", &SmolVoduvez::stop_move);
    b.method("crouch", &SmolVoduvez::crouch);
    b.method("auto_crouch", &SmolVoduvez::auto_crouch, {eng::Value(AUTO_CROUCH_TIME)});
    b.method("jump", &SmolVoduvez::jump, {eng::Value(1.0), eng::Value(true), eng::Value(true)});
    b.method("slide", &SmolVoduvez::slide);
    b.method("drop_from_floor", &SmolVoduvez::drop_from_floor);
    b.method("hurt", &SmolVoduvez::hurt, {eng::Value(INVINCIBLE_TIME)});
    b.method("knockback", &SmolVoduvez::knockback, {eng::Value(1), eng::Value(1)});
    b.method("invencibility", &SmolVoduvez::invencibility, {eng::Value(INVINCIBLE_TIME), eng::Value(true)});
    b.method("death", &SmolVoduvez::death);
    b.method("_on_AnimIdle2_finished", &SmolVoduvez::_on_AnimIdle2_finished);
    b.method("_on_TimerIdle_timeout", &SmolVoduvez::_on_TimerIdle_timeout);
    b.method("_on_AutoCrouch_timeout", &SmolVoduvez::_on_AutoCrouch_timeout);
    b.method("_on_DashTime_timeout", &SmolVoduvez::_on_DashTime_timeout);
    b.method("_on_TimeInvencibility_timeout", &SmolVoduvez::_on_TimeInvencibility_timeout);
    b.method("_on_TimerAfterHurtCrouch_timeout", &SmolVoduvez::_on_TimerAfterHurtCrouch_timeout);
    b.method("_on_TimerRecoverFromHurtOnWater_timeout", &SmolVoduvez::_on_TimerRecoverFromHurtOnWater_timeout);
    b.signal("damaged");
    b.signal("stats_changed");
    b.signal("floor_exited");
    b.signal("dead");
}

// --- small helpers --------------------------------------------------------------------------

bool SmolVoduvez::_running(T which) const { return _t(which) && !_t(which)->is_stopped(); }

bool SmolVoduvez::_on_moving_floor() const { return is_on_floor() && get_floor_velocity() != eng::Vector2(); }

// One ray is enough, so she can still drop through with only one side over the platform.
bool SmolVoduvez::_on_oneway_floor() const {
    return (RayCastOnewayFloor && RayCastOnewayFloor->is_colliding()) ||
           (RayCastOnewayFloor2 && RayCastOnewayFloor2->is_colliding());
}

// A scene without this ray always counts as having room to stand.
bool SmolVoduvez::can_stand() const { return !(RayCastCrouchRoof && RayCastCrouchRoof->is_colliding()); }

bool SmolVoduvez::_has_ability(int64_t ability) const {
    return ElementalCircuits::has(int64_t(GVar::EC_MODE::ABILITY), ability);
}

void SmolVoduvez::_set_alpha(double alpha) const {
    if (!BodyNode) return;
    const eng::Color c = BodyNode->get_modulate();
    BodyNode->set_modulate({c.r, c.g, c.b, alpha});
}

void SmolVoduvez::_set_bubbles(bool on) const {
    if (auto* bubbles = get_node_as<eng::CPUParticles2D>("Sprite/AreaDetectWater2/Particles2DBubbles"))
        bubbles->set_emitting(on);
}

void SmolVoduvez::_shape(const char* name) const {
    if (AnimCollision && AnimCollision->has_animation(name)) AnimCollision->play(name);
}

eng::Node* SmolVoduvez::_get_body_node() const { return BodyNode; }
eng::Node* SmolVoduvez::_get_hurt_box() const { return HurtBox; }
eng::Object* SmolVoduvez::_get_playback() const { return anim_state_machine; }

std::string SmolVoduvez::get_state_name() const { return _name; }

// Sets only the state and its name: animation, shape, trail and the previous name stay as they
// are. Poses are refused, and unlike change_state it can also lead out of DEAD.
void SmolVoduvez::_set_state_by_name(const std::string& name) {
    for (const StateName& s : STATE_NAMES)
        if (name == s.name) {
            _state = s.state;
            _name = s.state == State::DASH ? "dash" : s.name;
            return;
        }
    eng::log_error(eng::cat("SmolVoduvez: no state \"", name, "\""));
}

// --- ready ----------------------------------------------------------------------------------

void SmolVoduvez::_ready() {
    BodyNode = get_node_as<eng::Sprite>("Sprite");
    HurtBox = get_node_or_null("HurtBoxPlayer");
    RayCastCrouchRoof = get_node_as<eng::RayCast2D>("Sprite/RayCastCrouchRoof");
    RayCastOnewayFloor = get_node_as<eng::RayCast2D>("Sprite/RayCastOnewayFloor");
    RayCastOnewayFloor2 = get_node_as<eng::RayCast2D>("Sprite/RayCastOnewayFloor2");
    AnimTree = get_node_as<eng::AnimationTree>("AnimationTree");
    AnimCollision = get_node_as<eng::AnimationPlayer>("AnimCollision");
    _trail = get_node_as<GhostTrail>("Sprite/GhostTrail");
    for (size_t i = 0; i < size_t(T::COUNT); ++i)
        _timers[i] = get_node_as<eng::Timer>(eng::NodePath(std::string("Timers/") + TIMER_NAMES[i]));
    // Only reported: the code goes on, which is why later uses of these nodes test for null.
    if (!BodyNode || !AnimTree || !HurtBox) eng::log_error("SmolVoduvez: the scene lacks its Sprite, AnimationTree or HurtBoxPlayer");
    _shine = eng::ResourceLoader::load_scene(SHINE_SCENE);

    if (vars()) vars()->Player = this;
    if (_trail) _trail->enabled = Config::read("gameplay", "player_afterimage", true).to_bool();
    if (AnimTree) {
        anim_state_machine = AnimTree->get_playback();
        AnimTree->set_active(true);
    }
    // Only a stored -1 faces her left; a missing or odd value gives 1.
    facing = vars() && vars()->game_data.get("player_facing", eng::Value(1)).to_int() == -1 ? -1 : 1;
    if (BodyNode) BodyNode->set_scale({double(facing), BodyNode->get_scale().y});
    _wait_until_ready();
}

eng::Task SmolVoduvez::_wait_until_ready() {
    // Until the timer fires, _physics_process skips input, gravity and landings. Without the timer
    // she is ready at once.
    if (eng::Timer* ready = _t(T::READY)) {
        ready->start();
        // Runs beside the first timer and mutes the footstep of a landing while it lasts.
        if (_t(T::READY2)) _t(T::READY2)->start();
        co_await eng::wait_signal(ready, "timeout");
    }
    _character_ready = true;
}

// --- states ---------------------------------------------------------------------------------

std::string SmolVoduvez::_anim_for(const std::string& name) const {
    if (name == "jump") {
        // A second jump gets its own animation only if the first left the floor or the ledge's
        // grace; an air jump out of a plain fall looks like a first one.
        if (_num_jumps > 1 && _jump_pressed_on_floor) return "jump2";
        // jump_diag needs a held direction and more than 20 px/s. Running at 90 passes, while the
        // first 9 px/s of air steering do not.
        return direction.x != 0 && std::abs(velocity.x) > JUMP_DIAG_SPEED ? "jump_diag" : "jump_up";
    }
    // Under a low roof there is no room for the upright hurt pose.
    if (name == "hurt" && !can_stand()) return "crouch";
    return name;
}

void SmolVoduvez::_play(const std::string& anim, bool travel) {
    if (!anim_state_machine) return;
    if (travel) anim_state_machine->travel(eng::StringName(anim));
    else anim_state_machine->start(eng::StringName(anim));
}

// Reads the state as well as the animation, so it must come after _enter.
void SmolVoduvez::_trail_for(const std::string& anim) const {
    if (!_trail) return;
    if (_in(State::DASH)) {
        if (anim == "dodge") _trail->start_trail(DODGE_TRAIL.secs, DODGE_TRAIL.every);
        else _trail->start_trail();
    } else if ((_in(State::SLIDE) && is_on_floor() && !_on_moving_floor()) || anim == "jump2") {
        _trail->start_trail(LOW_TRAIL.secs, LOW_TRAIL.every);
    } else {
        _trail->stop_trail();
    }
}

void SmolVoduvez::_enter(State s, const std::string& name) {
    _prev_name = _name;
    _state = s;
    _name = s == State::DASH ? "dash" : name;
}

// The one full way to switch state: it checks the name, stores it and then sets animation, shape
// and trail to match. Repeating the current name does nothing unless force_change is set. With
// travel_anim the animation tree walks to the new node, without it the node starts at once.
void SmolVoduvez::change_state(const std::string& new_state, bool force_change, bool travel_anim) {
    State s = State::POSE;
    for (const StateName& n : STATE_NAMES)
        if (new_state == n.name) s = n.state;
    // An unlisted name passes only if the animation tree has a node for it, so a misspelt state
    // leaves her as she was.
    if (s == State::POSE && !(AnimTree && AnimTree->get_tree_root() && AnimTree->get_tree_root()->has_state(eng::StringName(new_state)))) {
        eng::log_error(eng::cat("SmolVoduvez: no state or pose \"", new_state, "\""));
        return;
    }
    // Death is final here: no late timer or landing can bring another state back through this
    // method.
    if (_in(State::DEAD) && s != State::DEAD) return;
    const std::string stored = s == State::DASH ? "dash" : new_state;
    if (stored == _name && !force_change) return;

    if (auto* blood = get_node_as<eng::CPUParticles2D>("Sprite/Particles2DBloodHurt")) blood->set_emitting(false);
    _enter(s, new_state);
    const std::string anim = _anim_for(new_state);
    // Any change starts the wait for the idle variation anew.
    if (eng::Timer* idle = _t(T::IDLE)) idle->start();
    _play(anim, travel_anim);
    // The states not named here keep the shape they come with.
    switch (s) {
    case State::CROUCH:
    case State::SLIDE: _shape("crouch"); break;
    case State::IDLE:
    case State::FALL: _shape("stand"); break;
    default: break;
    }
    _trail_for(anim);
}

// The way out of a crouch, slide or dash that has lost the floor. It skips change_state to start
// at "pre_fall", so it sets the standing shape itself. A dash whose time still runs is left alone.
void SmolVoduvez::_return_to_fall() {
    if (_in(State::DASH) && _running(T::DASH)) return;
    _play("pre_fall", false);
    _enter(State::FALL, "fall");
    _shape("stand");
    // Otherwise the timeout of a slide broken off at a ledge would still act on the state that
    // followed.
    if (_t(T::DASH)) _t(T::DASH)->stop();
}

// --- the physics frame ----------------------------------------------------------------------

void SmolVoduvez::_physics_process(double delta) {
    if (is_freezed) return;
    // Kept from before the move, which takes the downward speed away when she touches the floor;
    // _on_landed judges a hard landing by it.
    if (velocity.y > 0) _last_velocity_y = velocity.y;
    anim_current = anim_state_machine ? anim_state_machine->get_current_node().str() : std::string();
    _was_on_floor = is_on_floor();
    // Stopping on slopes is switched off on a moving floor, and the move below takes this flag.
    stop_on_slope = !_on_moving_floor();

    // Comes before gravity and the move, so a jump leaves the floor in the same frame.
    if (_character_ready) _read_input();

    // Falls get heavier every frame; a let-go jump button cuts the rise.
    if (velocity.y > 0) velocity.y += 0.5 * fall_multiplier;
    else if (enabled_input && velocity.y < 0 && input().is_action_just_released("jump"))
        velocity.y = eng::lerp(velocity.y, 0.0, JUMP_CUT);

    // Unlike the heroine's, the nudge also helps her when she is thrown or has no controls.
    PlayerBody::correct_corner(*this, velocity, CORNER_NUDGE, CORNER_STEP, delta);

    // No gravity during the grace time: she runs on level past the ledge, and a jump made then
    // starts as from the floor.
    if (_character_ready && !_running(T::COYOTE)) velocity.y -= gravity * _floor_normal.y * delta;

    velocity = move_and_slide_with_snap(velocity, _snap_vector, _floor_normal, stop_on_slope, MAX_SLIDES,
                                        eng::deg2rad(SLOPE_LIMIT_DEG));

    // The state must still be RUN, so a jump, which has already changed it, gets no grace time.
    if (_was_on_floor && !is_on_floor() && _in(State::RUN)) {
        if (_t(T::COYOTE)) _t(T::COYOTE)->start();
        // With no vertical speed _fix_state sees no fall, so she stays in "run" for the grace
        // time.
        velocity.y = 0;
    }

    // Before the landing step, so that a landing crouch has the last word over idle or run.
    _fix_state();
    if (_character_ready && !_was_on_floor && is_on_floor()) _on_landed();

    if (!is_on_floor() && velocity.y > FALL_SPEED_CAP) velocity.y = FALL_SPEED_CAP;
}

void SmolVoduvez::_read_input() {
    // The animation is asked besides the state, since a dodge may still be playing after the state
    // has changed.
    if (!enabled_input || _in(State::SLIDE) || _in(State::DASH) || anim_current == "dodge") return;
    if (_running(T::AFTER_DAMAGE) || _running(T::RECOVER_IN_WATER)) return;
    if (DebugMenu* debug = DebugMenu::singleton(); debug && debug->using_console && !_running(T::AUTO_CROUCH)) return;
    eng::Input& in = input();

    const bool left = in.is_action_pressed("ui_left");
    const bool right = in.is_action_pressed("ui_right");
    // Both directions held count as none. Letting go stops her at once even in the air, where only
    // gaining speed is gradual.
    if (left && !right) move({-1, 0});
    else if (right && !left) move({1, 0});
    else stop_move();

    // After the walking step, because the jump animation is chosen by the direction and speed set
    // there.
    _read_jump(get_node_or_null("/root/InputBuffer"));

    const bool down = in.is_action_pressed("ui_down");
    // Also runs while down is merely held, so she crouches on the first floor frame after a fall.
    if (!_in(State::CROUCH) && anim_current != "dodge" && down && is_on_floor()) {
        crouch();
        velocity.x = 0;
    } else if (_in(State::CROUCH) && in.is_action_just_released("ui_down") && can_stand()) {
        change_state("idle");
    }

    // A crouch begun just above already counts, so down and jump pressed in one frame work
    // together.
    if (_in(State::CROUCH) && down && in.is_action_just_pressed("jump")) {
        if (_on_oneway_floor()) drop_from_floor();
        else if (_has_ability(int64_t(GVar::EC_ABILITY::SLIDE))) slide();
    }
}

void SmolVoduvez::_read_jump(eng::Node* buffer) {
    // The press is asked for last, so one made while she cannot jump stays for the landing.
    const bool can_jump = !_in(State::SLIDE) && !_in(State::CROUCH) && _num_jumps < _max_jumps && can_stand();
    if (!can_jump || !buffer || !buffer->call("is_action_press_buffered", "jump").to_bool()) {
        // jump() and knockback() clear the snap to let her leave the floor; this brings it back on
        // a later frame, so she sticks to slopes again.
        _snap_vector = _snap_direction * SNAP_LENGTH;
        return;
    }
    // Down with jump belongs to the drop and the slide in _read_input, not to a jump.
    if (is_on_floor() && input().is_action_pressed("ui_down")) return;
    if (physics_param == "water") {
        // A swim stroke: never uses up her jumps.
        _num_jumps = 0;
        // Leaves "jump" for a moment; otherwise change_state inside jump() would see the same name
        // and a second stroke would show no new animation.
        change_state("fall", true, false);
        jump(1.0, true, false);
    } else if (_num_jumps == 0 || _has_ability(int64_t(GVar::EC_ABILITY::DOUBLE_JUMP))) {
        jump();
    }
}

void SmolVoduvez::_fix_state() {
    // These end by their own rules: HURT by landing or a timer, DEAD not at all. Under a low roof
    // nothing may stand her up.
    if (anim_current == "dodge" || _in(State::DEAD) || _in(State::HURT) || _name == "death-floor" || !can_stand()) return;
    // Sets right an animation still running after the state has already gone back to idle.
    if (_in(State::IDLE) && anim_current == "run") change_state("idle", true, false);
    if (_in(State::CROUCH) || _in(State::SLIDE) || _in(State::DASH)) {
        if (!is_on_floor()) _return_to_fall();
        return;
    }
    if (is_on_floor()) {
        // This also ends a pose as soon as she rests on the floor; "death-floor" is exempt above.
        if (!_in(State::IDLE) && velocity.x == 0) change_state("idle");
        else if (direction.x != 0 && velocity.x != 0 && !_in(State::RUN)) change_state("run");
    } else if (velocity.dot(_floor_normal) < 0 && !_in(State::FALL)) {
        change_state("fall");
    }
}

void SmolVoduvez::_on_landed() {
    if (!_running(T::READY2)) FuncsRoom::play_sfx("floor_foot_sand");
    // Gives 1.1, 0, 0.4 or 0.6 s for intensities 0 to 3, and 0 when no blow threw her.
    const double knock_crouch =
        PlayerBody::is_knock(_knockback_intensity) ? PlayerBody::knock(_knockback_intensity).landing_crouch : 0.0;
    // With a crouch the no-input time goes on, and the crouch timer's end stops it; without one it
    // ends right here.
    if (knock_crouch > 0) auto_crouch(knock_crouch);
    else if (_t(T::AFTER_DAMAGE)) _t(T::AFTER_DAMAGE)->stop();
    if (PlayerBody::is_knock(_knockback_intensity)) velocity = {};
    // Marks the blow as used up, so the next ordinary landing neither stops her nor makes her
    // crouch for it.
    _knockback_intensity = -1;
    _num_jumps = 0;
    _jump_pressed_on_floor = false;
    // A hard landing never shortens the longer crouch of a strong blow.
    if (std::abs(_last_velocity_y) > HARD_LANDING && knock_crouch < HARD_LANDING_CROUCH) {
        // While crouching move() leaves the speed alone, so with a direction held she would glide
        // on through the crouch.
        stop_move();
        auto_crouch(HARD_LANDING_CROUCH);
    }
    // Reached in HURT only when no crouch took over, such as a soft landing after intensity 1.
    if (_in(State::HURT)) change_state("idle");
}

// --- moves ----------------------------------------------------------------------------------

void SmolVoduvez::move(eng::Vector2 dir) {
    direction = dir;
    if (dir.x == 0) return;
    if (!_in(State::CROUCH)) {
        const double target = dir.x * speed_max;
        if (is_on_floor()) velocity.x = target;
        else velocity.x += (target - velocity.x) * AIR_STEER;
    }
    // She turns also while crouching.
    if (side_of(dir.x) != facing && anim_current != "changedir") _turn(side_of(dir.x));
}

void SmolVoduvez::_turn(int64_t side) {
    // A slide keeps its side until its animation is over.
    if (anim_current == "slide") return;
    if ((anim_current == "jump_diag" || anim_current == "jump_up") && anim_state_machine)
        anim_state_machine->travel("fall");
    // Mirrors the sprite and the nodes below it, so the roof and floor rays turn with her.
    if (BodyNode) BodyNode->set_scale({double(side), BodyNode->get_scale().y});
    facing = side;
    // _ready reads this back, so the next spawn faces the same way.
    if (vars()) vars()->game_data["player_facing"] = eng::Value(side);
}

void SmolVoduvez::stop_move() {
    velocity.x = 0;
    direction.x = 0;
}

void SmolVoduvez::crouch() {
    change_state("crouch", false, false);
    stop_move();
}

// A crouch that needs no key; a later call restarts the timer with its own time.
void SmolVoduvez::auto_crouch(double secs) {
    PlayerBody::rumble(AUTO_CROUCH_RUMBLE);
    if (_t(T::AUTO_CROUCH)) _t(T::AUTO_CROUCH)->start(secs);
    change_state("crouch", false, false);
}

void SmolVoduvez::_on_AutoCrouch_timeout() {
    if (_t(T::AFTER_DAMAGE)) _t(T::AFTER_DAMAGE)->stop();
    // With down held, or under a low roof, she simply stays crouched.
    if (!input().is_action_pressed("ui_down") && is_on_floor() && can_stand()) change_state("idle");
}

// weakness divides the take-off speed: 2 gives 95 px/s instead of 190. add_jump_count false leaves
// the count alone, except in the grace time off a ledge.
void SmolVoduvez::jump(double weakness, bool change_st, bool add_jump_count) {
    const bool coyote = _running(T::COYOTE);
    const bool from_floor = is_on_floor() || coyote;
    if (from_floor) _jump_pressed_on_floor = true;
    // The old speed is dropped first: falling at 300 px/s she still leaves at the full 190 upward,
    // not at 110 downward.
    velocity.y = 0;
    _snap_vector = {};
    if (change_st) change_state("jump", false, false);
    if (weakness == 0) weakness = 1.0;
    velocity.y += (jump_velocity / weakness) * _floor_normal.y;
    // No move has happened since the press, so is_on_floor still tells of the take-off. A jump out
    // of a fall uses up the whole allowance, leaving no further one in the air.
    if ((add_jump_count && is_on_floor()) || coyote) _num_jumps += 1;
    else if (add_jump_count) _num_jumps = _max_jumps;
    // The count is right only now, so the state is forced a second time to let _anim_for choose
    // "jump2".
    if (_num_jumps > 1 && change_st) change_state("jump", true, false);
    voice("smol_voduvez_jump");
    FuncsRoom::play_sfx("woosh_jump3");
    if (_num_jumps > 1) {
        FuncsRoom::play_sfx("shine_jump");
        FuncsRoom::play_sfx("shine_jump2");
        _sparkle();
    }
    // Gravity is off while this timer runs, and a second jump would count as one from the ledge.
    if (_t(T::COYOTE)) _t(T::COYOTE)->stop();
}

void SmolVoduvez::_sparkle() const {
    GScenario* room = scenario();
    auto* foot = get_node_as<eng::Node2D>("Sprite/Position2DFoot");
    // Made only when there is a room to own it. As the room's child it stays where she jumped
    // instead of following her.
    auto* shine = _shine && room ? dynamic_cast<eng::Node2D*>(_shine->instance()) : nullptr;
    if (!shine) return;
    shine->set_global_position(foot ? foot->get_global_position() : get_global_position());
    room->add_child(shine);
}

void SmolVoduvez::slide() {
    VarsGlobal* v = vars();
    const int64_t stamina = v ? v->game_data.get("player_sp_now", 0).to_int() : 0;
    // With 39 stamina nothing happens and she stays crouched; with exactly 40 she slides.
    if (!v || stamina < SLIDE_COST) return;
    v->game_data.set("player_sp_now", int64_t(FuncsNumbers::decrease_value(double(SLIDE_COST), double(stamina))));
    emit_signal("stats_changed");
    if (eng::Node* ui = v->GameInterface.get()) ui->call_if_exists("update_stamina_stats");
    change_state("slide", false, false);
    // Set once: _read_input returns early while sliding, so neither the keys nor a turn change it.
    velocity.x = SLIDE_SPEED * speed_max * double(facing);
    if (_t(T::DASH)) _t(T::DASH)->start(SLIDE_TIME);
    PlayerBody::rumble(SLIDE_RUMBLE);
    // Invulnerable for as long as the slide, but without the see-through body of a hit.
    invencibility(SLIDE_INVULNERABLE, false);
    FuncsRoom::play_sfx("floor_slide2");
    voice("smol_voduvez_slide");
    cancel_quick_menu();
}

void SmolVoduvez::_on_DashTime_timeout() {
    if (_in(State::JUMP)) return;
    // Under a low roof she must stay down even with the key let go.
    const bool stay_down = input().is_action_pressed("ui_down") || !can_stand();
    if (is_on_floor() && stay_down) velocity.x = 0;
    // Only the state is renamed: the slide already set the crouch shape, and change_state would
    // restart the animation.
    if (_in(State::SLIDE) && stay_down) _enter(State::CROUCH, "crouch");
    else if (_in(State::DASH) && !is_on_floor()) _return_to_fall();
    else if (can_stand()) change_state("idle");
}

// Moves her 11 px against the floor normal at once, with no collision test. _read_input calls it
// only while a one-way ray hits.
void SmolVoduvez::drop_from_floor() { set_global_position(get_global_position() - _floor_normal * DROP_THROUGH); }

// Does not stop her: speed set before the controls went off lasts, so a caller who wants her still
// also needs stop_move.
void SmolVoduvez::set_enabled_input(bool enable) {
    enabled_input = enable;
    if (eng::Node* ui = vars() ? vars()->GameInterface.get() : nullptr) ui->call_if_exists("set_visible_vgamepad", enable);
}

// Any name but "water" gives the land values, yet it is stored as passed in.
void SmolVoduvez::change_physics_params(const std::string& param) {
    const bool water = param == "water";
    // A fast fall ends at the surface instead of carrying on into the depth.
    if (water) velocity.y = 0;
    speed_max = water ? WALK_SPEED_WATER : WALK_SPEED;
    fall_multiplier = water ? FALL_MULTIPLIER_WATER : FALL_MULTIPLIER;
    jump_velocity = water ? JUMP_VELOCITY_WATER : JUMP_VELOCITY;
    gravity = water ? GRAVITY_WATER : GRAVITY;
    _set_bubbles(water);
    physics_param = param;
}

// --- blows and death ------------------------------------------------------------------------

void SmolVoduvez::hurt(int64_t knockback_intensity, eng::Node* damage_area, double invenc_time) {
    emit_signal("damaged");
    emit_signal("stats_changed");
    velocity.x = 0;
    cancel_quick_menu();
    if (!_in(State::DEAD)) {
        invencibility(invenc_time);
        // Thrown to the side away from the blow, facing it, as the heroine is.
        knockback(knockback_intensity, -GScenario::get_facing_pointing_to(this, damage_area));
    } else {
        PlayerBody::rumble(HIT_WHILE_DEAD_RUMBLE);
    }
    // Input waits on either timer. Water has its own, since she may not touch a floor there and
    // its timeout must end HURT.
    if (eng::Timer* t = _t(physics_param == "water" ? T::RECOVER_IN_WATER : T::AFTER_DAMAGE)) t->start();
}

void SmolVoduvez::knockback(int64_t intensity, int64_t dir) {
    if (!PlayerBody::is_knock(intensity)) {
        eng::log_debug(eng::cat("SmolVoduvez: knock-back ", intensity, " read as 1"));
        intensity = 1;
    }
    dir = dir < 0 ? -1 : 1;
    FuncsRoom::play_sfx(intensity == 0 ? "impact_player_hurt2" : "impact_player_hurt");
    voice(intensity == 0 ? "smol_voduvez_death" : "smol_voduvez_hurt");
    // A slide's timeout would otherwise turn HURT into idle in the middle of the throw.
    if (_t(T::DASH)) _t(T::DASH)->stop();
    velocity = {};
    if (!is_freezed) {
        if (BodyNode) BodyNode->set_scale({double(-dir), BodyNode->get_scale().y});
        facing = -dir;
        if (vars()) vars()->game_data["player_facing"] = eng::Value(facing);
    }
    // No room to be thrown: she is turned but gets no push and no HURT state, and the timer's
    // handler settles the crouch.
    if (!can_stand()) {
        if (_t(T::AFTER_HURT_CROUCH)) _t(T::AFTER_HURT_CROUCH)->start();
        return;
    }
    _knockback_intensity = intensity;
    // A key still held would put her straight back into a crouch once the controls return.
    if (input().is_action_pressed("ui_down")) input().action_release("ui_down");
    // Must come before the trail below, because change_state stops the trail for "hurt".
    change_state("hurt", true, false);
    _snap_vector = {};
    const PlayerBody::Knock& k = PlayerBody::knock(intensity);
    PlayerBody::rumble(k.rumble);
    if (_trail && k.trail.every > 0) _trail->start_trail(k.trail.secs, k.trail.every);
    // With the normal pointing up, intensity 0 toward the left gives (-500, -250): 500 px/s
    // sideways and 250 upward.
    velocity = _floor_normal * k.rise + eng::Vector2(k.push * double(dir), 0);
}

void SmolVoduvez::_on_TimerAfterHurtCrouch_timeout() {
    _enter(State::CROUCH, "crouch");
    enabled_input = true;
    _knockback_intensity = -1;
}

void SmolVoduvez::_on_TimerRecoverFromHurtOnWater_timeout() {
    if (_in(State::HURT)) change_state("idle");
}

// A single timer serves hits and slides alike, so the time of the latest call counts.
void SmolVoduvez::invencibility(double time_inv, bool modulate_sprite) {
    if (modulate_sprite) _set_alpha(HIT_ALPHA);
    if (HurtBox) HurtBox->set_deferred("monitoring", eng::Value(false));
    if (_t(T::INVINCIBLE)) _t(T::INVINCIBLE)->start(time_inv);
}

void SmolVoduvez::_on_TimeInvencibility_timeout() {
    // Harmless after a slide, which never dimmed her.
    _set_alpha(1.0);
    if (HurtBox) HurtBox->set_deferred("monitoring", eng::Value(true));
}

// Later calls return at once, so the signal goes out for one death only.
void SmolVoduvez::death() {
    if (_in(State::DEAD)) return;
    emit_signal("dead");
    change_state("dead", true, false);
    FuncsRoom::play_sfx("impact_player_hurt");
    voice("smol_voduvez_death");
    _set_alpha(1.0);
    set_process(false);
    // Input, gravity and the move would otherwise fight the tween that now drives her position.
    set_physics_process(false);
    // After change_state, which turns this same blood emitter off.
    PlayerBody::rise_dead(*this, get_node_as<eng::CPUParticles2D>("Sprite/Particles2DBloodHurt"), DEATH_TINT);
}

// --- idle variation -------------------------------------------------------------------------

void SmolVoduvez::_on_TimerIdle_timeout() {
    // Only the animation changes, so the state stays IDLE and the keys work as before.
    if (_in(State::IDLE)) _play("idle2", false);
}

void SmolVoduvez::_on_AnimIdle2_finished() {
    if (!_in(State::IDLE)) return;
    _play("idle", false);
    // _play does not start the timer as change_state does, so without this the variation would
    // come only once.
    if (_t(T::IDLE)) _t(T::IDLE)->start();
}

ENG_REGISTER_SCRIPT(SmolVoduvez, "src/game_objects/characters/smol_voduvez");

} // namespace qv
