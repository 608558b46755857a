#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/value.hpp"
#include "engine/physics/kinematic_body2d.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/packed_scene.hpp"

namespace eng {
class AnimationNodeStateMachinePlayback;
class AnimationPlayer;
class AnimationTree;
class CPUParticles2D;
class Node2D;
class RayCast2D;
class Sprite;
class Timer;
} // namespace eng

namespace qv {

class AetherisGladioSpawner;
class DustEffect;
class ElementalCircuit;
class GhostTrail;

// The heroine: one kinematic body and its controller. Vitals live in VarsGlobal.game_data, not
// here; this node only moves, turns, jumps and picks animations.
class Voduvez : public eng::KinematicBody2D {
    ENG_CLASS(Voduvez, eng::KinematicBody2D)
public:
    static constexpr double INVINCIBLE_TIME = 1.7;  // s, after a hit
    static constexpr double AUTO_CROUCH_TIME = 0.5; // s

    // Logical states; by name (scenes, animations, story events) through state_name().
    enum class State : uint8_t {
        IDLE, RUN, CHANGEDIR, CROUCH, JUMP, FALL, WALLSLIDE, ATTACK, ATTACK_CROUCH, DASH, SLIDE, AIR_KICK, HURT,
        DEAD, CIRCUIT, CIRCUIT_CHARGE, SWING, SIT, MARK, SUFFOCATION, DEATH_FLOOR, DEPRESS, AWAKE, SLEEP, RENDITION,
        COUNT
    };
    static const char* state_name(State s);
    static bool state_from_name(std::string_view name, State& out);
    // The state a change_state name is kept as ("atk-b" is "attack"); false for no state at all.
    static bool stored_state_for(std::string_view requested, State& out);

    // --- state others read and write
    State state = State::IDLE;
    State prev_state = State::IDLE;
    eng::Vector2 velocity;
    eng::Vector2 direction;
    int64_t facing = 1;
    // The feel numbers start as the .cpp's constants for normal physics.
    double speed_max;       // px/s, the run speed; move() recomputes it
    double run_vel_multiplier = 1.0;
    bool stop_on_slope = true;
    double fall_multiplier; // twice the px/s added every falling frame
    double jump_velocity;   // px/s
    double gravity;         // px/s^2
    bool gravity_enabled = true;
    std::string anim_current;
    bool enabled_input = true;
    std::string physics_param = "normal";
    bool is_freezed = false;
    bool is_chain_swing = false;
    bool near_circuit = false;

    // --- nodes of the scene
    eng::Node2D* BodyNode = nullptr;
    eng::Sprite* Sprite = nullptr;
    eng::Sprite* SpriteOutline = nullptr;
    eng::Node2D* BottomSpriteBodyPosition = nullptr;
    eng::RayCast2D* RayCastCrouchRoof = nullptr;
    eng::RayCast2D* RayCastCrouchRoof2 = nullptr;
    eng::RayCast2D* RayCastOnewayFloor = nullptr;
    eng::RayCast2D* RayCastOnewayFloor2 = nullptr;
    eng::RayCast2D* RayCastFrontWall = nullptr;
    eng::RayCast2D* RayCastFrontWall2 = nullptr;
    eng::Node* HurtBox = nullptr;
    eng::AnimationTree* AnimTree = nullptr;
    eng::AnimationPlayer* AnimCollisions = nullptr;
    eng::AnimationPlayer* AnimDeactivateHBCols = nullptr;
    eng::AnimationNodeStateMachinePlayback* anim_state_machine = nullptr;

    Voduvez();
    static void bind_members(eng::ClassBinder<Voduvez>& b);

    void _ready() override;
    void _physics_process(double delta) override;

    // The only way states change, besides the direct writes the controller makes itself.
    void change_state(const std::string& new_state, bool force_change = false, bool travel_anim = true);

    void move(eng::Vector2 dir);
    void stop_move();
    void jump(double weakness = 1.0, bool change_st = true, bool add_jump_count = true);
    void crouch();
    void drop_from_floor();
    void auto_crouch(double secs = AUTO_CROUCH_TIME);
    void set_enabled_input(bool enable = true);

