#pragma once

#include <cstdint>
#include <string>

#include "engine/core/value.hpp"
#include "engine/physics/kinematic_body2d.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/packed_scene.hpp"

namespace eng {
class AnimationNodeStateMachinePlayback;
class AnimationPlayer;
class AnimationTree;
class RayCast2D;
class Sprite;
class Timer;
} // namespace eng

namespace qv {

class GhostTrail;

// The heroine as a child: walks, jumps, crouches, slides and swims, and takes blows, with the
// heroine's operation names so that rooms, story events and the hurt box need not know who plays.
// No whip, circuits or stamina moves beyond the slide. Vitals stay in VarsGlobal.game_data.
class SmolVoduvez : public eng::KinematicBody2D {
    ENG_CLASS(SmolVoduvez, eng::KinematicBody2D)
public:
    static constexpr double INVINCIBLE_TIME = 5.0;  // s, after a blow
    static constexpr double AUTO_CROUCH_TIME = 0.5; // s

    // Her own states; any other name the animation tree holds is a pose a room script sets.
    enum class State : uint8_t { IDLE, RUN, JUMP, FALL, CROUCH, SLIDE, DASH, HURT, DEAD, POSE };

    // --- state others read and write
    eng::Vector2 velocity;
    eng::Vector2 direction;
    int64_t facing = 1;
    double speed_max;       // px/s
    double fall_multiplier; // twice the px/s added every falling frame
    double jump_velocity;   // px/s
    double gravity;         // px/s^2
    bool stop_on_slope = false;
    std::string anim_current;
    bool enabled_input = true;
    std::string physics_param = "normal";
    bool is_freezed = false;

    // --- nodes of the scene
    eng::Sprite* BodyNode = nullptr; // the `Sprite`; its horizontal scale is her facing
    eng::Node* HurtBox = nullptr;
    eng::RayCast2D* RayCastCrouchRoof = nullptr;
    eng::RayCast2D* RayCastOnewayFloor = nullptr;
    eng::RayCast2D* RayCastOnewayFloor2 = nullptr;
    eng::AnimationTree* AnimTree = nullptr;
    eng::AnimationPlayer* AnimCollision = nullptr;
    eng::AnimationNodeStateMachinePlayback* anim_state_machine = nullptr;

    SmolVoduvez();
    static void bind_members(eng::ClassBinder<SmolVoduvez>& b);

    void _ready() override;
    void _physics_process(double delta) override;

    void change_state(const std::string& new_state, bool force_change = false, bool travel_anim = true);
    void change_physics_params(const std::string& param = "normal");
    void set_enabled_input(bool enable = true);
    void move(eng::Vector2 dir);
    void stop_move();
    void crouch();
    void auto_crouch(double secs = AUTO_CROUCH_TIME);
    void jump(double weakness = 1.0, bool change_st = true, bool add_jump_count = true);
    void slide();
    void drop_from_floor();
    void hurt(int64_t knockback_intensity, eng::Node* damage_area, double invenc_time = INVINCIBLE_TIME);
    void knockback(int64_t intensity = 1, int64_t dir = 1);
    void invencibility(double time_inv = INVINCIBLE_TIME, bool modulate_sprite = true);
    void death();

    std::string get_state_name() const;
    std::string get_prev_state_name() const { return _prev_name; }
    State get_state() const { return _state; }
    bool can_stand() const;
    bool is_character_ready() const { return _character_ready; }
    int64_t get_num_jumps() const { return _num_jumps; }
    int64_t get_knockback_intensity() const { return _knockback_intensity; }
    eng::Vector2 get_snap_vector() const { return _snap_vector; }

    // Scene handlers.
    void _on_AnimIdle2_finished();
    void _on_TimerIdle_timeout();
    void _on_AutoCrouch_timeout();
    void _on_DashTime_timeout();
    void _on_TimeInvencibility_timeout();
    void _on_TimerAfterHurtCrouch_timeout();
    void _on_TimerRecoverFromHurtOnWater_timeout();

private:
    enum class T {
        READY, READY2, AUTO_CROUCH, COYOTE, DASH, AFTER_HURT_CROUCH, RECOVER_IN_WATER, AFTER_DAMAGE, INVINCIBLE,
        IDLE, COUNT
    };
    bool _running(T which) const;
    eng::Timer* _t(T which) const { return _timers[size_t(which)]; }
    bool _in(State s) const { return _state == s; }
    bool _on_moving_floor() const;
    bool _on_oneway_floor() const;
    bool _has_ability(int64_t ability) const;
    std::string _anim_for(const std::string& name) const;
    void _enter(State s, const std::string& name);
    void _play(const std::string& anim, bool travel);
    void _shape(const char* name) const;
    void _trail_for(const std::string& anim) const;
    void _turn(int64_t side);
    void _set_alpha(double alpha) const;
    void _set_bubbles(bool on) const;
    void _read_input();
    void _read_jump(eng::Node* buffer);
    void _fix_state();
    void _return_to_fall();
    void _on_landed();
    void _sparkle() const;
    eng::Node* _get_body_node() const;
    eng::Node* _get_hurt_box() const;
    eng::Object* _get_playback() const;
    void _set_state_by_name(const std::string& name);
    eng::Task _wait_until_ready();

    State _state = State::IDLE;
    std::string _name = "idle"; // the state's name, or the pose's
    std::string _prev_name = "idle";
    eng::Vector2 _floor_normal{0, -1};
    eng::Vector2 _snap_direction{0, 1};
    eng::Vector2 _snap_vector;
    bool _jump_pressed_on_floor = false;
    int64_t _num_jumps = 0;
    int64_t _max_jumps = 2;
    bool _was_on_floor = true;
    double _last_velocity_y = 0.0;
    bool _character_ready = false;
    int64_t _knockback_intensity = -1;

    eng::Timer* _timers[size_t(T::COUNT)] = {};
    GhostTrail* _trail = nullptr;
    eng::Ref<eng::PackedScene> _shine;
};

} // namespace qv
