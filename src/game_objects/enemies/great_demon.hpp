#pragma once

#include <string>

#include "engine/core/value.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/state_set.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// The great demons' one shape: a patrol that walks and stands on `TimerPatrol`, a sight area in
// front, and an attack as soon as the heroine is in it, often with a lunge. Each member gives its
// row of numbers and fills the few hooks where it differs.
class GreatDemon : public EnemyBody {
    ENG_CLASS(GreatDemon, EnemyBody)
public:
    // --- exports, bound by the members that have them
    bool only_idle = false;             // a motionless figure: no patrol, no attack on sight
    std::string default_state = "walk"; // forced at the ready step
    bool auto_start_patrol = true;

    bool _dashing = false; // the lunge, switched by the attack animations

    static void bind_members(eng::ClassBinder<GreatDemon>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // Called by the animations.
    void _set_dash(bool val = true);
    void _snd(const std::string& name);
    void _on_TimerPatrol_timeout() { _start_patrol(); }
    // The patrol step: standing sets off to a random side, walking stops; an attack waits.
    void _start_patrol();
    void _on_EnemyBase_state_changed(const std::string& state);
    void _on_AreaSeePlayer_object_entered(const eng::Value& obj);
    void _on_HurtboxEnemy_damaged();

protected:
    // A member's row: what the shape needs to know of it.
    struct Member {
        int64_t speed = 0;           // px/s walking
        bool lunges = false;         // 5 x speed in `lunge_states` while dashing
        kit::StateSet lunge_states{"attack"};
        bool stands_in_attack = false; // no horizontal motion in "attack" on the floor
        bool turns_motionless = true;  // a motionless one still faces whoever strikes it
    };
    explicit GreatDemon(const Member& member);
    GreatDemon() : GreatDemon(Member{}) {}

    // --- hooks
    // The attack of the sight test and of the sight area's entry.
    virtual void _start_attack() { change_state("attack"); }
    // The sight area's entry (some face the heroine first).
    virtual void _sighted() { _start_attack(); }
    // The patrol's step out of "walk".
    virtual void _stop_walking() { change_state("idle"); }
    // Every accepted change of state, after the sight test.
    virtual void _entered(const std::string& state) { (void)state; }
    // After every slide.
    virtual void _after_slide() {}

    bool sees_player() const { return kit::colliding(_sight.of(*this)); }
    eng::Timer* patrol_timer() const { return _patrol.of(*this); }
    eng::Sprite* sprite() const { return _sprite.of(*this); }
    eng::Vector2 up() const { return _up; }
    void set_up(eng::Vector2 up) { _up = up; }
    // An acid flask at `at`, kicked toward `dir`, poisoning and cursing with the demon's own hit.
    void throw_flask(eng::Vector2 at, int64_t dir);
    // A blood wave from `at` toward `target`; `setup` adds what the member changes.
    eng::Node* send_bloodwave(eng::Vector2 at, eng::Vector2 target, const std::function<void(eng::Node&)>& setup = {});

private:
    void _restart_patrol(const std::string& state);
    bool _patrols() const { return !only_idle && auto_start_patrol; }

    Member _member;
    eng::Vector2 _up{0, -1};
    eng::Ref<eng::PackedScene> _flask, _wave;
    kit::Part<Area2DCast> _sight{"Sprite/AreaSeePlayer"};
    kit::Part<eng::Timer> _patrol{"TimerPatrol"};
    kit::Part<eng::Sprite> _sprite{"Sprite"};
};

} // namespace qv