    // A hit the hurt box let through: the reaction, the push and the invulnerable time. The
    // hit points themselves are the hurt box's business.
    void hurt(int64_t knockback_intensity, eng::Node* damage_area, double invenc_time = INVINCIBLE_TIME);
    void invencibility(double time_inv = INVINCIBLE_TIME, bool modulate_sprite = true);
    void knockback(int64_t intensity = 1, int64_t dir = 1);
    void death();
    std::string get_state_name() const { return state_name(state); }
    std::string get_prev_state_name() const { return state_name(prev_state); }
    int64_t get_knockback_intensity() const { return _knockback_intensity; }
    void change_physics_params(const std::string& param = "normal");
    void invert_gravity();
    void reset_num_jumps() { _num_jumps = 0; }

    // --- the whip, its alloys and the circuits
    // Starts a stroke, or chains the next one when pressed late enough in the current one.
    void whip_attack(const std::string& wtype = "atk-a");
    void whipCrush();
    void whipSpin() {}
    // Called by the attack animations' method tracks.
    void _on_attack_anim_finished(const std::string& next_anim = "");
    void _spawn_alloy_effect(int64_t lvl = 1);
    void play_action_sound(const std::string& atk_name);
    bool _blood_cost_apply(int64_t cost = 10);
    void _shake_on_atk_h();
    void _shake_on_atk_m_melee();
    void _atk_charge_rumble();
    // Releases the instant circuit the throw was started for; `pos_spawn` is where the glyph
    // flashes, under BodyNode (nil: the weapon's height).
    void spawn_action_circuit(const eng::Value& pos_spawn = eng::Value());
    void whip_spawn_subitem() {}
    void _move_char_melee(double = 500.0) {}
    void _update_whip_texture(bool set_custom_alloy = false, int64_t custom_alloy = -1);
    void _on_enemy_damaged_by_whip_abc();
    void _on_TimerCheckAkCharge_timeout();
    void _on_TimerActionCircuit_timeout();
    void _on_ElementalCircuitAction_absorbed_anim_end();
    void _stop_circuit_action_charge();
    bool is_circuit_effect_on() const { return _pasive_circuit_enabled; }
    bool alloy_paid() const { return _spawn_alloy_obj; }
    bool is_stroke_buffered() const { return _melee_whip; }

    // --- stamina moves
    void backdash();
    void dodge();
    void dash();
    void slide();
    void air_kick();
    void _on_HBAirKick_area_entered(eng::Object* area);
    int64_t get_dash_count() const { return _dash_count; }

    // A command of the room's command detector (or the on-screen pad's buttons).
    void execute_command(const std::string& command_name);

    // Standing room: neither roof ray sees a ceiling.
    bool can_stand() const;
    // In the air, a front ray touching a wall and the walk pointing at it.
    bool is_pushing_wall() const;
    bool is_gravity_inverted() const { return _floor_normal.y > 0; }
    int64_t get_num_jumps() const { return _num_jumps; }
    int64_t get_last_dirx_on_wallslide() const { return _last_dirx_on_wallslide; }
    bool is_character_ready() const { return _character_ready; }
    eng::Vector2 get_snap_vector() const { return _snap_vector; }
    double get_last_velocity_y() const { return _last_velocity_y; }

    void _change_sprite_facing(int64_t dir_x);
    bool _attempt_correction(double amount, double delta);

