/*
 * Drives the heroine frame by frame: input is read, velocity is worked out and moved, and the
 * state is then fitted to what the move produced. The moves, strokes, hits and circuits meet in
 * change_state, which turns a requested name into a stored state, an animation, a collision shape
 * and after-images. Scene timers carry much of the sequence: a running timer blocks input, holds
 * off gravity or keeps a dash alive, and its timeout handler picks the next state. Vitals, facing
 * and the selected circuits are read from and written to VarsGlobal.game_data, while signals and
 * calls to the interface keep the display in step. A few places assign the state directly to skip
 * the resets of change_state, so whatever those resets would have done has to be done there by
 * hand.
 */
#include "src/game_objects/characters/voduvez.hpp"

#include <cmath>
#include <initializer_list>
#include <iterator>

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/animation_tree.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "engine/physics/ray_cast2d.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/debug_menu.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/characters/player_body.hpp"
#include "src/game_objects/elemental_circuit.hpp"
#include "src/game_objects/elemental_circuits/aetheris_gladio_spawner.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/room/room_camera.hpp"
#include "src/game_objects/vfx/dust_effect.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"
#include "src/ui/game_interface.hpp"

namespace qv {

namespace {
constexpr double RUN_SPEED = 125.0;          // px/s
constexpr double RUN_SPEED_WATER = 75.0;     // px/s
constexpr double HERMES_SPEED = 160.0;       // px/s
constexpr double HERMES_SPEED_WATER = 90.0;  // px/s
constexpr double WEIGHT_SPEED = 90.0;        // px/s
constexpr double WEIGHT_SPEED_WATER = 65.0;  // px/s
// Multiplies whichever water speed the boots gave: 75 becomes 127.5 px/s, 90 becomes 153 and 65
// becomes 110.5. It has no effect on land.
constexpr double SWIMSUIT_FACTOR = 1.7;
// Applied once per move() call in the air, so steering closes a tenth of the remaining gap: from
// rest towards 125 px/s the first call gives 12.5, the second 23.75.
constexpr double AIR_STEER = 0.1;            // share of the way to the target speed per call

constexpr double JUMP_VELOCITY = 287.5;      // px/s
constexpr double GRAVITY = 525.0;            // px/s^2
// This comes on top of GRAVITY and is added per frame, not per second. At 60 frames a second, 10
// px/s a frame amounts to another 600 px/s^2 while falling, so a fall is more than twice as steep
// as the rise. A change of the physics rate changes the feel of the fall.
constexpr double FALL_MULTIPLIER = 20.0;     // half of it, in px/s, is added every falling frame
constexpr double JUMP_VELOCITY_WATER = 225.0;
constexpr double GRAVITY_WATER = 200.0;
constexpr double FALL_MULTIPLIER_WATER = 2.5;
// A rise of 200 px/s drops to 80 px/s at the moment the button is released, which is what makes
// short taps give low jumps.
constexpr double JUMP_CUT = 0.4;             // rise kept when the button is let go
constexpr int64_t MAX_JUMPS = 2;

constexpr double SLOPE_LIMIT_DEG = 46.0;
constexpr double SNAP_LENGTH = 8.0;          // px
constexpr int MAX_SLIDES = 4;
// Has to stay above HARD_LANDING. The landing speed is taken from a velocity that was already
// capped, so with a cap below 550 an ordinary fall would no longer reach the hard landing crouch.
constexpr double FALL_SPEED_CAP = 600.0;     // px/s
constexpr double HARD_LANDING = 550.0;       // px/s: crouches on landing
constexpr double DUSTY_LANDING = 250.0;      // px/s: leaves landing dust
constexpr double HARD_LANDING_CROUCH = 0.6;  // s
constexpr double CORNER_NUDGE = 7.5;         // px
constexpr double CORNER_STEP = 0.5;          // px
constexpr double DROP_THROUGH = 11.0;        // px
constexpr double FAST_FALL_PARTICLES = 100.0; // px/s: whip sparks stop beyond it
constexpr double WALLSLIDE_DRAG = 0.7;
constexpr double JUMP_DIAG_SPEED = 20.0;     // px/s
constexpr double AIR_DUST_ABOVE = 50.0;      // px
constexpr double HIT_ALPHA = 0.5;            // the sprite while invulnerable
// With a passed time of 5 s, an intensity-0 hit leaves her invulnerable for 10 s. Intensity 0 is
// the strong hit here, not the absence of one; -1 stands for no hit.
constexpr double STRONG_HIT_INVINCIBLE = 2.0; // times the invulnerable time, after an intensity-0 hit
constexpr double BODY_Y = -24.0;             // px, BodyNode above her feet
constexpr double BODY_Y_INVERTED = -20.0;    // px, the same while gravity is inverted
constexpr double BACK_WALL_SHAKE = 0.8;      // camera trauma
constexpr const char* DEATH_TINT = "ff0000";

// The whip.
constexpr int64_t ALLOY_COST = 20;           // mana, every stroke with an alloy
// This amount is a threshold for the shorter wait and is not spent when the charge begins. Blood
// is taken when the charge completes, and then by BLOOD_CHARGE_COST.
constexpr int64_t QUICK_CHARGE_BLOOD = 20;   // blood for the quicker charge
constexpr double QUICK_CHARGE_TIME = 0.3;    // s
constexpr double CHARGE_TIME = 0.5;          // s
constexpr int64_t BLOOD_CHARGE_COST = 50;    // blood
constexpr double CHARGE_PARTICLE_SPEED = 3.0;
constexpr int BUFFER_FROM_A = 35;            // % of "atk-a" played before a press chains
constexpr int BUFFER_FROM_BC = 20;           // % of "atk-b" and "atk-c"
constexpr double FLOATY_HOLD = 0.1;          // s without falling after a stroke, touch assist
constexpr double WHIP_HOP = 150.0;           // px/s, a whip hit with the swift boots
constexpr double ATK_H_SHAKE = 0.7;          // camera trauma
constexpr double ATK_M_SHAKE = 0.3;
constexpr const char* PINK = "ff6ec7";       // the blood-charged tint
constexpr const char* CHARGE_RED = "ff1a1a";

// Stamina moves: speeds are shares of the run speed.
constexpr int64_t BACKDASH_NEEDS = 15, BACKDASH_COST = 10;
constexpr double BACKDASH_SPEED = 1.4, BACKDASH_TIME = 0.48, BACKDASH_INVULNERABLE = 0.2; // s
// The needed amount lies below the cost on purpose of the arithmetic in _pay_stamina, which floors
// at zero: with 35 stamina a dodge is allowed and leaves 0, with 29 it is refused.
constexpr int64_t DODGE_NEEDS = 30, DODGE_COST = 50;
// At the plain run speed of 125 px/s a dodge moves at 187.5 px/s for 0.57 s, about 107 px. Its
// invulnerable time is a little shorter than the move, so the last 0.07 s can be hit.
constexpr double DODGE_SPEED = 1.5, DODGE_TIME = 0.57, DODGE_INVULNERABLE = 0.5;
constexpr int64_t AIR_DASH_NEEDS = 60, AIR_DASH_COST = 60;
// Twice the run speed for half a second: 250 px/s over 0.5 s carries her 125 px at the plain run
// speed. Boots and water scale this too, since the share is taken of speed_max.
constexpr double AIR_DASH_SPEED = 2.0, AIR_DASH_TIME = 0.5, AIR_DASH_INVULNERABLE = 0.3;
constexpr int64_t SLIDE_NEEDS = 15, SLIDE_COST = 15;
constexpr double SLIDE_SPEED = 1.8, SLIDE_TIME = 0.4;
constexpr int64_t AIR_KICK_NEEDS = 20, AIR_KICK_COST = 20;
// AIR_KICK_SPEED is a share of the run speed like the others, but AIR_KICK_FALL is a share of
// jump_velocity: 1.5 times 287.5 gives 431.25 px/s along gravity.
constexpr double AIR_KICK_SPEED = 3.0, AIR_KICK_FALL = 1.5, AIR_KICK_COOLDOWN = 0.6; // s

// Circuits.
constexpr double RAPIS_MOTUS_SPEED = 3.0;    // run speed multiplier
constexpr int64_t SWORDS_ONE = 1, SWORDS_MERIO = 8;

constexpr const char* K_CODE_TEXT = "I am the morning sun, come to vanquish this horrible night!";

// Pad rumbles and after-image trails.
using Rumble = PlayerBody::Rumble;
using Trail = PlayerBody::Trail;
constexpr Rumble WALLSLIDE_RUMBLE{0.1, 0.1, 0.1};
constexpr Rumble AUTO_CROUCH_RUMBLE{0.2, 0.5, 0.3};
constexpr Rumble HIT_WHILE_DEAD_RUMBLE{1.0, 1.0, 3.0};
constexpr Rumble BACK_WALL_RUMBLE{1.0, 1.0, 0.5};
constexpr Rumble ATK_H_RUMBLE{0.9, 1.0, 0.8};
constexpr Rumble ATK_M_RUMBLE{0.8, 0.5, 0.3};
constexpr Rumble ATK_CHARGE_RUMBLE{0.7, 0.7, 0.1};
constexpr Rumble CIRCUIT_ON_RUMBLE{0.2, 0.1, 0.3};
constexpr Rumble BACKDASH_RUMBLE{0.2, 0.1, 0.3};
constexpr Rumble AIR_DASH_RUMBLE{0.6, 0.7, 0.3};
constexpr Rumble SLIDE_RUMBLE{0.2, 0.1, 0.3};

constexpr Trail CROUCH_TRAIL{0.5, 0.08}; // crouching and sliding
constexpr Trail DODGE_TRAIL{0.5, 0.1};
constexpr Trail BACKDASH_TRAIL{0.3, 0.1};
constexpr Trail DASH_TRAIL{0.0, 0.2};
constexpr Trail AIR_KICK_TRAIL{0.5, 0.01};

// States the frame's state fix leaves alone: poses, the turn, a hit, the chain and the circuits.
bool left_alone_by_fix(Voduvez::State s) {
    // Each of these has to be left by its own path, since the frame fix will not do it. A turn
    // ends in _on_changedir_anim_finished, a hit on landing or by the water recovery timer, the
    // circuit pose when up is let go. A state added here without such an exit would hold her in
    // it.
    switch (s) {
    case Voduvez::State::DEAD:
    case Voduvez::State::SIT:
    case Voduvez::State::MARK:
    case Voduvez::State::SUFFOCATION:
    case Voduvez::State::DEATH_FLOOR:
    case Voduvez::State::DEPRESS:
    case Voduvez::State::AWAKE:
    case Voduvez::State::SLEEP:
    case Voduvez::State::CHANGEDIR:
    case Voduvez::State::HURT:
    case Voduvez::State::SWING:
    case Voduvez::State::CIRCUIT:
    case Voduvez::State::CIRCUIT_CHARGE:
    case Voduvez::State::RENDITION: return true;
    default: return false;
    }
}
// The first entry is the body's trail, the one _ghost_trail starts. The whip trails are listed so
// that _ready can switch them with the after-image setting and _stop_ghost_trails can end them
// together with the body's.
const char* const GHOST_TRAILS[] = {"BodyNode/GhostTrail", "BodyNode/GhostTrailWhip", "BodyNode/GhostTrailWhipSpecial",
                                    "BodyNode/GhostTrailWhipCrush"};
// Indexed by T: _ready looks up "Timers/" plus entry i and stores it in _timers[i]. The order has
// to match the enum, and the spelling has to match the scene's node names letter for letter,
// including the uneven capitals. A name that finds no node leaves a null slot, which the timer
// helpers treat as a stopped timer.
const char* const TIMER_NAMES[] = {"TimerReady", "TimerReady2", "AutoCrouch", "DashTime", "CoyoteTime",
                                   "TimerAfterHurtCrouch", "TimerAfterDamage", "TimeInvencibility", "TimerMoveMelee",
                                   "TimerIdle", "TimerRecoverFromHurtOnWater", "TimerGravityFallCooldown",
                                   "CoolDownAirKick", "TimerActionCircuit", "TimerECACtionCooldown",
                                   "TimerCheckAtkCharge"};

// What each alloy puts on the whip: its texture, the sparks' texture (empty: left as it is), the
// effect its strokes leave at the tip (empty: none) and whether that effect takes a direction.
struct AlloyLook {
    GVar::ALLOYS alloy;
    const char* whip;
    const char* particles;
    const char* tip_effect;
    bool takes_dir;
};
// Used for no alloy, for an alloy without an entry and for a stroke she could not pay. Its sparks
// texture is not empty, so falling back to this look also replaces the sparks an alloy had put
// there.
constexpr AlloyLook DEFAULT_WHIP{GVar::ALLOYS::NONE, "assets/sprites/whips/default.png", "assets/images/none.png", "", false};
constexpr AlloyLook ALLOY_LOOKS[] = {
    {GVar::ALLOYS::C, "assets/sprites/whips/c.png", "", "", false},
    {GVar::ALLOYS::H, "assets/sprites/whips/h.png", "", "src/game_objects/weapons/alloy_h", true},
    {GVar::ALLOYS::P, "assets/sprites/whips/p.png", "assets/sprites/vfx/fire_particle.png",
     "src/game_objects/weapons/alloy_p", true},
    {GVar::ALLOYS::AG, "assets/sprites/whips/ag.png", "", "src/game_objects/weapons/alloy_ag", false},
    {GVar::ALLOYS::MG, "assets/sprites/whips/mg.png", "", "src/game_objects/weapons/alloy_mg", false},
    {GVar::ALLOYS::N, "assets/sprites/whips/n.png", "assets/sprites/vfx/ice_particle.png",
     "src/game_objects/weapons/alloy_n", true},
    {GVar::ALLOYS::O, "assets/sprites/whips/o.png", "", "src/game_objects/weapons/alloy_o", true},
    {GVar::ALLOYS::XE, "assets/sprites/whips/xe.png", "", "src/game_objects/weapons/alloy_xe", true},
};
// The returned reference points into the constant tables, so callers may keep it, also across a
// frame wait. There is no failing result: an unknown number gives DEFAULT_WHIP.
const AlloyLook& look_of(int64_t alloy) {
    for (const AlloyLook& look : ALLOY_LOOKS)
        if (int64_t(look.alloy) == alloy) return look;
    return DEFAULT_WHIP;
}

// The animations whose strokes pay the alloy, and those the touch assist holds in the air.
const std::initializer_list<const char*> ALLOY_STROKES = {"atk-crouch", "atk-a", "atk-b", "atk-c",
                                                          "atk-d", "atk-m", "atk-spin", "atk-h"};
// Differs from the paying strokes in two entries. The charge pose is held in the air but pays
// nothing, because the stroke that releases it pays; the crouching stroke pays but needs no hold,
// since it is made on a floor.
const std::initializer_list<const char*> FLOATY_STROKES = {"atk-a", "atk-b", "atk-c", "atk-d", "atk-spin",
                                                           "atk-h", "atk-charge", "atk-m"};

// The sounds the attack tracks ask for by a name of their own; any other name is a sound.
struct ActionSound {
    const char* name;
    std::initializer_list<const char*> sfx;
    const char* voice;
    bool stops_jump_woosh;
};
// The first matching name wins and its sounds are played together, in the listed order. The keys
// are what the animation tracks pass to play_action_sound, so renaming one here without the track
// turns it into a plain sound name.
const ActionSound ACTION_SOUNDS[] = {
    {"whip-crack", {"whip_crack_rnd"}, nullptr, false},
    {"whip-wosh-chain", {"whip_wosh_rnd", "whip_chain_rnd"}, "voduvez_atk", false},
    {"atk-spin-air", {"whip_chain_m"}, nullptr, false},
    {"atk-l", {"whip_chain_l", "woosh_knife"}, nullptr, true},
    {"atk-crouch", {"whip_chain_l", "woosh_knife"}, nullptr, true},
    {"whip-m", {"whip_chain_m", "woosh_whip_m"}, "voduvez_atk", false},
    {"atk-h", {"whip_chain_h", "woosh_whip_m"}, "voduvez_shout", false},
    {"backdash", {"floor_backdash", "woosh_knife"}, nullptr, false},
};

// Every state's name, as scenes, animations and story events write it; indexed by State.
constexpr const char* STATE_NAMES[] = {
    "idle", "run", "changedir", "crouch", "jump", "fall", "wallslide", "attack", "attack-crouch", "dash", "slide",
    "air-kick", "hurt", "dead", "circuit", "circuit-charge", "swing", "sit", "mark", "suffocation", "death-floor",
    "depress", "awake", "sleep", "rendition"};
// Catches a missing or extra name, but not two names in the wrong order; those would compile and
// make scenes and story events see the wrong state.
static_assert(std::size(STATE_NAMES) == size_t(Voduvez::State::COUNT));

// Names asked of change_state that are kept as another state (the name then picks the animation).
struct Request {
    const char* name;
    Voduvez::State stored;
};
// Searched before STATE_NAMES. Because the name differs from the stored state's own name, such a
// request is not dropped as a repeat: "atk-b" while the state is "attack" starts a new stroke,
// whereas "attack" would be ignored. The name also decides the trail, as with "dodge" and
// "backdash", which are both kept as DASH.
constexpr Request REQUESTS[] = {
    {"pos-crouch", Voduvez::State::CROUCH},         {"atk-a", Voduvez::State::ATTACK},
    {"atk-b", Voduvez::State::ATTACK},              {"atk-c", Voduvez::State::ATTACK},
    {"atk-d", Voduvez::State::ATTACK},              {"atk-spin", Voduvez::State::ATTACK},
    {"atk-h", Voduvez::State::ATTACK},              {"atk-charge", Voduvez::State::ATTACK},
    {"atk-m", Voduvez::State::ATTACK},              {"throw", Voduvez::State::ATTACK},
    {"atk-crouch", Voduvez::State::ATTACK_CROUCH},  {"throw-crouch", Voduvez::State::ATTACK_CROUCH},
    {"backdash", Voduvez::State::DASH},             {"dodge", Voduvez::State::DASH},
};

bool one_of(const std::string& s, std::initializer_list<const char*> list) {
    for (const char* item : list)
        if (s == item) return true;
    return false;
}

eng::Input& input() { return eng::Input::get(); }

// Zero gives 0, so callers have to deal with "no direction" themselves: move() returns before
// using it and the air kick tests direction.x first.
int64_t sign_of(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

void rumble(const Rumble& r) { PlayerBody::rumble(r); }
} // namespace

// Members are initialised in the order the class declares them, not the order written here, so
// _snap_direction has to be declared before _snap_vector, which is computed from it.
Voduvez::Voduvez()
    : speed_max(RUN_SPEED), fall_multiplier(FALL_MULTIPLIER), jump_velocity(JUMP_VELOCITY), gravity(GRAVITY),
      _snap_vector(_snap_direction * SNAP_LENGTH), _max_jumps(MAX_JUMPS) {}

// The strings are the interface to scenes, animations and signal connections, so a C++ rename must
// leave them alone. Some are also used in this file: _ready and _wait_until_ready connect signals
// to "execute_command", "_update_whip_texture" and "_on_enemy_damaged_by_whip_abc" by name.
// Default values belong to the last parameters, as with hurt, where the single default fills
// invenc_time.
void Voduvez::bind_members(eng::ClassBinder<Voduvez>& b) {
    // Writing this property assigns the bare state through _set_state_by_name. It starts no
    // animation, changes no collision shape and accepts state names only, so "attack" works and
    // "atk-a" is refused.
    b.property("state", &Voduvez::get_state_name, &Voduvez::_set_state_by_name);
    b.property_readonly("prev_state", &Voduvez::get_prev_state_name);
    b.property("velocity", &Voduvez::velocity);
    b.property("direction", &Voduvez::direction);
    b.property("facing", &Voduvez::facing);
    b.property("speed_max", &Voduvez::speed_max);
    b.property("run_vel_multiplier", &Voduvez::run_vel_multiplier);
    b.property("stop_on_slope", &Voduvez::stop_on_slope);
    b.property("fall_multiplier", &Voduvez::fall_multiplier);
    b.property("jump_velocity", &Voduvez::jump_velocity);
    b.property("gravity", &Voduvez::gravity);
    b.property("gravity_enabled", &Voduvez::gravity_enabled);
    b.property("anim_current", &Voduvez::anim_current);
    b.property("enabled_input", &Voduvez::enabled_input);
    b.property("physics_param", &Voduvez::physics_param);
    b.property("is_freezed", &Voduvez::is_freezed);
    b.property("is_chain_swing", &Voduvez::is_chain_swing);
    b.property("near_circuit", &Voduvez::near_circuit);
    b.method("change_state", &Voduvez::change_state, {eng::Value(false), eng::Value(true)});
    b.method("move", &Voduvez::move);
    b.method("stop_move", &Voduvez::stop_move);
    b.method("jump", &Voduvez::jump, {eng::Value(1.0), eng::Value(true), eng::Value(true)});
    b.method("crouch", &Voduvez::crouch);
    b.method("drop_from_floor", &Voduvez::drop_from_floor);
    b.method("auto_crouch", &Voduvez::auto_crouch, {eng::Value(AUTO_CROUCH_TIME)});
    b.method("set_enabled_input", &Voduvez::set_enabled_input, {eng::Value(true)});
    b.method("change_physics_params", &Voduvez::change_physics_params, {eng::Value("normal")});
    b.method("invert_gravity", &Voduvez::invert_gravity);
    b.method("reset_num_jumps", &Voduvez::reset_num_jumps);
    b.method("_change_sprite_facing", &Voduvez::_change_sprite_facing);
    b.method("_on_changedir_anim_finished", &Voduvez::_on_changedir_anim_finished);
    b.method("_on_Sprite_frame_changed", &Voduvez::_on_Sprite_frame_changed);
    b.method("_on_DashTime_timeout", &Voduvez::_on_DashTime_timeout);
    b.method("_on_TimerIdle_timeout", &Voduvez::_on_TimerIdle_timeout);
    b.method("_on_AutoCrouch_timeout", &Voduvez::_on_AutoCrouch_timeout);
    b.method("_on_AreaDetectMagnes_object_entered", &Voduvez::_on_AreaDetectMagnes_object_entered);
    b.method("_on_AreaDetectMagnes_object_exited", &Voduvez::_on_AreaDetectMagnes_object_exited);
    b.method("_on_Area2DFloorExit_body_exited", &Voduvez::_on_Area2DFloorExit_body_exited);
    b.method("hurt", &Voduvez::hurt, {eng::Value(INVINCIBLE_TIME)});
    b.method("invencibility", &Voduvez::invencibility, {eng::Value(INVINCIBLE_TIME), eng::Value(true)});
    b.method("knockback", &Voduvez::knockback, {eng::Value(1), eng::Value(1)});
    b.method("death", &Voduvez::death);
    b.method("_on_TimeInvencibility_timeout", &Voduvez::_on_TimeInvencibility_timeout);
    b.method("_on_TimerAfterHurtCrouch_timeout", &Voduvez::_on_TimerAfterHurtCrouch_timeout);
    b.method("_on_TimerRecoverFromHurtOnWater_timeout", &Voduvez::_on_TimerRecoverFromHurtOnWater_timeout);
    b.method("_on_Area2DBackWall_body_entered", &Voduvez::_on_Area2DBackWall_body_entered);
    b.method("whip_attack", &Voduvez::whip_attack, {eng::Value("atk-a")});
    b.method("whipCrush", &Voduvez::whipCrush);
    b.method("whipSpin", &Voduvez::whipSpin);
    b.method("_on_attack_anim_finished", &Voduvez::_on_attack_anim_finished, {eng::Value("")});
    b.method("_spawn_alloy_effect", &Voduvez::_spawn_alloy_effect, {eng::Value(1)});
    b.method("play_action_sound", &Voduvez::play_action_sound);
    b.method("_blood_cost_apply", &Voduvez::_blood_cost_apply, {eng::Value(10)});
    b.method("_shake_on_atk_h", &Voduvez::_shake_on_atk_h);
    b.method("_shake_on_atk_m_melee", &Voduvez::_shake_on_atk_m_melee);
    b.method("_atk_charge_rumble", &Voduvez::_atk_charge_rumble);
    b.method("spawn_action_circuit", &Voduvez::spawn_action_circuit, {eng::Value()});
    b.method("whip_spawn_subitem", &Voduvez::whip_spawn_subitem);
    b.method("_move_char_melee", &Voduvez::_move_char_melee, {eng::Value(500.0)});
    b.method("_update_whip_texture", &Voduvez::_update_whip_texture, {eng::Value(false), eng::Value(-1)});
    b.method("_on_enemy_damaged_by_whip_abc", &Voduvez::_on_enemy_damaged_by_whip_abc);
    b.method("_on_TimerCheckAkCharge_timeout", &Voduvez::_on_TimerCheckAkCharge_timeout);
    b.method("_on_TimerActionCircuit_timeout", &Voduvez::_on_TimerActionCircuit_timeout);
    b.method("_on_ElementalCircuitAction_absorbed_anim_end", &Voduvez::_on_ElementalCircuitAction_absorbed_anim_end);
    b.method("backdash", &Voduvez::backdash);
    b.method("dodge", &Voduvez::dodge);
    b.method("dash", &Voduvez::dash);
    b.method("slide", &Voduvez::slide);
    b.method("air_kick", &Voduvez::air_kick);
    b.method("_on_HBAirKick_area_entered", &Voduvez::_on_HBAirKick_area_entered);
    b.method("execute_command", &Voduvez::execute_command);
    b.property_readonly("BodyNode", &Voduvez::_get_body_node);
    b.property_readonly("HurtBox", &Voduvez::_get_hurt_box);
    b.property_readonly("anim_state_machine", &Voduvez::_get_playback);
    b.signal("damaged");
    b.signal("stats_changed");
    b.signal("floor_exited");
    b.signal("circuit_charge_started");
    b.signal("circuit_charge_ended");
    b.signal("dead");
}

// --- helpers --------------------------------------------------------------------------------

bool Voduvez::_timer_running(T which) const {
    // A timer missing from the scene counts as not running, so nothing is blocked by it; input,
    // gravity and landing behave as if its time had already passed.
    eng::Timer* t = _timer(which);
    return t && !t->is_stopped();
}

void Voduvez::_start_timer(T which, double secs) const {
    if (eng::Timer* t = _timer(which)) t->start(secs);
}

void Voduvez::_stop_timer(T which) const {
    if (eng::Timer* t = _timer(which)) t->stop();
}

// Tells a carrying floor from a resting one by its velocity. A platform that pauses at the end of
// its path counts as still for those frames.
bool Voduvez::_on_moving_floor() const { return is_on_floor() && get_floor_velocity() != eng::Vector2(); }

// Both rays have to be free, as one alone could miss the edge of a ceiling. A missing ray counts
// as free. Standing up, jumping, turning gravity and the throw of a hit all ask this first,
// because the standing shape would otherwise be put inside the roof.
bool Voduvez::can_stand() const {
    const bool roof = RayCastCrouchRoof && RayCastCrouchRoof->is_colliding();
    const bool roof2 = RayCastCrouchRoof2 && RayCastCrouchRoof2->is_colliding();
    return !roof && !roof2;
}

bool Voduvez::is_pushing_wall() const {
    // Needs a held direction and no floor, so hanging beside a wall without pressing towards it
    // does not count. This is what ends a wall slide when the player lets go.
    if (is_on_floor() || direction.x == 0) return false;
    for (eng::RayCast2D* ray : {RayCastFrontWall, RayCastFrontWall2}) {
        if (!ray || !ray->is_colliding()) continue;
        // The rays turn with the body, so the side they stand on is where they point.
        const eng::Vector2 reach = ray->get_global_transform().basis_xform(ray->get_cast_to());
        // basis_xform applies turn and scale without the position, leaving a pure direction. A ray
        // cast to (10, 0) under a body scaled by -1 gives reach.x = -10, which matches holding
        // left. One matching ray is enough.
        if (sign_of(reach.x) == sign_of(direction.x)) return true;
    }
    return false;
}

bool Voduvez::_can_wall_slide() const {
    return ElementalCircuits::has(int64_t(GVar::EC_MODE::ABILITY), int64_t(GVar::EC_ABILITY::WALL_SLIDE));
}

double Voduvez::_run_speed() const {
    const bool water = physics_param == "water";
    double speed = water ? RUN_SPEED_WATER : RUN_SPEED;
    VarsGlobal* vars = VarsGlobal::singleton();
    // With input disabled the boots and the swimsuit are ignored, so a scripted walk covers the
    // same distance whatever she wears.
    if (!vars || !enabled_input) return speed;
    // The Hermes boots are asked first and both boots sit in the same slot, so the two speeds are
    // alternatives and do not combine.
    if (vars->is_equipped(3, GVar::EQUIPMENT::HERMES_BOOTS)) speed = water ? HERMES_SPEED_WATER : HERMES_SPEED;
    else if (vars->is_equipped(3, GVar::EQUIPMENT::WEIGHT_BOOTS)) speed = water ? WEIGHT_SPEED_WATER : WEIGHT_SPEED;
    if (water && vars->is_equipped(2, GVar::EQUIPMENT::SWIMSUIT)) speed *= SWIMSUIT_FACTOR;
    return speed;
}

void Voduvez::_set_body_scale_x(double x) {
    if (!BodyNode) return;
    // The vertical scale is kept because invert_gravity stores the upside-down pose in it;
    // overwriting both parts would set her upright on every turn.
    eng::Vector2 s = BodyNode->get_scale();
    BodyNode->set_scale({x, s.y});
}

void Voduvez::_set_particles(const char* path, bool emitting) {
    if (auto* p = get_node_as<eng::CPUParticles2D>(eng::NodePath(path))) p->set_emitting(emitting);
}

void Voduvez::_set_sprite_alpha(double alpha) {
    if (!Sprite) return;
    // Changes the alpha and keeps the tint, so the fade of invulnerability and the colour of a
    // blood charge can be on the sprite at the same time.
    eng::Color c = Sprite->get_modulate();
    Sprite->set_modulate({c.r, c.g, c.b, alpha});
}

void Voduvez::_shake_camera(double amount) const {
    VarsGlobal* vars = VarsGlobal::singleton();
    auto* scenario = vars ? dynamic_cast<GScenario*>(vars->GameScenario.get()) : nullptr;
    // Added to whatever shake runs; the player's setting decides whether it shows.
    if (RoomCamera* cam = scenario ? scenario->get_camera_node() : nullptr) cam->start_shake(amount, true, false, false);
}

void Voduvez::_play_voice(const char* name) const {
    if (Audio* audio = Audio::singleton()) audio->play_voice(name);
}

void Voduvez::_play_sfx(const char* name) const {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(name);
}

void Voduvez::_ghost_trail(double duration, double in_between) const {
    // A missing trail is skipped. change_state stops the trails of states that have none, so a
    // trail meant to accompany a new state has to be started after the change, as knockback does.
    if (_trails[0]) _trails[0]->start_trail(duration, in_between);
}

void Voduvez::_stop_ghost_trails() const {
    for (GhostTrail* trail : _trails)
        if (trail) trail->stop_trail();
}

eng::Vector2 Voduvez::_feet() const {
    return BottomSpriteBodyPosition ? BottomSpriteBodyPosition->get_global_position() : get_global_position();
}

DustEffect* Voduvez::_spawn_dust(const eng::Ref<eng::PackedScene>& scene, eng::Vector2 at) const {
    // A scene that failed to load or whose root is another type gives no dust and a null result,
    // so callers test the pointer before setting anything on it.
    auto* fx = scene ? dynamic_cast<DustEffect*>(scene->instance()) : nullptr;
    if (!fx) return nullptr;
    fx->set_global_position(at);
    // The vertical scale follows the body, so dust made on a ceiling with inverted gravity is
    // drawn upside down as well.
    fx->set_scale({1.0, BodyNode ? BodyNode->get_scale().y : 1.0});
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* parent = vars && vars->GameScenario.get() ? vars->GameScenario.get() : get_parent();
    if (!parent) {
        // Nobody would own the instance without a parent, so it is freed here. In the normal case
        // the tree takes it over.
        fx->free();
        return nullptr;
    }
    // The deferred add leaves the rest of the current call for the caller to fill in fields such
    // as anim_name, node_emitter or the scale before the effect enters the tree.
    parent->add_child_deferred(fx);
    return fx;
}

eng::Node* Voduvez::_get_body_node() const { return BodyNode; }
eng::Object* Voduvez::_get_playback() const { return anim_state_machine; }

// --- ready ----------------------------------------------------------------------------------

void Voduvez::_ready() {
    BodyNode = get_node_as<eng::Node2D>("BodyNode");
    Sprite = get_node_as<eng::Sprite>("BodyNode/Sprite");
    SpriteOutline = get_node_as<eng::Sprite>("BodyNode/Sprite/SpriteOutline");
    BottomSpriteBodyPosition = get_node_as<eng::Node2D>("BodyNode/BottomSpriteBodyPosition");
    RayCastCrouchRoof = get_node_as<eng::RayCast2D>("BodyNode/RayCastCrouchRoof");
    RayCastCrouchRoof2 = get_node_as<eng::RayCast2D>("BodyNode/RayCastCrouchRoof2");
    RayCastOnewayFloor = get_node_as<eng::RayCast2D>("BodyNode/RayCastOnewayFloor");
    RayCastOnewayFloor2 = get_node_as<eng::RayCast2D>("BodyNode/RayCastOnewayFloor2");
    RayCastFrontWall = get_node_as<eng::RayCast2D>("BodyNode/RayCastFrontWall");
    RayCastFrontWall2 = get_node_as<eng::RayCast2D>("BodyNode/RayCastFrontWall2");
    HurtBox = get_node_or_null("HurtBoxPlayer");
    AnimTree = get_node_as<eng::AnimationTree>("AnimationTree");
    AnimCollisions = get_node_as<eng::AnimationPlayer>("AnimCollisions");
    AnimDeactivateHBCols = get_node_as<eng::AnimationPlayer>("AnimDeactivateHBCols");
    // Logged but not fatal: the code goes on, which is why later uses test these pointers. Without
    // AnimTree there is no state machine, and states change with no animation.
    if (!BodyNode || !Sprite || !AnimTree) eng::log_error("Voduvez: the scene lacks BodyNode, its Sprite or the AnimationTree");
    // invert_gravity moves the body between BODY_Y and BODY_Y_INVERTED, so the upright height is
    // set here to start from the same value it will later restore.
    if (BodyNode) BodyNode->set_position({BodyNode->get_position().x, BODY_Y});
    for (size_t i = 0; i < size_t(T::COUNT); ++i)
        _timers[i] = get_node_as<eng::Timer>(eng::NodePath(std::string("Timers/") + TIMER_NAMES[i]));
    for (size_t i = 0; i < std::size(GHOST_TRAILS); ++i) _trails[i] = get_node_as<GhostTrail>(GHOST_TRAILS[i]);
    for (auto [slot, path] : {std::pair{&_dust_air, "src/game_objects/vfx/dust_jump_air"},
                              std::pair{&_dust_floor, "src/game_objects/vfx/dust_jump_floor"},
                              std::pair{&_dust_landing, "src/game_objects/vfx/dust_landing_floor"},
                              std::pair{&_dust_slide, "src/game_objects/vfx/dust_slide_floor"}})
        *slot = eng::ResourceLoader::load_scene(path);

    VarsGlobal* vars = VarsGlobal::singleton();
    // Registered before the other nodes of the room need her through VarsGlobal, and before
    // _character_ready is set; whoever reads it early gets a heroine who does not move yet.
    if (vars) vars->Player = this;
    if (AnimDeactivateHBCols && AnimDeactivateHBCols->has_animation("reset")) AnimDeactivateHBCols->play("reset");

    const bool afterimage = Config::read("gameplay", "player_afterimage", true).to_bool();
    for (GhostTrail* trail : _trails)
        if (trail) trail->enabled = afterimage;

    // Has to come before the first change_state below, which plays its animation through this
    // pointer.
    if (AnimTree) anim_state_machine = AnimTree->get_playback();
    if (vars && vars->GameScenario.get())
        if (eng::Node* detect = vars->GameScenario->get_node_or_null("CommandInputDetect");
            detect && detect->has_signal("command_executed") && has_method("execute_command"))
            detect->connect("command_executed", this, "execute_command");

    // The facing is kept in game_data, so she enters a room looking the way she left the last one.
    // Anything but -1 becomes 1; a stored 0 would otherwise give the body a horizontal scale of
    // zero and make it vanish.
    facing = vars ? vars->game_data.get("player_facing", eng::Value(1)).to_int() : 1;
    if (facing != -1) facing = 1;
    _set_body_scale_x(double(facing));
    if (AnimTree) AnimTree->set_active(true);
    if (eng::Node* glyph = get_node_or_null("BodyNode/ElementalCircuitAction"))
        if (auto* item = dynamic_cast<eng::CanvasItem*>(glyph)) item->show();
    if (Sprite && SpriteOutline) {
        // The outline copies the sprite's sheet layout here and its frame number on every frame
        // change. Unequal rows or columns would make the same number show another picture.
        SpriteOutline->set_hframes(Sprite->get_hframes());
        SpriteOutline->set_vframes(Sprite->get_vframes());
    }

    // Brings the glyph, made visible just above, down to scale zero, so it stays out of sight
    // until a circuit needs it.
    _stop_circuit_action_charge();
    // Read once when she is created: turning the option on or off takes effect with her next
    // instance. It needs a mobile build, visible touch buttons and the option itself.
    _floaty_jump = Features::check("mobile") && Config::read("touch_screen_btn", "visible", false).to_bool() &&
                   Config::read("gameplay", "player_jump_floaty", false).to_bool();
    // Forced, because a request for the state she is already in would be dropped and the idle
    // animation, shape and timer would not be set up.
    change_state("idle", true);
    // The coroutine runs up to its first wait and then returns here, so _ready finishes while the
    // character is still held.
    _wait_until_ready();
}

eng::Task Voduvez::_wait_until_ready() {
    // While this timer runs _character_ready is false, and the physics frame then applies neither
    // input nor gravity nor landing effects. A scene without the timer makes her ready at once.
    // READY2 starts alongside and keeps the first touch of the floor silent.
    if (eng::Timer* ready = _timer(T::READY)) {
        ready->start();
        _start_timer(T::READY2);
        co_await eng::wait_signal(ready, "timeout");
    }
    _character_ready = true;
    VarsGlobal* vars = VarsGlobal::singleton();
    // The connections wait until here and check is_connected, so they are not doubled. The
    // handler's bound defaults matter: when called without an alloy it uses the selected one.
    if (eng::Node* ui = vars ? vars->GameInterface.get() : nullptr)
        for (const char* sig : {"alloy_changed", "set_changed"})
            if (ui->has_signal(sig) && !ui->is_connected(sig, this, "_update_whip_texture"))
                ui->connect(sig, this, "_update_whip_texture");
    if (eng::Node* room = _scenario();
        room && room->has_signal("enemy_damaged_by_whip_abc") &&
        !room->is_connected("enemy_damaged_by_whip_abc", this, "_on_enemy_damaged_by_whip_abc"))
        room->connect("enemy_damaged_by_whip_abc", this, "_on_enemy_damaged_by_whip_abc");
    _update_whip_texture();
}

// --- states ---------------------------------------------------------------------------------

std::string Voduvez::_anim_for(const std::string& requested) const {
    // Depends on prev_state, the velocity and the jump count, so change_state has to update
    // prev_state before asking. The returned name is an animation and may differ from the state's
    // name.
    if (requested == "idle") return "idle-guard";
    if (requested == "throw") {
        // prev_state tells a throw from a crouch, because by now the current state is already
        // ATTACK.
        if (!is_on_floor()) return "throw-air";
        return prev_state == State::CROUCH ? "throw-crouch" : "throw";
    }
    if (requested == "jump") {
        // The second jump pose is shown for a second jump that began on a floor and for a jump off
        // a wall. jump() may call change_state twice, and on the second call prev_state already
        // reads JUMP; _jumping_off_wall keeps the wall in mind until then.
        if ((_num_jumps > 1 && _jump_pressed_on_floor) || prev_state == State::WALLSLIDE || _jumping_off_wall)
            return "jump-up-2";
        if (direction.x != 0 && std::abs(velocity.x) > JUMP_DIAG_SPEED) return "jump-diag";
        return "jump-up";
    }
    if (requested == "atk-a" && !is_on_floor()) {
        // The gloves keep the full stroke in the air; it ends on landing.
        VarsGlobal* vars = VarsGlobal::singleton();
        if (!(vars && vars->is_equipped(2, GVar::EQUIPMENT::DEXTRGLOVES))) return "atk-air";
    }
    if (requested == "air-kick") return direction.x != 0 ? "air-kick-diag" : "air-kick-down";
    if (requested == "circuit-charge") return "circuit";
    // Under a low roof the upright hit pose would not fit, so the crouching one stands in for it.
    if (requested == "hurt") return can_stand() ? "hurt" : "pos-crouch";
    return requested;
}

const char* Voduvez::state_name(State s) {
    // A value past the table gives an empty string instead of reading beyond it.
    return size_t(s) < std::size(STATE_NAMES) ? STATE_NAMES[size_t(s)] : "";
}

bool Voduvez::state_from_name(std::string_view name, State& out) {
    // out is written only on a match, so a caller must not read it after a false result.
    for (size_t i = 0; i < std::size(STATE_NAMES); ++i)
        if (name == STATE_NAMES[i]) {
            out = State(i);
            return true;
        }
    return false;
}

bool Voduvez::stored_state_for(std::string_view requested, State& out) {
    for (const Request& r : REQUESTS)
        if (requested == r.name) {
            out = r.stored;
            return true;
        }
    return state_from_name(requested, out);
}

void Voduvez::_set_state_by_name(const std::string& name) {
    State s;
    // Takes the names of STATE_NAMES and not the stroke names in REQUESTS. Timers, prev_state,
    // effects and waiting water physics stay as they are; change_state is the call that looks
    // after those.
    if (!state_from_name(name, s)) {
        eng::log_error(eng::cat("Voduvez: no state \"", name, "\""));
        return;
    }
    state = s;
}

void Voduvez::_apply_shape(const std::string& requested, State stored) {
    // States without an entry keep the shape they came with. A run after idle therefore still has
    // the standing shape, and a dash keeps whichever one was set before it.
    if (!AnimCollisions) return;
    std::string shape;
    switch (stored) {
    case State::CROUCH:
    case State::ATTACK_CROUCH:
    // The crouching shape is not symmetric about her origin, so inverted gravity uses a shape of
    // its own, on the side of the ceiling she stands on.
    case State::SLIDE: shape = is_gravity_inverted() ? "crouch-inv" : "crouch"; break;
    case State::IDLE:
    case State::FALL:
    case State::SIT:
    case State::MARK:
    case State::HURT: shape = "stand"; break;
    default:
        if (requested == "atk-a") shape = "stand";
        break;
    }
    if (!shape.empty() && AnimCollisions->has_animation(eng::StringName(shape))) AnimCollisions->play(eng::StringName(shape));
}

void Voduvez::_apply_afterimages(const std::string& requested, State stored) {
    // A state that sets no trail here ends the running ones, so a trail lasts no longer than the
    // state that asked for it. Crouching on a moving floor leaves none, as the platform's own
    // movement would draw it.
    const Trail* trail = nullptr;
    switch (stored) {
    case State::SLIDE:
    case State::CROUCH:
        if (is_on_floor() && !_on_moving_floor()) trail = &CROUCH_TRAIL;
        break;
    case State::DASH:
        trail = requested == "dodge" ? &DODGE_TRAIL : (requested == "backdash" ? &BACKDASH_TRAIL : &DASH_TRAIL);
        break;
    case State::AIR_KICK: trail = &AIR_KICK_TRAIL; break;
    default: break;
    }
    if (trail) _ghost_trail(trail->secs, trail->every);
    else _stop_ghost_trails();
}

void Voduvez::change_state(const std::string& new_state, bool force_change, bool travel_anim) {
    State stored;
    // The name is resolved before anything is touched, so an unknown one leaves the running state,
    // its effects and its timers as they were.
    if (!stored_state_for(new_state, stored)) {
        eng::log_error(eng::cat("Voduvez: no state \"", new_state, "\""));
        return;
    }
    // Death is final for this function: even a forced change cannot leave it. "dead" itself is let
    // through.
    if (state == State::DEAD && stored != State::DEAD) return;
    // The name asked for, not the state it is kept as: "atk-b" during "attack" is a new stroke.
    if (new_state == state_name(state) && !force_change) return;

    // Restarted on every change, so the relaxed idle animation comes only after a full stretch
    // without one.
    _start_timer(T::IDLE);
    if (AnimDeactivateHBCols && AnimDeactivateHBCols->has_animation("reset")) AnimDeactivateHBCols->play("reset");
    if (near_circuit) emit_signal("circuit_charge_ended");
    // The tint marks a completed blood charge. It is compared colour by colour and removed here,
    // so it disappears with whatever ends the charge; other tints and the alpha stay untouched.
    if (Sprite) {
        const eng::Color c = Sprite->get_modulate();
        const eng::Color pink = eng::Color::html(PINK);
        if (c.r == pink.r && c.g == pink.g && c.b == pink.b) Sprite->set_modulate({1, 1, 1, c.a});
    }
    // A stroke can be cut off in mid-swing by a hit or a dash, and its animation then never
    // reaches the frames that put the whip away. Frame 0 and the resets below bring every effect
    // of a stroke back to rest, whatever comes next.
    for (const char* whip : {"BodyNode/Whip", "BodyNode/WhipEspecial"})
        if (auto* w = get_node_as<eng::Sprite>(eng::NodePath(whip))) {
            w->show();
            w->set_frame(0);
        }
    if (auto* dust = get_node_as<eng::CanvasItem>("BodyNode/DustSlideFloorSmall")) dust->show();
    if (auto* crush = get_node_as<eng::CanvasItem>("BodyNode/Crush")) {
        eng::Color c = crush->get_modulate();
        crush->set_modulate({c.r, c.g, c.b, 0.0});
    }
    for (const char* p : {"BodyNode/ParticlesWhip", "BodyNode/Particles2DWhipBlood", "BodyNode/Particles2DWallSlide",
                          "BodyNode/ParticlesCharge"})
        _set_particles(p, false);
    // A blood charge turns these particles red and runs them at three times the speed, so the next
    // charge would start in that look without this.
    if (auto* charge = get_node_as<eng::CPUParticles2D>("BodyNode/ParticlesCharge")) {
        charge->set_param_color(eng::Color::html("ff7b00"));
        charge->set_speed_scale(1.0);
    }
    for (const char* glow : {"BodyNode/CircleWhipH", "BodyNode/LineGlowWhipH"})
        if (auto* g = get_node_as<eng::CanvasItem>(eng::NodePath(glow))) g->hide();
    if (auto* charge_anim = get_node_as<eng::AnimationPlayer>("BodyNode/VFXAtkCharge/AnimAtkCharge");
        charge_anim && charge_anim->has_animation("RESET"))
        charge_anim->play("RESET");

    // The order matters: the old state goes to prev_state first, and _anim_for, which reads it,
    // runs after both assignments.
    prev_state = state;
    state = stored;
    const std::string anim = _anim_for(new_state);
    // Paid with the change of state and not with a hit, so a stroke into the air costs the same.
    // Each stroke of a chain passes here and pays again.
    if (one_of(new_state, ALLOY_STROKES)) _pay_alloy();
    if (_floaty_jump && one_of(new_state, FLOATY_STROKES)) _start_timer(T::GRAVITY_FALL_COOLDOWN, FLOATY_HOLD);
    if (anim_state_machine) {
        // travel follows the machine's transitions, while start switches directly. Strokes, hits
        // and crouching use start, so they show without waiting for the animation before them.
        if (travel_anim) anim_state_machine->travel(eng::StringName(anim));
        else anim_state_machine->start(eng::StringName(anim));
    }
    if (Audio* audio = Audio::singleton()) audio->stop_sfx("ec_charging");
    if (new_state == "jump" && anim == "jump-up-2")
        _spawn_dust(_dust_air, get_global_position() - eng::Vector2(0, is_gravity_inverted() ? 0.0 : AIR_DUST_ABOVE));
    // Checked against the floor because an air dash also comes in as "dodge"; it then makes no
    // floor dust.
    if (stored == State::DASH && is_on_floor())
        if (DustEffect* dust = _spawn_dust(_dust_slide, _feet())) {
            // It follows her feet until she leaves the floor; a dodge throws it out behind her.
            dust->node_emitter = const_cast<Voduvez*>(this);
            dust->node_target = BottomSpriteBodyPosition;
            const double x = new_state == "dodge" ? -double(facing) : double(facing);
            dust->set_scale({x, dust->get_scale().y});
        }
    _apply_shape(new_state, stored);
    _apply_afterimages(new_state, stored);
    // Comes last, so water physics that waited for a slide see the new state. Entering water also
    // clears the velocity, so a caller that wants a speed has to set it after change_state.
    _apply_pending_physics();
}

void Voduvez::_apply_pending_physics() {
    if (state == State::SLIDE || _pending_physics_param.empty()) return;
    const std::string param = _pending_physics_param;
    // Cleared before applying, because water physics may call change_state, which comes back to
    // this function. The second visit then finds nothing waiting and the calls end there.
    _pending_physics_param.clear();
    _apply_physics_params(param);
}

void Voduvez::_return_to_fall() {
    // An air dash has no floor under it and must not be cut short: as long as DashTime runs, the
    // dash keeps its state.
    if (state == State::DASH && _timer_running(T::DASH)) return;
    if (AnimDeactivateHBCols && AnimDeactivateHBCols->has_animation("reset")) AnimDeactivateHBCols->play("reset");
    // Skips change_state in order to start with "pre-fall" instead of the fall animation. What
    // change_state would have done and is needed here, the standing shape and the waiting physics,
    // is done by hand; prev_state keeps its value.
    if (anim_state_machine) anim_state_machine->start("pre-fall");
    state = State::FALL;
    if (AnimCollisions && AnimCollisions->has_animation("stand")) AnimCollisions->play("stand");
    _stop_timer(T::DASH);
    _apply_pending_physics();
}

// --- the physics frame ----------------------------------------------------------------------

void Voduvez::_physics_process(double delta) {
    // A freeze stops everything in the frame, including the cached animation name and the floor
    // memory, and the velocity is still there when it ends.
    if (is_freezed) return;
    if (Sprite && SpriteOutline) SpriteOutline->set_modulate(Sprite->get_modulate());
    if (!is_on_floor() && _along_gravity() > FAST_FALL_PARTICLES) _set_particles("BodyNode/ParticlesWhip", false);

    // Remembered before the move, because the slide takes the downward speed away when she touches
    // the floor. _on_landed judges the landing by this value. Frames with no downward speed leave
    // it alone.
    if (velocity.y > 0) _last_velocity_y = velocity.y;
    // One reading serves the whole frame, so the checks below agree with each other. After a
    // change of state within the frame it still names the old animation; _anim_now asks the
    // machine directly where that matters.
    anim_current = anim_state_machine ? anim_state_machine->get_current_node().str() : std::string();
    _was_on_floor = is_on_floor();
    // Standing still on a slope must not slide, but on a moving floor the stop would work against
    // being carried.
    stop_on_slope = !_on_moving_floor();

    if (_character_ready) _read_input();

    // Falls get heavier every frame; a let-go jump button cuts the rise.
    if (_along_gravity() > 0) velocity += _gravity_dir() * (0.5 * fall_multiplier);
    else if (_along_gravity() < 0 && enabled_input && state != State::AIR_KICK && input().is_action_just_released("jump"))
        velocity.y *= JUMP_CUT;

    // Comes after input and before gravity, so a jump that began this frame can already be nudged
    // past a ceiling corner.
    _attempt_correction(CORNER_NUDGE, delta);

    // The coyote time holds her level past an edge, and the chain swing has a movement of its own,
    // so neither gets gravity. Before she is ready she hangs where the room put her.
    if (_character_ready && gravity_enabled && !_timer_running(T::COYOTE) && state != State::SWING)
        velocity += _gravity_dir() * (gravity * delta);

    // The touch assist: the timer was started with the stroke, and while it runs she neither rises
    // nor falls.
    if (state == State::ATTACK && _timer_running(T::GRAVITY_FALL_COOLDOWN)) velocity.y = 0;
    else if (state == State::WALLSLIDE) {
        rumble(WALLSLIDE_RUMBLE);
        // The drag works against what gravity adds. On dry land at 60 frames a second each frame
        // adds 10 and 8.75 px/s and keeps 70 %, so the slide settles near 44 px/s: (43.75 + 18.75)
        // * 0.7 = 43.75.
        velocity.y *= WALLSLIDE_DRAG;
        _set_particles("BodyNode/Particles2DWallSlide", true);
    }
    // Set after gravity was added, which keeps an air dash level for as long as its animation
    // plays.
    if (anim_current == "dodge_air") velocity.y = 0;
    if (state == State::CIRCUIT_CHARGE) velocity = {};

    // The result is the velocity left after the collisions, so a wall gives x = 0 and the floor
    // removes the fall. The state fix below relies on this to notice that she has stopped.
    velocity = move_and_slide_with_snap(velocity, _snap_vector, _floor_normal, stop_on_slope, MAX_SLIDES,
                                        eng::deg2rad(SLOPE_LIMIT_DEG));

    if (_was_on_floor && !is_on_floor() && (state == State::RUN || state == State::CHANGEDIR)) {
        // Starts when she ran off an edge, not when she jumped, as a jump has already changed the
        // state. Until the timer ends gravity is off and jump() treats her as still on the floor.
        _start_timer(T::COYOTE);
        velocity.y = 0;
    }

    // Needs the floor and velocity as the move left them. It also has to run before the landing
    // effects, whose crouch would otherwise be judged in the same frame.
    _fix_state();
    if (_character_ready && !_was_on_floor && is_on_floor()) _on_landed();

    // Applied last, so next frame's remembered landing speed is at most the cap.
    if (!is_on_floor() && velocity.y > FALL_SPEED_CAP) velocity.y = FALL_SPEED_CAP;
}

bool Voduvez::_attempt_correction(double amount, double delta) {
    // A hit's throw and scripted movement are left exactly as they were set.
    if (state == State::HURT || state == State::DEAD || !enabled_input) return false;
    return PlayerBody::correct_corner(*this, velocity, amount, CORNER_STEP, delta);
}

void Voduvez::_read_input() {
    // A slide, an air kick and a dodge run to their end without steering. In particular stop_move,
    // called below when no direction is held, would stop the timer that a slide depends on.
    if (!enabled_input || state == State::AIR_KICK || state == State::SLIDE || anim_current == "dodge") return;
    // Three different holds: after a hit on land, after a hit in water, and a crouch forced on her
    // by a landing. Each ends with its timer, or sooner where another handler stops it.
    if (_timer_running(T::AFTER_DAMAGE) || _timer_running(T::RECOVER_IN_WATER) || _timer_running(T::AUTO_CROUCH))
        return;
    if (DebugMenu* debug = DebugMenu::singleton(); debug && debug->using_console) return;
    eng::Input& in = input();

    // Checked before everything else, as the release has to reach the charge even when other
    // buttons are down in the same frame.
    if (anim_current == "atk-charge" && in.is_action_just_released("attack")) {
        _release_charged_attack();
        return;
    }

    // Circuit glyphs: standing still on one with up held starts the charge pose.
    if (in.is_action_pressed("ui_up") && is_on_floor() && velocity.x == 0 && near_circuit && state != State::CIRCUIT &&
        state != State::CIRCUIT_CHARGE) {
        stop_move();
        change_state("circuit", true);
    } else if (state == State::CIRCUIT && in.is_action_just_released("ui_up")) {
        change_state("idle");
    } else if (state == State::CIRCUIT_CHARGE && in.is_action_just_released("circuit")) {
        _stop_circuit_action_charge();
    }
    // Both circuit poses keep her in place, so none of the moves below may be read while they
    // last.
    if (state == State::CIRCUIT || state == State::CIRCUIT_CHARGE) return;

    // The remembered side keeps her from climbing one wall by jumping and catching it again. After
    // a slide with right held, the right wall is refused until she lands or has caught a wall on
    // the left.
    if (_can_wall_slide() && physics_param == "normal" && state == State::FALL && is_pushing_wall() &&
        int64_t(direction.x) != _last_dirx_on_wallslide) {
        _last_dirx_on_wallslide = int64_t(direction.x);
        // With the count at 0 the jump off the wall needs no double jump ability. As it is made in
        // the air, jump() then sets the count to the maximum, so no further jump follows until a
        // landing or another wall.
        _num_jumps = 0;
        velocity.y = 0;
        change_state("wallslide");
    }

    // Left out during a dash because letting go of the direction would call stop_move, which ends
    // DashTime and with it the dash. Holding both directions counts as holding none.
    if (state != State::DASH) {
        const bool left = in.is_action_pressed("ui_left");
        const bool right = in.is_action_pressed("ui_right");
        if (left && !right) move({-1, 0});
        else if (right && !left) move({1, 0});
        else if (!(is_on_floor() && one_of(anim_current, {"atk-a", "atk-b", "atk-c", "atk-d", "atk-m"})))
            stop_move();
    }

    _read_backdash_press();

    if (in.is_action_just_pressed("attack")) {
        // Under a low roof the stroke is made crouching even if down is not held. During a running
        // stroke the press goes in as "atk-a" and is handled as a chain press.
        const bool low = in.is_action_pressed("ui_down") || !can_stand();
        whip_attack(low && is_on_floor() && !_is_attacking() ? "atk-crouch" : "atk-a");
    }
    if (state == State::ATTACK || state == State::ATTACK_CROUCH) return;

    // Needs a count above 1, so the kick follows a second jump. The buffer is asked last, after
    // the conditions that cost nothing, because asking uses up the press.
    if (!is_on_floor() && in.is_action_pressed("ui_down") && _num_jumps > 1 &&
        _has_ability(int64_t(GVar::EC_ABILITY::AIR_KICK)))
        if (eng::Node* buffer = get_node_or_null("/root/InputBuffer");
            buffer && buffer->call("is_action_press_buffered", "jump").to_bool()) {
            air_kick();
            return;
        }

    // Crouching is excluded since there the button means drop or slide. The count is compared with
    // _max_jumps, while the second jump also needs its ability below.
    const bool jump_press = in.is_action_just_pressed("jump") && state != State::SLIDE && state != State::CROUCH &&
                            state != State::AIR_KICK && _num_jumps < _max_jumps && can_stand();
    if (jump_press) {
        if (is_on_floor() && in.is_action_pressed("ui_down")) {
            // Down and jump on a floor belong to the drop and the slide below.
        } else if (physics_param == "water") {
            // In water she can stroke upward without end: the count goes back to 0 and the jump
            // does not raise it. The forced fall in between makes the following "jump" a real
            // change, so the animation starts again with each stroke.
            _num_jumps = 0;
            change_state("fall", true);
            jump(1.0, true, false);
        } else if (_num_jumps == 0 || _has_ability(int64_t(GVar::EC_ABILITY::DOUBLE_JUMP))) {
            jump();
        }
    } else {
        // jump() clears the snap so that she can leave the floor. It comes back on the next read
        // without a jump, and from then on she keeps to slopes and steps again.
        _snap_vector = _snap_direction * SNAP_LENGTH;
    }

    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* ui = vars ? vars->GameInterface.get() : nullptr;
    // While a subweapon is being chosen, down belongs to that choice and must not make her crouch.
    const bool choosing_subweapon = ui && ui->get("changing_subweapon").to_bool();
    if (in.is_action_pressed("ui_down") && is_on_floor() && state != State::CROUCH && state != State::ATTACK &&
        state != State::ATTACK_CROUCH && !choosing_subweapon) {
        crouch();
        // crouch() returns early while the quick menu button is held, so the stop is repeated
        // here.
        velocity.x = 0;
    } else if (state == State::CROUCH && in.is_action_just_released("ui_down") && can_stand()) {
        change_state("idle");
    }

    if (anim_current == "backdash") return;

    _read_circuit_press();

    // Runs after the crouch above on purpose: pressing down and jump together while standing first
    // changes the state to CROUCH and reaches this line in the same frame. One of the two floor
    // rays on a one-way platform is enough to drop; on solid ground the press becomes a slide.
    if (state == State::CROUCH && in.is_action_pressed("ui_down") && in.is_action_just_pressed("jump")) {
        const bool oneway = (RayCastOnewayFloor && RayCastOnewayFloor->is_colliding()) ||
                            (RayCastOnewayFloor2 && RayCastOnewayFloor2->is_colliding());
        if (oneway) drop_from_floor();
        else if (_has_ability(int64_t(GVar::EC_ABILITY::SLIDE))) slide();
    }
}

void Voduvez::_fix_state() {
    // Polled here as well as in the input reading, which returns early after a hit or during a
    // slide. Without it a release in such a moment would leave the held circuit on.
    if (_pasive_circuit_enabled && !input().is_action_pressed("circuit")) _set_circuit_effect(false);
    if (left_alone_by_fix(state)) return;
    // A stroke's animation can still be running when the state has become RUN. Setting it back to
    // ATTACK keeps the stroke's rules for movement and input until the animation is over.
    if (anim_current.rfind("atk", 0) == 0 && state == State::RUN) state = State::ATTACK;
    if (state == State::ATTACK || state == State::ATTACK_CROUCH) {
        // Strokes on the floor hold her in place; in the air she keeps the speed she had.
        if (is_on_floor()) velocity.x = 0;
        return;
    }
    // A turn on the floor has already changed facing but not the body. This applies it as soon as
    // the turn animation is no longer the current one.
    if (anim_current != "changedir") _set_body_scale_x(double(facing));
    // With a roof above her the corrections below could stand her up or make her run inside a low
    // passage, so the state is left as it is.
    if (!can_stand()) return;

    if (state == State::WALLSLIDE && !is_pushing_wall()) change_state("idle", true);
    else if (state == State::IDLE && is_on_floor() && anim_current == "backdash" && velocity.x == 0) change_state("idle", true);
    else if (state == State::IDLE && anim_current == "run") change_state("idle", true, false);

    // These three belong to a floor. The call itself decides about a dash whose time is still
    // running, and the return keeps such a dash from being turned into a fall further down.
    if ((state == State::CROUCH || state == State::SLIDE || state == State::DASH) && !is_on_floor()) {
        _return_to_fall();
        return;
    }
    if (is_on_floor()) {
        // A crouch holds still on purpose; it ends by letting go of down.
        if (state != State::IDLE && state != State::CROUCH && velocity.x == 0) change_state("idle");
        // A dash or slide runs until DashTime, whatever is held meanwhile.
        else if (direction.x != 0 && velocity.x != 0 && state != State::RUN && state != State::CROUCH &&
                 state != State::DASH && state != State::SLIDE)
            change_state("run");
    } else if (_along_gravity() > 0 && state != State::FALL && state != State::AIR_KICK && state != State::WALLSLIDE) {
        // The fall starts from rest, so its first moments are the same whether she came from a
        // jump, an edge or a wall.
        velocity.y = 0;
        change_state("fall");
    }
}

void Voduvez::_on_landed() {
    // READY2 covers the drop onto the floor when a room starts, which should make no sound.
    if (!_timer_running(T::READY2)) {
        _dash_count = 0;
        _play_sfx("floor_foot");
    }
    // -1 means no throw is in progress. A hit may bring a crouch of its own on landing; without
    // one the controls come back at once by stopping the after-damage timer. The intensity is
    // cleared here so that the next landing is an ordinary one.
    if (PlayerBody::is_knock(_knockback_intensity)) {
        const double crouch = PlayerBody::knock(_knockback_intensity).landing_crouch;
        if (crouch > 0) auto_crouch(crouch);
        else _stop_timer(T::AFTER_DAMAGE);
        velocity = {};
        _knockback_intensity = -1;
    }
    _last_dirx_on_wallslide = 0;
    VarsGlobal* vars = VarsGlobal::singleton();
    // The spinning stroke and the gloves' full stroke are air moves and stop at the floor. The
    // plain air stroke and throw instead pass into their standing versions below and finish there.
    if (anim_current == "atk-spin-air" ||
        (anim_current == "atk-a" && vars && vars->is_equipped(2, GVar::EQUIPMENT::DEXTRGLOVES))) {
        change_state("idle", true, false);
    } else if (anim_state_machine) {
        if (anim_current == "atk-air") anim_state_machine->travel("atk-a");
        else if (anim_current == "throw-air") anim_state_machine->travel("throw");
    }
    // Landing gives back both jumps, after the animation above was chosen.
    _num_jumps = 0;
    _jump_pressed_on_floor = false;
    if (_last_velocity_y > HARD_LANDING) {
        // stop_move goes first because it also clears the held direction and ends a dash, which
        // auto_crouch does not.
        stop_move();
        auto_crouch(HARD_LANDING_CROUCH);
    }
    // A landing at 300 px/s leaves the light dust, one at 580 px/s the heavy one and a crouch of
    // 0.6 s; at 200 px/s there is neither.
    if (_last_velocity_y > DUSTY_LANDING)
        if (DustEffect* dust = _spawn_dust(_dust_landing, _feet()))
            dust->anim_name = _last_velocity_y > HARD_LANDING ? "show_1" : "show_0";
    // Reached with HURT only if neither the hit nor the hard landing made her crouch; in those
    // cases the crouch goes on until its timer ends.
    if (state == State::HURT) change_state("idle");
}

// --- moves ----------------------------------------------------------------------------------

void Voduvez::move(eng::Vector2 dir) {
    // Refreshed before the early return, so changed boots or water count from the next step.
    // Dashes use the value left here and do not work it out again.
    speed_max = _run_speed();
    if (dir.x == 0) return;
    if (anim_current == "atk-charge") {
        _change_sprite_facing(sign_of(dir.x));
        return;
    }
    if (is_on_floor() && (state == State::ATTACK || state == State::ATTACK_CROUCH)) {
        velocity.x = 0;
        return;
    }
    // While crouched the speed stays untouched, but the turn and the direction below still apply,
    // so she can look the other way without moving.
    if (state != State::CROUCH) {
        // On the floor the target is reached at once. In the air only a share is added per call,
        // which lets a dash or a jump keep part of its speed against the stick.
        const double target = dir.x * speed_max * run_vel_multiplier;
        if (is_on_floor()) velocity.x = target;
        else velocity.x += (target - velocity.x) * AIR_STEER;
    }
    if (sign_of(dir.x) != facing && anim_current != "changedir") _change_sprite_facing(sign_of(dir.x));
    direction = dir;
}

void Voduvez::stop_move() {
    velocity.x = 0;
    direction.x = 0;
    // Ends any dash or slide, so code that starts one has to set its speed and timer after this
    // call, as backdash does.
    _stop_timer(T::DASH);
}

void Voduvez::_change_sprite_facing(int64_t dir_x) {
    if (dir_x == 0) return;
    // Strokes, dashes, slides and throws keep the side they started on, since their hit areas and
    // speeds were set for it.
    if (state == State::ATTACK || state == State::ATTACK_CROUCH || state == State::DASH) return;
    if (anim_current == "slide" || anim_current == "throw" || anim_current == "throw-air") return;
    // The rising jump animations do not fit a turned body in the air, so they pass on to the fall.
    if ((anim_current == "jump-diag" || anim_current == "jump-up") && anim_state_machine) anim_state_machine->travel("fall");
    facing = dir_x;
    if (VarsGlobal* vars = VarsGlobal::singleton()) vars->game_data["player_facing"] = eng::Value(dir_x);
    // Turning ends a held circuit, except the speed one, which would be of little use without
    // changing direction.
    if (_pasive_circuit_enabled && _pasive_circuit != int64_t(GVar::EC_ACTION::RAPIS_MOTUS)) _set_circuit_effect(false);
    if (is_on_floor() && state != State::CROUCH) {
        // The body turns once the turn animation is over (the state fix faces it).
        change_state("changedir", true, false);
        // The cached name would stay old until the next frame, and the state fix, which runs later
        // in this one, would turn the body before the animation had shown.
        anim_current = "changedir";
    } else {
        _set_body_scale_x(double(dir_x));
    }
}

void Voduvez::_on_changedir_anim_finished() {
    // The state may have moved on before the animation ended, and then there is nothing to close.
    // With a direction still held the state is set to IDLE without an animation, so the frame's
    // fix sees movement and starts the run directly.
    if (state != State::CHANGEDIR) return;
    if (direction.x == 0) change_state("idle");
    else state = State::IDLE;
}

void Voduvez::jump(double weakness, bool change_st, bool add_jump_count) {
    // Read once at the start, because the timer is stopped at the end and both the floor memory
    // and the jump count depend on it.
    const bool coyote = _timer_running(T::COYOTE);
    if (is_on_floor() || coyote) _jump_pressed_on_floor = true;
    // Clears a fall, so a second jump rises as high as the first instead of only braking.
    velocity.y = 0;
    // With the snap left on, the coming move would pull her back to the floor she is leaving.
    _snap_vector = {};
    _jumping_off_wall = state == State::WALLSLIDE;
    if (change_st) change_state("jump");
    if (weakness == 0) weakness = 1.0;
    // weakness divides the speed: 2 turns 287.5 into 143.75 px/s. Zero was replaced by 1 above to
    // keep the division valid. The floor normal gives the direction, so the same line jumps down
    // from a ceiling.
    velocity += _floor_normal * (jump_velocity / weakness);
    if (is_on_floor() && !_on_moving_floor()) _spawn_dust(_dust_floor, _feet());
    // A jump from the floor adds one, but a jump begun in the air uses up the rest: 0 becomes 2.
    // Having simply fallen off an edge therefore does not leave two jumps.
    if (add_jump_count) {
        if (is_on_floor() || coyote) _num_jumps += 1;
        else _num_jumps = _max_jumps;
    }
    // The animation depends on the count, which has only just changed. The change is forced
    // because the state already reads "jump".
    if (_num_jumps > 1 && change_st) change_state("jump", true);
    _jumping_off_wall = false;
    _play_sfx(_num_jumps <= 1 ? "woosh_jump" : "woosh_jump2");
    _stop_timer(T::COYOTE);
}

void Voduvez::crouch() {
    // Down also serves the quick menu, so it does not crouch her while that button is held.
    if (input().is_action_pressed("quickmenu")) return;
    change_state("crouch", false, false);
    stop_move();
}

// Moves her past the thin top of a one-way platform; from inside or below it no longer holds her.
// The direction follows gravity.
void Voduvez::drop_from_floor() { set_global_position(get_global_position() + _gravity_dir() * DROP_THROUGH); }

void Voduvez::auto_crouch(double secs) {
    velocity.x = 0;
    rumble(AUTO_CROUCH_RUMBLE);
    // The running timer is what keeps _read_input from ending the crouch, whatever is pressed in
    // the meantime.
    _start_timer(T::AUTO_CROUCH, secs);
    change_state("crouch", false, false);
}

void Voduvez::_on_AutoCrouch_timeout() {
    _stop_timer(T::AFTER_DAMAGE);
    // With down held or a roof above, she stays crouched and the normal release of the button ends
    // it later.
    if (!input().is_action_pressed("ui_down") && is_on_floor() && can_stand()) change_state("idle");
}

void Voduvez::set_enabled_input(bool enable) {
    if (!enable) {
        if (is_on_floor()) {
            // The action is released in software too. A button still held would otherwise read as
            // pressed and make her crouch as soon as control returns.
            input().action_release("ui_down");
            change_state("idle", true);
        } else {
            // In the air the stroke or dash is dropped by assigning a neutral state first, so
            // prev_state reads IDLE when the fall begins.
            state = State::IDLE;
            input().action_release("ui_down");
            change_state("fall", true);
            for (const char* whip : {"BodyNode/Whip", "BodyNode/WhipEspecial"})
                if (auto* w = get_node_as<eng::Sprite>(eng::NodePath(whip))) w->set_frame(0);
            if (Sprite) {
                eng::Color c = Sprite->get_modulate();
                Sprite->set_modulate({c.r, c.g, c.b, 1.0});
            }
        }
    }
    enabled_input = enable;
    // An explicit call outranks what a crouched hit had taken. Without this, the hit's timer could
    // hand back the controls in the middle of a cutscene that has just locked them.
    _hurt_crouch_took_input = false;
    if (!is_chain_swing)
        if (VarsGlobal* vars = VarsGlobal::singleton())
            if (auto* ui = dynamic_cast<GameInterface*>(vars->GameInterface.get())) ui->set_visible_vgamepad(enable);
}

// --- hits and death -------------------------------------------------------------------------

void Voduvez::hurt(int64_t knockback_intensity, eng::Node* damage_area, double invenc_time) {
    // During a cutscene a hit costs hit points but shows nothing here (the swing chain aside).
    if (!enabled_input && !is_chain_swing) return;
    // Removes a charge tint and keeps the alpha, which a running invulnerability may have lowered.
    if (Sprite) Sprite->set_modulate(eng::Color(1, 1, 1, Sprite->get_modulate().a));
    emit_signal("damaged");
    emit_signal("stats_changed");
    input().action_release("ui_up");
    velocity.x = 0;
    // Before the hit changes the state: a charge in progress has to lose its glyph, sound and
    // timer, or the circuit would still go off during the throw.
    _stop_circuit_action_charge();
    _stop_timer(T::MOVE_MELEE);
    if (VarsGlobal* vars = VarsGlobal::singleton())
        if (auto* scenario = dynamic_cast<GScenario*>(vars->GameScenario.get())) scenario->cancel_quick_menu_use();
    if (state != State::DEAD) {
        // Reducing the vitals is no part of this function; it announces the hit and handles what
        // it does to her movement.
        invencibility(knockback_intensity == 0 ? invenc_time * STRONG_HIT_INVINCIBLE : invenc_time, true);
        auto* area = dynamic_cast<eng::Node2D*>(damage_area);
        // A source to her right gives -1 and pushes her left. One that is gone or has no position
        // counts as coming from the left.
        const int64_t dir = area && area->get_global_position().x > get_global_position().x ? -1 : 1;
        knockback(knockback_intensity, dir);
    } else {
        rumble(HIT_WHILE_DEAD_RUMBLE);
    }
    if (physics_param == "water") {
        // In water there may be no floor to land on, so a timer ends the hit pose. On land the
        // landing does, while this branch's counterpart only blocks the input.
        _start_timer(T::RECOVER_IN_WATER);
    } else if (can_stand()) {
        _start_timer(T::AFTER_DAMAGE);
    }
}

void Voduvez::invencibility(double time_inv, bool modulate_sprite) {
    if (modulate_sprite) _set_sprite_alpha(HIT_ALPHA);
    // Deferred, because a hit is usually reported from within a physics callback, where switching
    // an area's monitoring directly is not allowed.
    if (HurtBox) HurtBox->set_deferred("monitoring", eng::Value(false));
    // Hits and dashes share this timer, so the latest call decides when the invulnerability ends.
    _start_timer(T::INVINCIBLE, time_inv);
}

void Voduvez::_on_TimeInvencibility_timeout() {
    _set_sprite_alpha(1.0);
    if (HurtBox) HurtBox->set_deferred("monitoring", eng::Value(true));
}

void Voduvez::knockback(int64_t intensity, int64_t dir) {
    VarsGlobal* vars = VarsGlobal::singleton();
    // The heavy boots turn any hit except intensity 1 into intensity 2, including the strong one,
    // so its sounds and effects change as well.
    if (vars && vars->is_equipped(3, GVar::EQUIPMENT::WEIGHT_BOOTS) && intensity != 1) intensity = 2;
    if (!PlayerBody::is_knock(intensity)) intensity = 1;
    // Tested after the boots and the fallback have had their say, so the sound fits the throw that
    // follows.
    if (intensity == 0) {
        _play_sfx("impact_player_hurt2");
        _play_voice("voduvez_death_medium");
    } else {
        _play_sfx("impact_player_hurt");
        _play_voice("voduvez_damage");
    }
    _stop_timer(T::DASH);
    velocity = {};
    // No room to be thrown: she is held in place instead, and neither the facing nor the throw
    // below applies.
    if (!can_stand()) {
        // Held crouching where she was hit; the timer gives the controls back.
        _hurt_crouch_took_input = enabled_input;
        // What the controls were is remembered just above, so that the timer gives back only what
        // was taken here. A lock that was already in place stays.
        enabled_input = false;
        _start_timer(T::AFTER_HURT_CROUCH);
        change_state("pos-crouch", true, false);
        return;
    }
    if (!is_freezed) {
        // She ends up facing the source of the hit: pushed left with dir = -1, she looks right.
        facing = dir < 0 ? 1 : -1;
        if (vars) vars->game_data["player_facing"] = eng::Value(facing);
        _set_body_scale_x(double(facing));
    }
    _knockback_intensity = intensity;
    if (input().is_action_pressed("ui_down")) input().action_release("ui_down");
    change_state("hurt", true, false);
    // The throw lifts her off the floor, which the snap would prevent, as with a jump.
    _snap_vector = {};
    const PlayerBody::Knock& k = PlayerBody::knock(intensity);
    _shake_camera(k.shake);
    rumble(k.rumble);
    // Started after the change to "hurt", because that change stops running trails.
    if (k.trail.every > 0) _ghost_trail(k.trail.secs, k.trail.every);
    // Set last. The change of state may have applied water physics that waited for a slide, and
    // these clear the velocity.
    velocity = _floor_normal * k.rise + eng::Vector2(k.push * double(dir), 0);
}

void Voduvez::_on_TimerAfterHurtCrouch_timeout() {
    change_state("crouch");
    // Only what the crouched hit took: a cutscene's lock stays.
    if (_hurt_crouch_took_input) enabled_input = true;
    _hurt_crouch_took_input = false;
    // A crouched hit has no landing to clear the intensity, so it is done here.
    _knockback_intensity = -1;
}

void Voduvez::_on_TimerRecoverFromHurtOnWater_timeout() {
    if (state == State::HURT) change_state("idle");
}

void Voduvez::_on_Area2DBackWall_body_entered(eng::Object*) {
    // Only the strong throw strikes a wall behind her; lighter hits and ordinary movement against
    // a wall pass without effect.
    if (state != State::HURT || _knockback_intensity != 0) return;
    _play_sfx("impact_body_wall");
    VarsGlobal* vars = VarsGlobal::singleton();
    if (auto* scenario = vars ? dynamic_cast<GScenario*>(vars->GameScenario.get()) : nullptr)
        scenario->show_hit("hit2", facing, BodyNode ? BodyNode->get_global_position() : get_global_position());
    _shake_camera(BACK_WALL_SHAKE);
    rumble(BACK_WALL_RUMBLE);
}

void Voduvez::death() {
    // Later calls do nothing, so the signal goes out once and the body rises once.
    if (state == State::DEAD) return;
    emit_signal("dead");
    change_state("dead", true, false);
    _play_sfx("impact_player_hurt");
    _play_voice("voduvez_death_large");
    _set_sprite_alpha(1.0);
    if (SpriteOutline) SpriteOutline->hide();
    // With processing off the state fix and the input no longer run. The rise of the body is left
    // to PlayerBody, and the changes of colour and effects above are made before it starts.
    set_process(false);
    set_physics_process(false);
    if (AnimDeactivateHBCols && AnimDeactivateHBCols->has_animation("reset")) AnimDeactivateHBCols->play("reset");
    PlayerBody::rise_dead(*this, get_node_as<eng::CPUParticles2D>("BodyNode/Particles2DBloodHurt"),
                          eng::Color::html(DEATH_TINT));
}

void Voduvez::change_physics_params(const std::string& param) {
    if (state == State::SLIDE) {
        // Applied when the slide ends, so sliding into water still swims.
        _pending_physics_param = param;
        return;
    }
    // A direct change outdates one that waited. Otherwise the older value would be applied over
    // the newer at the next change of state.
    _pending_physics_param.clear();
    _apply_physics_params(param);
}

void Voduvez::_apply_physics_params(const std::string& param) {
    // The name is stored as given, and everything except "water" gets the dry values. The wall
    // slide asks for exactly "normal", so another name moves like land but allows no slide.
    physics_param = param;
    if (param == "water") {
        // The surface breaks the fall: from here gravity adds 200 px/s^2 and 1.25 px/s a frame,
        // which gives the slow sinking.
        velocity = {};
        fall_multiplier = FALL_MULTIPLIER_WATER;
        jump_velocity = JUMP_VELOCITY_WATER;
        gravity = GRAVITY_WATER;
        _set_particles("BodyNode/Particles2DBubbles", true);
        // These two have no place in water and are turned into a fall; other states run on and end
        // by their usual paths.
        if (state == State::AIR_KICK || state == State::WALLSLIDE) change_state("fall", true, false);
    } else {
        fall_multiplier = FALL_MULTIPLIER;
        jump_velocity = JUMP_VELOCITY;
        gravity = GRAVITY;
        _set_particles("BodyNode/Particles2DBubbles", false);
    }
}

void Voduvez::invert_gravity() {
    // Standing room is needed as the body moves and flips; refused with a sound, before anything
    // has changed.
    if (!can_stand()) {
        _play_sfx("ui_not_enough_mana");
        return;
    }
    velocity.y = 0;
    // Going over to the ceiling needs a magnes object in reach. The way back does not, so she
    // cannot be kept up there by leaving it.
    if (!is_gravity_inverted() && _can_magnes) {
        _floor_normal = {0, 1};
        _snap_direction = {0, -1};
        if (BodyNode) {
            // The sprite is flipped by its vertical scale, and the offset differs by 4 px so that
            // her feet meet the other side.
            BodyNode->set_scale({BodyNode->get_scale().x, -1});
            BodyNode->set_position({BodyNode->get_position().x, BODY_Y_INVERTED});
        }
    } else {
        _floor_normal = {0, -1};
        _snap_direction = {0, 1};
        if (BodyNode) {
            BodyNode->set_scale({BodyNode->get_scale().x, 1});
            BodyNode->set_position({BodyNode->get_position().x, BODY_Y});
        }
    }
    // Has to follow the direction: a snap still pointing down would not hold her to the ceiling.
    _snap_vector = _snap_direction * SNAP_LENGTH;
}

// --- scene handlers -------------------------------------------------------------------------

void Voduvez::_on_Sprite_frame_changed() {
    if (!Sprite || !SpriteOutline) return;
    SpriteOutline->set_frame(Sprite->get_frame());
}

void Voduvez::_on_DashTime_timeout() {
    // A stroke or a jump made during the dash has taken over and ends by its own means.
    if (state == State::ATTACK || state == State::ATTACK_CROUCH || state == State::JUMP) return;
    const bool stay_down = input().is_action_pressed("ui_down") || !can_stand();
    if (is_on_floor() && stay_down) velocity.x = 0;
    // A slide that ends under a roof or with down held becomes a crouch. The shape is the same for
    // both, so the bare state is enough and no animation is restarted.
    if (state == State::SLIDE && stay_down) state = State::CROUCH;
    else if (state == State::DASH && !is_on_floor()) _return_to_fall();
    else if (can_stand()) change_state("idle");
    // The branch that assigns the state directly does not pass through change_state, so physics
    // that waited for the slide are applied here.
    _apply_pending_physics();
}

void Voduvez::_on_TimerIdle_timeout() {
    // Entering idle plays "idle-guard"; this replaces it with the relaxed pose after a while. Only
    // the animation changes, the state remains IDLE.
    if (state == State::IDLE && anim_state_machine) anim_state_machine->start("idle");
}

void Voduvez::_on_AreaDetectMagnes_object_entered(eng::Object* obj) {
    if (auto* node = dynamic_cast<eng::Node*>(obj); node && node->is_in_group("magnes")) _can_magnes = true;
}

void Voduvez::_on_AreaDetectMagnes_object_exited(eng::Object* obj) {
    auto* node = dynamic_cast<eng::Node*>(obj);
    if (!node || !node->is_in_group("magnes")) return;
    _can_magnes = false;
    // Outside the field nothing holds her to the ceiling, so leaving it turns gravity back.
    if (is_gravity_inverted()) invert_gravity();
}

void Voduvez::_on_Area2DFloorExit_body_exited(eng::Object*) { emit_signal("floor_exited"); }

// --- the whip ---------------------------------------------------------------------------------

std::string Voduvez::_anim_now() const {
    // Asks the machine itself, unlike anim_current, which is read at the start of the frame. Code
    // that has just started an animation needs this one to see it.
    return anim_state_machine ? anim_state_machine->get_current_node().str() : std::string();
}

double Voduvez::_anim_share() const {
    eng::AnimationPlayer* player = AnimTree ? AnimTree->get_animation_player() : nullptr;
    if (!player) return 0.0;
    const double length = player->get_current_animation_length();
    // A percentage: 0.3 s into an animation of 0.6 s gives 50. Without a player or a length the
    // result is 0, which no chain threshold accepts.
    return length > 0 ? player->get_current_animation_position() / length * 100.0 : 0.0;
}

bool Voduvez::_is_attacking() const {
    // State and animation can disagree for a moment at either end of a stroke, so either one
    // counts.
    return state == State::ATTACK || state == State::ATTACK_CROUCH || _anim_now().rfind("atk", 0) == 0;
}

bool Voduvez::_has_ability(int64_t ability) const {
    return ElementalCircuits::has(int64_t(GVar::EC_MODE::ABILITY), ability);
}

eng::Node* Voduvez::_scenario() const {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->GameScenario.get() : nullptr;
}

void Voduvez::_call_interface(const char* method, const eng::Value& arg) const {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* ui = vars ? vars->GameInterface.get() : nullptr;
    if (!ui) return;
    // A nil argument means "call without arguments", so nil itself cannot be passed on by this
    // helper.
    if (arg.is_nil()) ui->call_if_exists(method);
    else ui->call_if_exists(method, arg);
}

int64_t Voduvez::_selected_alloy() const {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return int64_t(GVar::ALLOYS::NONE);
    // The selection is an array with one entry per equipment set, indexed by the current one.
    // Whatever is not an integer there counts as no alloy.
    const eng::Value v = vars->game_data.get("player_ec_alloy_selected").to_array().get(vars->get_current_set());
    return v.type() == eng::ValueType::INT ? v.to_int() : int64_t(GVar::ALLOYS::NONE);
}

int64_t Voduvez::_selected_action() const {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return int64_t(GVar::EC_ACTION::NONE);
    const eng::Value v = vars->game_data.get("player_ec_action_selected").to_array().get(vars->get_current_set());
    return v.type() == eng::ValueType::INT ? v.to_int() : int64_t(GVar::EC_ACTION::NONE);
}

ElementalCircuit* Voduvez::_glyph() const { return get_node_as<ElementalCircuit>("BodyNode/ElementalCircuitAction"); }

AetherisGladioSpawner* Voduvez::_sword_spawner() const {
    return get_node_as<AetherisGladioSpawner>("BodyNode/AetherisGladioSpawner");
}

void Voduvez::whip_attack(const std::string& wtype) {
    eng::Input& in = input();
    // Two uses of the same press: outside a stroke it starts one, within a stroke it asks for the
    // next of the chain.
    if (!_is_attacking()) {
        if (is_on_floor()) velocity.x = 0;
        if (auto* room = dynamic_cast<GScenario*>(_scenario())) room->cancel_quick_menu_use();
        VarsGlobal* vars = VarsGlobal::singleton();
        if (in.is_action_pressed("ui_up") && is_on_floor() && _has_ability(int64_t(GVar::EC_ABILITY::BLADE_WHIP))) {
            _charge_status = Charge::NONE;
            _play_sfx("atk_charge_prepare");
            _play_sfx("whip_chain_m");
            change_state("atk-charge", false, false);
            // With 20 or more blood the charge is checked after 0.3 s, otherwise after 0.5 s.
            // Having the blood is enough; it is not spent here.
            const int64_t blood = vars ? vars->game_data.get("player_bl_now", 0).to_int() : 0;
            _start_timer(T::CHECK_ATK_CHARGE, blood >= QUICK_CHARGE_BLOOD ? QUICK_CHARGE_TIME : CHARGE_TIME);
        } else {
            change_state(wtype, false, false);
        }
        return;
    }
    if (state == State::ATTACK && _has_ability(int64_t(GVar::EC_ABILITY::CHAINED_ATTACK)) &&
        !in.is_action_pressed("ui_down")) {
        // Early presses are lost, not kept for later: pressing again late enough still chains.
        const std::string anim = _anim_now();
        // At 30 % of "atk-a" a press is dropped, at 35 % it chains; "atk-b" and "atk-c" accept it
        // from 20 % and "atk-d" at any point. The result is only noted, and
        // _on_attack_anim_finished acts on it.
        const int share = int(_anim_share());
        if ((anim == "atk-a" && share >= BUFFER_FROM_A) ||
            ((anim == "atk-b" || anim == "atk-c") && share >= BUFFER_FROM_BC) || anim == "atk-d")
            _melee_whip = true;
        return;
    }
    // Reached by a press that cannot chain: a crouching stroke, down held or the ability missing.
    // It also withdraws a chain asked for earlier in the stroke.
    _melee_whip = false;
}

void Voduvez::_on_attack_anim_finished(const std::string& next_anim) {
    for (const char* whip : {"BodyNode/Whip", "BodyNode/WhipEspecial"})
        if (auto* w = get_node_as<eng::Sprite>(eng::NodePath(whip))) w->set_frame(0);
    // next_anim is the follow-up that the finished stroke names; an empty one ends the chain. A
    // dash or a hit that came in between takes precedence over it.
    if (_melee_whip && !next_anim.empty() && state != State::DASH && state != State::HURT) {
        _melee_whip = false;
        state = State::IDLE;
        change_state(next_anim, false, false);
        return;
    }
    if (is_on_floor()) {
        const std::string anim = _anim_now();
        // A crouching stroke returns to the crouch without a new animation if down is held or the
        // roof is low; other strokes stand up.
        if ((input().is_action_pressed("ui_down") || !can_stand()) && (anim == "atk-crouch" || anim == "pos-crouch"))
            state = State::CROUCH;
        else change_state("idle");
    } else {
        change_state("fall");
    }
}

void Voduvez::_release_charged_attack() {
    // Letting go before the check gives the plain stroke, after it the charged one, and the
    // stronger one if blood was paid.
    const char* stroke = _charge_status == Charge::CHARGED_BLOOD ? "atk-m"
                         : _charge_status == Charge::CHARGED     ? "atk-d"
                                                                 : "atk-a";
    // Stopped first, so that the check cannot still take blood for a charge that has been
    // released.
    _stop_timer(T::CHECK_ATK_CHARGE);
    change_state(stroke, true, false);
    _charge_status = Charge::NONE;
    if (auto* anim = get_node_as<eng::AnimationPlayer>("BodyNode/VFXAtkCharge/AnimAtkCharge");
        anim && anim->has_animation("RESET"))
        anim->play("RESET");
}

void Voduvez::_on_TimerCheckAkCharge_timeout() {
    // A hit or a dash may have ended the pose since the timer was started, and the timer itself is
    // not stopped by them.
    if (_anim_now() != "atk-charge") return;
    if (auto* anim = get_node_as<eng::AnimationPlayer>("BodyNode/VFXAtkCharge/AnimAtkCharge");
        anim && anim->has_animation("blood_charged"))
        anim->play("blood_charged");
    _set_particles("BodyNode/ParticlesCharge", true);
    VarsGlobal* vars = VarsGlobal::singleton();
    const int64_t blood = vars ? vars->game_data.get("player_bl_now", 0).to_int() : 0;
    // With 120 blood, 50 are spent and 70 remain; with 49 nothing is spent and the plain charge
    // results. vars needs no test inside, since without it blood is 0 and this branch is not
    // taken.
    if (blood >= BLOOD_CHARGE_COST) {
        _play_sfx("atk_blood_completed");
        _charge_status = Charge::CHARGED_BLOOD;
        vars->game_data.set("player_bl_now", std::max<int64_t>(0, blood - BLOOD_CHARGE_COST));
        emit_signal("stats_changed");
        if (Sprite) Sprite->set_modulate(eng::Color::html(PINK));
        if (auto* charge = get_node_as<eng::CPUParticles2D>("BodyNode/ParticlesCharge")) {
            charge->set_param_color(eng::Color::html(CHARGE_RED));
            charge->set_speed_scale(CHARGE_PARTICLE_SPEED);
        }
    } else {
        _play_sfx("atk_charge_completed");
        _charge_status = Charge::CHARGED;
    }
}

void Voduvez::whipCrush() {
    if (!can_stand() || !_has_ability(int64_t(GVar::EC_ABILITY::WHIP_CRUSH))) return;
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    const int64_t blood = vars->game_data.get("player_bl_now", 0).to_int();
    // Needs a full gauge, not a fixed amount, so a larger maximum makes the crush dearer.
    if (blood < vars->game_data.get("player_bl_max", 0).to_int()) {
        _play_sfx("ui_not_enough_mana");
        return;
    }
    // May do something else than asked: during a stroke it notes a chain press, and with up held
    // it can begin a charge. The check that follows tells these apart.
    whip_attack("atk-h");
    // The gauge goes only with a crush that really started (not a refused or charged stroke).
    if (_anim_now() != "atk-h") return;
    vars->game_data.set("player_bl_now", 0);
    _call_interface("update_hud_values");
}

void Voduvez::_pay_alloy() {
    const int64_t alloy = _selected_alloy();
    if (alloy == int64_t(GVar::ALLOYS::NONE)) return;
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    const int64_t cost = vars->is_equipped(0, GVar::EQUIPMENT::SORCERER_RING) ? 0 : ALLOY_COST;
    const int64_t mana = vars->game_data.get("player_mp_now", 0).to_int();
    // With exactly 20 mana the alloy works and leaves 0; with 19 nothing is taken and the stroke
    // is a plain one. With the ring the cost is 0, so it works even without mana.
    _spawn_alloy_obj = mana >= cost;
    if (_spawn_alloy_obj) {
        vars->game_data.set("player_mp_now", mana - cost);
        _call_interface("update_hud_values", false);
    }
    // The hit areas have to know as well, or an unpaid stroke would still strike with the alloy.
    // The look below follows the same decision.
    if (eng::SceneTree* tree = get_tree()) tree->call_group("hitbox_whip", "set_alloy_apply", _spawn_alloy_obj);
    _update_whip_texture(true, _spawn_alloy_obj ? alloy : int64_t(GVar::ALLOYS::NONE));
}

void Voduvez::_spawn_alloy_effect(int64_t lvl) {
    // Follows the payment of the current stroke, so an effect appears at the tip only if the alloy
    // was paid.
    if (!_spawn_alloy_obj) return;
    const AlloyLook& look = look_of(_selected_alloy());
    if (!*look.tip_effect) return;
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(look.tip_effect);
    eng::Node* room = _scenario();
    eng::Node* fx = scene && room ? scene->instance() : nullptr;
    if (!fx) return;
    // Animations may ask for a higher level; without the ability it is brought down to 1.
    if (!_has_ability(int64_t(GVar::EC_ABILITY::WHIP_ALLOY_IMPROV))) lvl = 1;
    fx->set("lvl", lvl);
    if (look.takes_dir) fx->set("dir", facing);
    if (auto* fx2d = dynamic_cast<eng::Node2D*>(fx))
        if (auto* tip = get_node_as<eng::Node2D>("BodyNode/PositionEndWhipL"))
            fx2d->set_position(FuncsScenes::room_position(tip->get_global_position()));
    // Level, direction and place are set before this, so they are in place when the effect enters
    // the tree. From here the room owns it.
    room->add_child(fx);
}

void Voduvez::_update_whip_texture(bool set_custom_alloy, int64_t custom_alloy) {
    // A new look for the whip also ends a circuit that is being held, so each paid stroke does
    // too.
    _set_circuit_effect(false);
    _set_particles("BodyNode/ParticlesWhip", false);
    _set_whip_texture_next_frame(set_custom_alloy ? custom_alloy : _selected_alloy());
}

eng::Task Voduvez::_set_whip_texture_next_frame(int64_t alloy) {
    // Only the alloy number is carried over the wait, so the look is that of the call, even if the
    // selection changes within the frame.
    co_await eng::next_frame();
    const AlloyLook& look = look_of(alloy);
    for (const char* whip : {"BodyNode/Whip", "BodyNode/WhipEspecial"})
        if (auto* w = get_node_as<eng::Sprite>(eng::NodePath(whip))) w->set_texture_path(look.whip);
    if (*look.particles)
        if (auto* sparks = get_node_as<eng::CPUParticles2D>("BodyNode/ParticlesWhip"))
            sparks->set_texture(eng::Texture::load_or_placeholder(look.particles));
}

void Voduvez::_on_enemy_damaged_by_whip_abc() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // Replaces the vertical speed with a hop of 150 px/s away from the floor and keeps the
    // horizontal one, so repeated hits can hold her in the air without adding up.
    if (vars && vars->is_equipped(3, GVar::EQUIPMENT::HERMES_BOOTS)) velocity = _floor_normal * WHIP_HOP + eng::Vector2(velocity.x, 0);
}

void Voduvez::play_action_sound(const std::string& atk_name) {
    for (const ActionSound& s : ACTION_SOUNDS) {
        if (atk_name != s.name) continue;
        // These strokes can interrupt a jump, whose woosh would run into their own sound.
        if (s.stops_jump_woosh)
            if (Audio* audio = Audio::singleton()) {
                audio->stop_sfx("woosh_jump");
                audio->stop_sfx("woosh_jump2");
            }
        for (const char* sfx : s.sfx) _play_sfx(sfx);
        if (s.voice) _play_voice(s.voice);
        return;
    }
    if (Audio* audio = Audio::singleton()) audio->play_sfx(atk_name);
}

bool Voduvez::_blood_cost_apply(int64_t cost) {
    VarsGlobal* vars = VarsGlobal::singleton();
    const int64_t blood = vars ? vars->game_data.get("player_bl_now", 0).to_int() : 0;
    // All or nothing: with less blood than asked, none is taken and the caller learns it from the
    // result.
    if (!vars || blood < cost) return false;
    vars->game_data.set("player_bl_now", blood - cost);
    emit_signal("stats_changed");
    return true;
}

void Voduvez::_shake_on_atk_h() {
    auto* room = dynamic_cast<GScenario*>(_scenario());
    // The heavy strokes shake whatever the player's setting says.
    if (RoomCamera* cam = room ? room->get_camera_node() : nullptr) cam->start_shake(ATK_H_SHAKE, true, true, false);
    rumble(ATK_H_RUMBLE);
    _play_sfx("explosion_light");
    if (room)
        if (auto* at = get_node_as<eng::Node2D>("BodyNode/Particles2DWhipBlood"))
            room->show_hit_lines("hit_mid", facing, at->get_global_position());
}

void Voduvez::_shake_on_atk_m_melee() {
    auto* room = dynamic_cast<GScenario*>(_scenario());
    if (RoomCamera* cam = room ? room->get_camera_node() : nullptr) cam->start_shake(ATK_M_SHAKE, true, true, false);
    rumble(ATK_M_RUMBLE);
    _play_sfx("explosion_light");
}

void Voduvez::_atk_charge_rumble() {
    rumble(ATK_CHARGE_RUMBLE);
    // The charge animation may call this repeatedly; the rumble is renewed each time, the sound
    // only when the last one has ended.
    if (Audio* audio = Audio::singleton(); audio && !audio->sfx_is_playing("ec_blood_whip")) audio->play_sfx("ec_blood_whip");
}

// --- circuits ---------------------------------------------------------------------------------

void Voduvez::_read_circuit_press() {
    eng::Input& in = input();
    // Only a held circuit is ever on, so letting go ends it.
    if (_pasive_circuit_enabled && in.is_action_just_released("circuit")) _set_circuit_effect(false);
    if (!in.is_action_just_pressed("circuit")) return;
    if (state == State::CIRCUIT || state == State::CIRCUIT_CHARGE || state == State::SLIDE || state == State::ATTACK)
        return;
    if (_timer_running(T::EC_ACTION_COOLDOWN) || in.is_action_pressed("quickmenu")) return;
    // Cleared before the checks, so a press that is refused leaves nothing for
    // spawn_action_circuit to release later.
    _circuit_oneshot_to_use = int64_t(GVar::EC_ACTION::NONE);
    const int64_t circuit = _selected_action();
    if (circuit == int64_t(GVar::EC_ACTION::NONE) || !ElementalCircuits::action_circuit_requeriment_is_ok(circuit)) {
        _play_sfx("ui_not_enough_mana");
        return;
    }
    // The sign selects the kind: above zero is a charge of that many seconds, zero is thrown at
    // once, and below zero stays on while the button is held.
    const int64_t secs = ElementalCircuits::get_circuit_action_time(circuit);
    // A charge needs both feet on the floor and her standing. The cooldown starts after this line,
    // so a refused press does not cost a wait.
    if (secs > 0 && (state == State::CROUCH || !is_on_floor())) return;
    _start_timer(T::EC_ACTION_COOLDOWN);
    if (secs > 0) {
        _cast_charged(circuit, secs);
    } else if (secs == 0) {
        _circuit_oneshot_to_use = circuit;
        // The throw shows the gesture, and spawn_action_circuit releases the circuit noted just
        // above.
        change_state("throw", false, false);
    } else {
        _pasive_circuit = circuit;
        _set_circuit_effect(true);
    }
}

void Voduvez::_cast_charged(int64_t circuit, int64_t secs) {
    if (auto* room = dynamic_cast<GScenario*>(_scenario())) room->cancel_quick_menu_use();
    ElementalCircuit* glyph = _glyph();
    if (glyph) {
        glyph->set_modulate(eng::Color(1, 1, 1, 1));
        glyph->set_circuit_mode(int64_t(GVar::EC_MODE::ACTION));
        glyph->set_action(circuit);
        if (auto* at = get_node_as<eng::Node2D>("BodyNode/Position2DCircuit")) glyph->set_position(at->get_position());
        if (eng::AnimationPlayer* anim = glyph->get_anim_player()) anim->play("idle");
    }
    if (is_on_floor()) stop_move();
    _start_timer(T::ACTION_CIRCUIT, double(secs));
    if (auto* tween = get_node_as<eng::Tween>("TweenCircuit"); tween && glyph) {
        // The glyph grows over the same time the timer runs, so it reaches full size when the
        // circuit goes off.
        tween->interpolate_property(glyph, "scale", eng::Vector2(0, 0), eng::Vector2(1, 1), double(secs));
        tween->start();
    }
    // Assigned directly because the animation depends on the floor, which the name
    // "circuit-charge" would not tell. The physics frame holds her still while this state lasts.
    state = State::CIRCUIT_CHARGE;
    if (anim_state_machine) anim_state_machine->travel(is_on_floor() ? "circuit" : "circuit-air");
    if (glyph) glyph->start_vibration();
    _play_sfx("ec_charging");
}

void Voduvez::_on_TimerActionCircuit_timeout() {
    if (Audio* audio = Audio::singleton()) audio->stop_sfx("ec_charging");
    _play_sfx("ec_shoot");
    _start_timer(T::EC_ACTION_COOLDOWN);
    if (state != State::CROUCH) change_state("idle", true);
    ElementalCircuit* glyph = _glyph();
    if (glyph)
        if (eng::AnimationPlayer* anim = glyph->get_anim_player()) anim->play("absorbed");
    auto* at = get_node_as<eng::Node2D>("BodyNode/Position2DCircuit");
    // Without the marker node the circuit starts from her own position.
    if (ElementalCircuits* circuits = ElementalCircuits::singleton())
        circuits->spawn_action_circuit(_selected_action(), at ? at->get_global_position() : get_global_position());
}

void Voduvez::_on_ElementalCircuitAction_absorbed_anim_end() { _stop_circuit_action_charge(); }

void Voduvez::_stop_circuit_action_charge() {
    if (ElementalCircuit* glyph = _glyph()) {
        glyph->stop_vibration();
        glyph->set_modulate(eng::Color(1, 1, 1, 1));
        glyph->set_scale({0, 0});
    }
    if (Audio* audio = Audio::singleton()) audio->stop_sfx("ec_charging");
    if (auto* tween = get_node_as<eng::Tween>("TweenCircuit")) tween->stop_all();
    _stop_timer(T::ACTION_CIRCUIT);
    // The clean-up above is also used when no charge is running, on entering a room, after a hit
    // and once the glyph's animation ends. Her state may then be anything and must be kept.
    if (state != State::CIRCUIT_CHARGE) return;
    if (!can_stand()) change_state("crouch", true, false);
    else if (is_on_floor()) change_state("idle");
    else change_state("fall");
}

void Voduvez::spawn_action_circuit(const eng::Value& pos_spawn) {
    // The throw animation can play with no circuit chosen; then nothing is released.
    if (_circuit_oneshot_to_use == int64_t(GVar::EC_ACTION::NONE)) return;
    auto* weapon = get_node_as<eng::Node2D>("BodyNode/PositionWeaponVertical");
    if (ElementalCircuit* glyph = _glyph()) {
        glyph->set_action(int64_t(GVar::EC_ACTION::NONE));
        // A position given by the animation comes first, then the weapon marker, then the body's
        // origin.
        glyph->set_position(pos_spawn.type() == eng::ValueType::VECTOR2 ? pos_spawn.to_vector2()
                            : weapon                                      ? weapon->get_position()
                                                                          : eng::Vector2());
        glyph->set_scale({1, 1});
        if (eng::AnimationPlayer* anim = glyph->get_anim_player()) {
            anim->play("idle");
            anim->seek(0, true);
        }
    }
    const int64_t circuit = _circuit_oneshot_to_use;
    if (ElementalCircuits* circuits = ElementalCircuits::singleton())
        circuits->spawn_action_circuit(circuit, weapon ? weapon->get_global_position() : get_global_position());
    if (Audio* audio = Audio::singleton()) audio->stop_sfx("ec_charging");
    _play_voice("voduvez_atk");
    _play_sfx("ec_shoot");
    _play_sfx("woosh_jump");
    if (ElementalCircuit* glyph = _glyph())
        if (eng::AnimationPlayer* anim = glyph->get_anim_player()) anim->play("show_fast");
    if (auto* room = dynamic_cast<GScenario*>(_scenario())) room->cancel_quick_menu_use();
}

void Voduvez::_set_circuit_effect(bool on) {
    auto* speed_fx = get_node_as<eng::AnimationPlayer>("BodyNode/SpeedEffect/AnimSpeedCircuit");
    if (!on) {
        // Makes switching off harmless to repeat, which the callers rely on: whip changes, turns
        // and the frame's fix all ask for it without checking.
        if (!_pasive_circuit_enabled) return;
        if (_pasive_circuit == int64_t(GVar::EC_ACTION::RAPIS_MOTUS)) {
            run_vel_multiplier = 1.0;
            // If the effect ends while the button is still down, she would run on at three times
            // the speed until the next step; stopping her avoids that.
            if (enabled_input && input().is_action_pressed("circuit")) stop_move();
        }
        if (speed_fx && speed_fx->get_current_animation() == eng::StringName("active") &&
            speed_fx->has_animation("inactive"))
            speed_fx->play("inactive");
        _pasive_circuit_enabled = false;
        return;
    }
    const int64_t circuit = _pasive_circuit;
    const int64_t mode = int64_t(GVar::EC_MODE::ACTION);
    VarsGlobal* vars = VarsGlobal::singleton();
    const int64_t mana = vars ? vars->game_data.get("player_mp_now", 0).to_int() : 0;
    // Every reason for refusing is tested before the mana is taken, so a refusal costs nothing and
    // leaves no effect switched on.
    if (mana < ElementalCircuits::get_circuit_mp_cost(mode, circuit)) {
        _play_sfx("ui_incorrect");
        return;
    }
    const bool swords = circuit == int64_t(GVar::EC_ACTION::AETHERIS_GLADIO) ||
                        circuit == int64_t(GVar::EC_ACTION::AETHERIS_GLADIO_MERIO);
    AetherisGladioSpawner* spawner = swords ? _sword_spawner() : nullptr;
    // A volley still flying refuses another: asked first, so nothing is paid for it.
    if (swords && (!spawner || !spawner->can_start())) {
        _play_sfx("ui_incorrect");
        return;
    }
    _play_sfx("ec_pasive_activate");
    rumble(CIRCUIT_ON_RUMBLE);
    ElementalCircuits::apply_mana_cost(mode, circuit);
    _call_interface("update_hud_values", false);
    _pasive_circuit_enabled = true;
    if (circuit == int64_t(GVar::EC_ACTION::RAPIS_MOTUS)) {
        // Multiplies the target in move(): 125 px/s becomes 375. The dashes take their share of
        // speed_max and are not affected.
        run_vel_multiplier = RAPIS_MOTUS_SPEED;
        if (speed_fx && speed_fx->has_animation("active")) speed_fx->play("active");
    } else if (swords) {
        spawner->start(circuit == int64_t(GVar::EC_ACTION::AETHERIS_GLADIO) ? SWORDS_ONE : SWORDS_MERIO, facing);
        // The swords fly by themselves once started, so nothing stays on that letting go of the
        // button would have to end.
        _pasive_circuit_enabled = false;
    }
}

// --- stamina moves ----------------------------------------------------------------------------

bool Voduvez::_pay_stamina(int64_t needs, int64_t cost) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return false;
    const int64_t stamina = vars->game_data.get("player_sp_now", 0).to_int();
    // Tested against needs and lowered by cost, which are separate numbers. A backdash at 15
    // leaves 5; where the cost is larger than what is there, the result stops at 0. False means
    // nothing was taken.
    if (stamina < needs) return false;
    vars->game_data.set("player_sp_now", std::max<int64_t>(0, stamina - cost));
    emit_signal("stats_changed");
    _call_interface("update_stamina_stats");
    return true;
}

