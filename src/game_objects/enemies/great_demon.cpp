/*
 * Carries out the patrol, sight test and lunge shared by the great demons, steered by the Member
 * row and the virtual hooks. TimerPatrol switches between walking and standing, and each physics
 * step turns the current state into a velocity. Changes of state come back through
 * _on_EnemyBase_state_changed, which stops the patrol for an attack, tests sight again on the
 * return and restarts the patrol if it has stopped. The animations switch _dashing, so a lunge can
 * move during just a part of its state.
 */
#include "src/game_objects/enemies/great_demon.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 300;           // px/s²
constexpr double LUNGE = 5.0;              // times the walking speed
const eng::Vector2 SNAP{0, 16};            // px
constexpr double WALK_MIN = 3.0, WALK_MAX = 5.0; // s walking before a stop
constexpr double IDLE_MIN = 2.0, IDLE_MAX = 4.0; // s standing before a walk
constexpr double FLASK_TIME = 5.0;         // s an acid flask harms

const kit::Spawn FLASK{"src/game_objects/enemies_weapons/acid_spawner", nullptr};
const kit::Spawn WAVE{"src/game_objects/enemies_weapons/bloodwave", nullptr};

bool passive(const std::string& state) { return state == "walk" || state == "idle"; }

} // namespace

GreatDemon::GreatDemon(const Member& member) : EnemyBody(GRAVITY, member.speed), _member(member) {}

void GreatDemon::bind_members(eng::ClassBinder<GreatDemon>& b) {
    b.method("_set_dash", &GreatDemon::_set_dash, {true});
    b.method("_snd", &GreatDemon::_snd);
    b.method("_on_TimerPatrol_timeout", &GreatDemon::_on_TimerPatrol_timeout);
    b.method("_start_patrol", &GreatDemon::_start_patrol);
    b.method("_on_EnemyBase_state_changed", &GreatDemon::_on_EnemyBase_state_changed);
    b.method("_on_AreaSeePlayer_object_entered", &GreatDemon::_on_AreaSeePlayer_object_entered);
    b.method("_on_HurtboxEnemy_damaged", &GreatDemon::_on_HurtboxEnemy_damaged);
}

void GreatDemon::_ready() {
    change_state(default_state, true);
    // The first period is 2 to 4 s whatever default_state is; later ones follow the state.
    if (_patrols())
        if (eng::Timer* t = patrol_timer()) t->start(eng::global_random().randf_range(IDLE_MIN, IDLE_MAX));
}

void GreatDemon::_physics_process(double delta) {
    const std::string& s = state();
    const double along = double(speed) * double(facing());
    if (s == "idle" || s == "dead" || (_member.stands_in_attack && s == "attack")) {
        // In the air the sideways speed is kept, so a demon that stops past an edge still falls in
        // an arc.
        if (is_on_floor()) velocity.x = 0.0;
    } else if (s == "walk") {
        velocity.x = along;
    } else if (_member.lunges && _member.lunge_states.contains(s)) {
        // At a speed of 65 and with facing() at -1 the dash runs at -325 px/s; outside the dash
        // the demon stands still.
        velocity.x = _dashing ? LUNGE * along : 0.0;
    }
    velocity.y += double(gravity) * delta;
    // The result is kept so that a landing clears the fall speed gathered above.
    velocity = move_and_slide_with_snap(velocity, SNAP, _up, true);
    // No ledge turn: a walking demon walks off and falls.
    kit::wall_turn(*this, {{"walk"}});
    _after_slide();
}

void GreatDemon::_set_dash(bool val) { _dashing = val; }

void GreatDemon::_snd(const std::string& name) { kit::play_sound(name); }

void GreatDemon::_start_patrol() {
    eng::Timer* t = patrol_timer();
    if (state() == "idle") {
        kit::random_facing(base());
        change_state("walk");
        if (t) t->start(eng::global_random().randf_range(WALK_MIN, WALK_MAX));
    } else if (state() == "walk") {
        _stop_walking();
        // _stop_walking may choose an attack instead of idle. This period then runs on during it,
        // and a timeout there does nothing.
        if (t) t->start(eng::global_random().randf_range(IDLE_MIN, IDLE_MAX));
    }
}

// Back from an attack the patrol goes on, with the period of the state it is handed back to; a
// heroine still in sight is attacked again at once instead. An attack held back (by a cool-down)
// leaves the patrol running too.
void GreatDemon::_on_EnemyBase_state_changed(const std::string& state) {
    eng::Timer* t = patrol_timer();
    if (!passive(state)) {
        if (t) t->stop();
        _entered(state);
        return;
    }
    // Read before the sight test, as _start_attack can change prev_state.
    const bool from_attack = base() && !passive(base()->prev_state);
    // An accepted attack comes back through this handler and calls _entered for itself, so the
    // outer call returns without reporting a state already left.
    if (!only_idle && sees_player()) {
        _start_attack();
        // The attack's own change has stopped the patrol.
        if (!in(kit::PASSIVE)) return;
    }
    // A period still running is left alone.
    if (from_attack && _patrols() && t && t->is_stopped()) _restart_patrol(state);
    _entered(state);
}

void GreatDemon::_restart_patrol(const std::string& state) {
    if (eng::Timer* t = patrol_timer())
        t->start(state == "walk" ? eng::global_random().randf_range(WALK_MIN, WALK_MAX)
                                 : eng::global_random().randf_range(IDLE_MIN, IDLE_MAX));
}

void GreatDemon::_on_AreaSeePlayer_object_entered(const eng::Value&) {
    if (!only_idle && in(kit::PASSIVE)) _sighted();
}

void GreatDemon::_on_HurtboxEnemy_damaged() {
    if (only_idle && !_member.turns_motionless) return;
    // Only a passive demon turns: the lunge reads facing() at each step, so a turn during it would
    // reverse the dash.
    kit::face_player(base(), kit::PASSIVE);
}

void GreatDemon::throw_flask(eng::Vector2 at, int64_t dir) {
    const auto* own = get_node_as<HitboxEnemy>("Sprite/HitboxEnemy");
    const std::string identifier = own ? own->identifier : std::string();
    kit::spawn_into_room(base(), _flask, FLASK, nullptr, true, [&](eng::Node& n) {
        if (auto* placed = dynamic_cast<eng::Node2D*>(&n)) placed->set_position(at);
        n.call("kick", dir);
        if (auto* hit = n.get_node_as<HitboxEnemy>("HitboxEnemy")) {
            hit->curse = true;
            hit->poison = true;
            // With no hitbox of the demon's own to copy from, the flask keeps the identifier it
            // came with.
            if (own) hit->identifier = identifier;
        }
        n.set("time_active", FLASK_TIME);
    });
}

eng::Node* GreatDemon::send_bloodwave(eng::Vector2 at, eng::Vector2 target, const std::function<void(eng::Node&)>& setup) {
    return kit::spawn_into_room(base(), _wave, WAVE, nullptr, true, [&](eng::Node& n) {
        if (auto* placed = dynamic_cast<eng::Node2D*>(&n)) placed->set_position(at);
        n.set("auto_target", false);
        n.set("target_position", target);
        // Runs last, so a member can override the position and target set above.
        if (setup) setup(n);
    });
}

ENG_REGISTER_CLASS(GreatDemon);

} // namespace qv