    // Scene handlers.
    void _on_changedir_anim_finished();
    void _on_Sprite_frame_changed();
    void _on_DashTime_timeout();
    void _on_TimerIdle_timeout();
    void _on_AutoCrouch_timeout();
    void _on_AreaDetectMagnes_object_entered(eng::Object* obj);
    void _on_AreaDetectMagnes_object_exited(eng::Object* obj);
    void _on_Area2DFloorExit_body_exited(eng::Object* body);
    void _on_TimeInvencibility_timeout();
    void _on_TimerAfterHurtCrouch_timeout();
    void _on_TimerRecoverFromHurtOnWater_timeout();
    void _on_Area2DBackWall_body_entered(eng::Object* body);

private:
    // Her timers under `Timers`, looked up once: several are read every physics frame.
    enum class T {
        READY, READY2, AUTO_CROUCH, DASH, COYOTE, AFTER_HURT_CROUCH, AFTER_DAMAGE, INVINCIBLE, MOVE_MELEE, IDLE,
        RECOVER_IN_WATER, GRAVITY_FALL_COOLDOWN, COOLDOWN_AIR_KICK, ACTION_CIRCUIT, EC_ACTION_COOLDOWN,
        CHECK_ATK_CHARGE, COUNT
    };
    enum class Charge { NONE, CHARGED, CHARGED_BLOOD };
    eng::Timer* _timer(T which) const { return _timers[size_t(which)]; }
    bool _timer_running(T which) const;
    void _start_timer(T which, double secs = -1) const;
    void _stop_timer(T which) const;
    bool _anim_is(const char* name) const { return anim_current == name; }
    eng::Vector2 _gravity_dir() const { return -_floor_normal; }
    // Speed along gravity: positive while falling, whichever way gravity points.
    double _along_gravity() const { return velocity.dot(_gravity_dir()); }
    bool _on_moving_floor() const;
    bool _can_wall_slide() const;
    double _run_speed() const;
    void _set_body_scale_x(double x);
    void _set_particles(const char* path, bool emitting);
    void _set_sprite_alpha(double alpha);
    void _shake_camera(double amount) const;
    void _play_voice(const char* name) const;
    void _play_sfx(const char* name) const;
    void _ghost_trail(double duration, double in_between) const;
    void _stop_ghost_trails() const;
    // A dust effect at `at`, added to the room; null when its scene is missing.
    DustEffect* _spawn_dust(const eng::Ref<eng::PackedScene>& scene, eng::Vector2 at) const;
    eng::Vector2 _feet() const;
    std::string _anim_for(const std::string& requested) const;
    void _apply_shape(const std::string& requested, State stored);
    void _apply_afterimages(const std::string& requested, State stored);
    void _set_state_by_name(const std::string& name);
    void _apply_physics_params(const std::string& param);
    void _apply_pending_physics();
    eng::Node* _get_body_node() const;
    eng::Node* _get_hurt_box() const { return HurtBox; }
    eng::Object* _get_playback() const;

    eng::Task _wait_until_ready();
    // The animation playing now (anim_current is read once a frame).
    std::string _anim_now() const;
    double _anim_share() const;
    bool _is_attacking() const;
    bool _has_ability(int64_t ability) const;
    eng::Node* _scenario() const;
    void _call_interface(const char* method, const eng::Value& arg = eng::Value()) const;
    void _pay_alloy();
    int64_t _selected_alloy() const;
    int64_t _selected_action() const;
    eng::Task _set_whip_texture_next_frame(int64_t alloy);
    void _read_circuit_press();
    void _cast_charged(int64_t circuit, int64_t secs);
    void _set_circuit_effect(bool on);
    void _release_charged_attack();
    void _read_backdash_press();
    // Takes stamina when there is at least `needs`; false (nothing taken) below it.
    bool _pay_stamina(int64_t needs, int64_t cost);
    ElementalCircuit* _glyph() const;
    AetherisGladioSpawner* _sword_spawner() const;
    void _read_input();
    void _fix_state();
    void _on_landed();
    void _return_to_fall();

    eng::Vector2 _floor_normal{0, -1};
    eng::Vector2 _snap_direction{0, 1};
    eng::Vector2 _snap_vector;
    int64_t _num_jumps = 0;
    int64_t _max_jumps;
    bool _jump_pressed_on_floor = false;
    bool _was_on_floor = false;
    double _last_velocity_y = 0.0;
    bool _character_ready = false;
    int64_t _last_dirx_on_wallslide = 0;
    int64_t _knockback_intensity = -1;
    bool _can_magnes = false;
    // Set while jump() runs from a wall slide, so the forced re-entry still picks the wall jump.
    bool _jumping_off_wall = false;
    // The crouched hit took the controls (a cutscene taking them meanwhile clears it).
    bool _hurt_crouch_took_input = false;
    bool _melee_whip = false;
    Charge _charge_status = Charge::NONE;
    bool _spawn_alloy_obj = false;
    int64_t _circuit_oneshot_to_use = -1;
    bool _pasive_circuit_enabled = false;
    int64_t _pasive_circuit = -1; // the held circuit that is on
    bool _floaty_jump = false;
    int64_t _dash_count = 0;
    // A physics mode asked for during a slide, applied when the slide ends.
    std::string _pending_physics_param;

    eng::Timer* _timers[size_t(T::COUNT)] = {};
    GhostTrail* _trails[4] = {}; // body, whip, special whip, crush
    // Held so that a jump does not read the scene file again.
    eng::Ref<eng::PackedScene> _dust_air, _dust_floor, _dust_landing, _dust_slide;
};

} // namespace qv