static bool ends_with_crouch(const char* name) {
    // Works on the name's ending, so it covers "crouch" and "attack-crouch" together.
    const std::string_view s(name);
    return s.size() >= 6 && s.substr(s.size() - 6) == "crouch";
}

void Voduvez::_read_backdash_press() {
    eng::Input& in = input();
    // Asking uses the press up: one made while crouching is gone, not kept for later.
    eng::Node* buffer = get_node_or_null("/root/InputBuffer");
    if (!buffer || !buffer->call("is_action_press_buffered", "backdash").to_bool()) return;
    // "pos-backdash" is the tail of the last backdash; refusing it here keeps the moves from
    // running into each other.
    if (in.is_action_just_pressed("attack") || state == State::CROUCH || state == State::DASH || !can_stand() ||
        in.is_action_pressed("quickmenu") || anim_current == "pos-backdash")
        return;
    // Forward is measured against her facing. On the floor, towards it means a dodge if she has
    // it, otherwise a backdash; in the air the dash is the only choice.
    const bool forward = facing > 0 ? in.is_action_pressed("ui_right") : in.is_action_pressed("ui_left");
    if (is_on_floor() && forward && _has_ability(int64_t(GVar::EC_ABILITY::DODGE))) dodge();
    else if (!is_on_floor() && _has_ability(int64_t(GVar::EC_ABILITY::AERIAL_DASH))) dash();
    else if (is_on_floor()) backdash();
}

