#pragma once

#include <string>
#include <utility>

#include "engine/core/node_path.hpp"
#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/physics/rigid_body2d.hpp"
#include "engine/scene/packed_scene.hpp"

namespace eng {
class Timer;
}

namespace qv {

class HitboxEnemy;

// What an enemy's attack is until the attack itself is built: every scene of the enemy weapons
// folder is this one class, told by its scene how it moves (level, aimed at a point, in an arc,
// pushed and falling, or standing as an effect), which fields enemies may set on it, and the few
// things enemies rely on (a ground test, a lightning strike's timing, a burst, a spawn where it
// lands). It hurts through its `HitboxEnemy`, with the row of its identifier, and goes when it
// leaves the screen or at its end. It records what its maker set and how it was added, so enemy
// tests can check both.
class StandInAttack : public eng::RigidBody2D {
    ENG_CLASS(StandInAttack, eng::RigidBody2D)
public:
    enum class Motion { LEVEL, AIMED, ARC, IMPULSE, EFFECT };

    // --- the scene's: what kind of attack it is
    eng::Dictionary fields;               // the fields makers may set, with their defaults
    std::string motion = "effect";        // "level", "aimed", "arc", "impulse", "effect"
    double motion_speed = 0.0;            // px/s, for a scene without a `speed` field
    eng::Vector2 aim_offset;              // px from the heroine's place, where an aimed one goes
    double fall_gravity = 0.0;            // px/s² (arcs; and pushed ones, through the world's gravity)
    double arc_height = -64.0;            // px above the higher of its start and its target
    double speed_cap = 0.0;               // px/s, an arc's launch speed at most (0: any)
    double target_jitter = 0.0;           // px of random shift along x of an arc's target
    eng::Vector2 launch;                  // px/s at entry of a pushed one, x along its direction
    bool face_player_at_entry = false;    // its direction becomes the heroine's side
    eng::NodePath mirror;                 // the node turned to its direction
    eng::Array rotations;                 // degrees, one picked at entry
    eng::Array show_sounds;               // as it shows (at entry, or after its ground test)
    std::string show_animation;           // likewise
    bool free_at_animation_end = false;   // `show_animation`'s end is its end
    double life_time = 0.0;               // s, then it goes (0: no limit)
    double shake = 0.0;                   // camera shake as it shows
    bool shake_ignores_settings = false;
    eng::Array rumble;                    // [weak, strong, seconds] as it shows
    double harm_delay = 0.0;              // s with the hit box off after entry
    double harm_time = 0.0;               // s it harms (`time_active` where it has one; 0: for good)
    double linger_time = 0.0;             // s it stays after the harm, then goes
    eng::NodePath harm_particles;         // emitting while it harms
    bool ground_test = false;             // shows only where TimerCheckSolid finds DetectSolid on ground
    bool strike = false;                  // waits, moves to the heroine's x, "start", then "boom"
    std::string spawn_scene;              // made where it lands, after TimerSpawn
    std::string spawn_group;
    std::string burst_scene;              // made at TimerBurst's run-out
    eng::Array burst_speeds;              // px/s along x, one piece each
    eng::Array burst_speeds_easy;         // the same at the easiest difficulty
    eng::Vector2 burst_rise{40, 80};      // px/s upward, drawn in this range
    eng::Array burst_sounds;
    double burst_linger = 1.0;            // s it stays after the burst

    StandInAttack();
    static void bind_members(eng::ClassBinder<StandInAttack>& b);
    void _enter_tree() override;
    void _ready() override;
    void _physics_process(double delta) override;

    // An impulse of `kick_force` along (kick_dir, -1) turned by a random angle between
    // -60 x kick_dir and -120 x kick_dir degrees: straight up for 0.
    void kick(int64_t kick_dir);

    // --- what a maker's test reads
    // The fields its maker set before or after it entered, with their last values.
    const eng::Dictionary& get_fields_set() const { return _fields_set; }
    bool was_added_deferred() const { return _added_deferred; }
    bool has_field(const std::string& name) const { return fields.has(name); }
    eng::Value get_field_value(const std::string& name) const;
    void set_field_value(const std::string& name, const eng::Value& value);
    bool is_harming() const { return _harming; }
    eng::Vector2 get_motion_velocity() const { return _velocity; }
    Motion get_motion() const;

private:
    template <size_t I>
    eng::Value _get_field() const;
    template <size_t I>
    void _set_field(const eng::Value& value);
    template <size_t... I>
    static void _bind_fields(eng::ClassBinder<StandInAttack>& b, std::index_sequence<I...>);
    void _set_fields(const eng::Dictionary& declared);
    const eng::Dictionary& _get_fields() const { return fields; }
    std::string _scene_name() const;
    double _real(const char* name, double fallback) const;
    int64_t _direction() const;
    eng::Node2D* _player() const;
    HitboxEnemy* _hitbox() const;
    void _set_harming(bool on);
    void _start_motion();
    void _show();
    void _on_animation_finished(const eng::StringName& anim);
    void _on_screen_exited() { queue_free(); }
    void _on_hurtbox_defeated() { queue_free(); }
    void _on_body_entered(eng::Node* body);
    eng::Task _run();
    eng::Task _expire_after(double seconds);
    eng::Task _harm_window();
    eng::Task _check_ground(eng::Timer* timer);
    eng::Task _strike();
    eng::Task _burst(eng::Timer* timer);
    eng::Task _spawn_after(eng::Timer* timer);
    eng::Task _play_and_wait(const char* anim);

    eng::Dictionary _values;
    eng::Dictionary _fields_set;
    bool _added_deferred = false;
    bool _entered = false;
    bool _harming = true;
    bool _spawning = false;
    eng::Vector2 _velocity; // px/s of the moves this class makes itself
    eng::Ref<eng::PackedScene> _spawn, _burst_piece;
};

} // namespace qv