void Voduvez::backdash() {
    if (ends_with_crouch(state_name(state)) || !_pay_stamina(BACKDASH_NEEDS, BACKDASH_COST)) return;
    velocity.x = 0;
    _stop_timer(T::MOVE_MELEE);
    const double speed = speed_max;
    stop_move();
    // Set after stop_move, which would clear it. At 125 px/s she moves back at 175 px/s for 0.48
    // s, about 84 px, and keeps facing the same way.
    velocity.x = -double(facing) * BACKDASH_SPEED * speed;
    change_state("backdash");
    _start_timer(T::DASH, BACKDASH_TIME);
    rumble(BACKDASH_RUMBLE);
    _play_sfx("floor_backdash");
    _play_sfx("woosh_knife");
    invencibility(BACKDASH_INVULNERABLE, false);
    if (auto* room = dynamic_cast<GScenario*>(_scenario())) room->cancel_quick_menu_use();
}

void Voduvez::dodge() {
    if (ends_with_crouch(state_name(state)) || !_pay_stamina(DODGE_NEEDS, DODGE_COST)) return;
    velocity.x = 0;
    _stop_timer(T::MOVE_MELEE);
    _set_sprite_alpha(1.0);
    change_state("dodge");
    _play_sfx("woosh_whip_m");
    velocity.x = double(facing) * DODGE_SPEED * speed_max;
    _play_voice("voduvez_move");
    // Without the fade, unlike a hit: the short protection of a dodge is not shown on the sprite.
    invencibility(DODGE_INVULNERABLE, false);
    _start_timer(T::DASH, DODGE_TIME);
    if (auto* room = dynamic_cast<GScenario*>(_scenario())) room->cancel_quick_menu_use();
}

void Voduvez::dash() {
    VarsGlobal* vars = VarsGlobal::singleton();
    const int64_t stamina = vars ? vars->game_data.get("player_sp_now", 0).to_int() : 0;
    // Everything that can refuse comes before the count and the payment, so the stamina is known
    // to suffice below and the result of _pay_stamina needs no check.
    if (stamina < AIR_DASH_NEEDS || ends_with_crouch(state_name(state)) || is_on_floor()) return;
    if (_dash_count >= 1) {
        _play_sfx("ui_incorrect");
        return;
    }
    // One dash per time in the air; landing sets the count back. With the second ability it stays
    // at 0 and stamina alone is the limit.
    if (!_has_ability(int64_t(GVar::EC_ABILITY::AERIAL_DASH_II))) ++_dash_count;
    velocity = {};
    _stop_timer(T::MOVE_MELEE);
    _pay_stamina(AIR_DASH_NEEDS, AIR_DASH_COST);
    _set_sprite_alpha(1.0);
    change_state("dodge");
    // The state and trail are those of a dodge, but the animation is replaced. Its name is what
    // the physics frame looks for to keep the dash level.
    if (anim_state_machine) anim_state_machine->start("dodge_air");
    _play_sfx("woosh_whip_m");
    _play_sfx("dash_air");
    velocity.x = double(facing) * AIR_DASH_SPEED * speed_max;
    invencibility(AIR_DASH_INVULNERABLE, false);
    _start_timer(T::DASH, AIR_DASH_TIME);
    rumble(AIR_DASH_RUMBLE);
    if (auto* room = dynamic_cast<GScenario*>(_scenario())) room->cancel_quick_menu_use();
}

void Voduvez::slide() {
    if (!_pay_stamina(SLIDE_NEEDS, SLIDE_COST)) return;
    _stop_timer(T::MOVE_MELEE);
    change_state("slide");
    velocity.x = double(facing) * SLIDE_SPEED * speed_max;
    // 225 px/s for 0.4 s carries her 90 px at the plain run speed. When the timer ends,
    // _on_DashTime_timeout decides between crouching and standing.
    _start_timer(T::DASH, SLIDE_TIME);
    rumble(SLIDE_RUMBLE);
    if (auto* room = dynamic_cast<GScenario*>(_scenario())) room->cancel_quick_menu_use();
}

void Voduvez::air_kick() {
    // A kick tried during the cooldown is no kick: it costs nothing either.
    if (_timer_running(T::COOLDOWN_AIR_KICK) || !_pay_stamina(AIR_KICK_NEEDS, AIR_KICK_COST)) return;
    _start_timer(T::COOLDOWN_AIR_KICK, AIR_KICK_COOLDOWN);
    change_state("air-kick");
    // The rise of the jump is cleared first, so the kick has the same speed however late in the
    // jump it comes.
    velocity.y = 0;
    velocity += _gravity_dir() * (AIR_KICK_FALL * jump_velocity);
    // Without a held direction the horizontal speed is left alone and the kick goes straight down
    // in its animation.
    if (direction.x != 0) velocity.x = sign_of(direction.x) * AIR_KICK_SPEED * speed_max;
    _play_sfx("woosh_airkick");
}

void Voduvez::_on_HBAirKick_area_entered(eng::Object*) {
    // The area may still report contacts after the kick has ended; these must not throw her up
    // again.
    if (state != State::AIR_KICK) return;
    velocity.x = 0;
    jump();
    if (anim_state_machine) anim_state_machine->start("jump-up");
    // The bounce counted as a jump in the air and set the maximum. With 1 she can make one more
    // jump if she has the double jump, and after that kick again.
    _num_jumps = 1;
}

// --- commands ---------------------------------------------------------------------------------

void Voduvez::execute_command(const std::string& command_name) {
    if (!enabled_input) return;
    if (command_name == "whip_h") {
        whipCrush();
    } else if (command_name == "whip_spin") {
        whipSpin();
    } else if (command_name == "k_code") {
        eng::SceneTree* tree = get_tree();
        // Shown once at a time: while a text of this group exists, the command is ignored.
        if (!tree || tree->get_node_count_in_group("quick_text") > 0) return;
        _play_sfx("k");
        VarsGlobal* vars = VarsGlobal::singleton();
        if (eng::Node* ui = vars ? vars->GameInterface.get() : nullptr)
            ui->call_if_exists("show_quick_text", K_CODE_TEXT, eng::Value(static_cast<eng::Object*>(this)));
        if (eng::Node* room = _scenario()) room->emit_signal("foo_bar");
    }
}

// The path is the name under which scenes find this class, so it has to stay as the scenes have
// it.
ENG_REGISTER_SCRIPT(Voduvez, "src/game_objects/characters/voduvez");

} // namespace qv
