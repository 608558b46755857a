/*
 * Patrols on foot and turns sensor, timer and animation callbacks into attacks. Each physics step
 * moves the body by the state-speed table, then asks for a turn at a wall or where the floor ray
 * finds nothing. Sight, a hit taken while walking and the end of a pause all lead to
 * make_attack(), which picks one of two attack states by distance. The animations then call
 * _grunt(), _slash(), jump() and dash(), the last two writing straight to velocity.
 */
#include "src/game_objects/enemies/lizard_warrior.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attack_gates.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/patrol_schedulers.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 450;      // px/s²
constexpr int64_t SPEED = 60;         // px/s
constexpr double COOL_DOWN = 1.0;     // s between attacks
constexpr double JUMP = 200.0;        // px/s taken off the vertical velocity
constexpr double DASH_TIME = 1.0;     // s, when the animation gives none
constexpr double DASH_SPEED = 450.0;  // px/s, likewise

// The two attack states have no row here: their motion comes from jump() and dash().
constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"idle", 0.0, true}, {"dead", 0.0, true}};
const kit::GroundMover MOVER{SPEEDS};
constexpr kit::TurnRule NOT_ATTACKING{{"walk", "idle", "dead"}};
const kit::StopAndLook LOOK{1.0, 2.0, 4.0, 7.0};
const kit::AttackGate GATE{kit::PASSIVE, false, COOL_DOWN};

} // namespace

LizardWarrior::LizardWarrior() : EnemyBody(GRAVITY, SPEED) {}

void LizardWarrior::bind_members(eng::ClassBinder<LizardWarrior>& b) {
    b.method("make_attack", &LizardWarrior::make_attack);
    b.method("_grunt", &LizardWarrior::_grunt);
    b.method("_slash", &LizardWarrior::_slash);
    b.method("jump", &LizardWarrior::jump);
    b.method("dash", &LizardWarrior::dash, {eng::Value(DASH_TIME), eng::Value(DASH_SPEED)});
    b.method("_on_TimerChangeDirection_timeout", &LizardWarrior::_on_TimerChangeDirection_timeout);
    b.method("_on_TimeDash_timeout", &LizardWarrior::_on_TimeDash_timeout);
    b.method("_on_AreaSeePlayer_object_entered", &LizardWarrior::_on_AreaSeePlayer_object_entered);
    b.method("_on_AreaBack_object_entered", &LizardWarrior::_on_AreaBack_object_entered);
    b.method("_on_HurtboxEnemy_damaged", &LizardWarrior::_on_HurtboxEnemy_damaged);
    b.method("_on_EnemyBase_enemy_defeated", &LizardWarrior::_on_EnemyBase_enemy_defeated);
}

void LizardWarrior::_ready() { change_state("walk"); }

void LizardWarrior::_physics_process(double delta) {
    MOVER.step(*this, delta);
    eng::RayCast2D* floor = _floor_ray.of(*this);
    // A missing ray counts as floor; just a ray that exists and hits nothing asks for the turn.
    kit::turn_back_if(*this, NOT_ATTACKING, is_on_wall() || (floor && !floor->is_colliding()));
}

// Either area is enough, so she is also noticed from behind.
bool LizardWarrior::_senses_player() const { return kit::colliding(_sight.of(*this)) || kit::colliding(_back.of(*this)); }

void LizardWarrior::make_attack() {
    EnemyBase* b = base();
    if (!GATE.pass(b, true, _cool_down.of(*this))) return;
    // The comparison is strict: at 99 px it is "attack_a", at exactly 100 px already "attack_b".
    kit::start_attack(*this, b->get_player_distance() < NEAR ? "attack_a" : "attack_b");
}

void LizardWarrior::_on_TimerChangeDirection_timeout() {
    // The argument holds what was sensed at the timeout, while the callback asks again when it
    // runs and so acts on what the areas report then.
    LOOK.run_out(base(), _direction_timer.of(*this), _idle_timer.of(*this), _senses_player(), [this] {
        if (_senses_player()) make_attack();
        else LOOK.walk_on(base());
    });
}

void LizardWarrior::_on_AreaSeePlayer_object_entered(const eng::Value&) { make_attack(); }

void LizardWarrior::_on_AreaBack_object_entered(const eng::Value&) { kit::face_player(base(), kit::PASSIVE); }

void LizardWarrior::_on_HurtboxEnemy_damaged() {
    if (!kit::face_player(base(), kit::PASSIVE)) return;
    // Stricter than _senses_player(): the back area does not count, and a pause or an attack under
    // way is not broken off.
    if (state() == "walk" && kit::colliding(_sight.of(*this))) make_attack();
}

void LizardWarrior::_grunt() { kit::play_sound("kryvon_startatk"); }

void LizardWarrior::_slash() { kit::play_sound("sword_slash_slow2"); }

// Subtracts instead of setting, so earlier motion counts: from rest it gives -200, from a fall at
// 50 px/s only -150.
void LizardWarrior::jump() { velocity.y -= JUMP; }

void LizardWarrior::dash(double time, double speed_dash) {
    eng::Timer* t = _dash_timer.of(*this);
    // A second call during a dash is ignored, and the first keeps its time and speed. Without the
    // timer each call takes effect.
    if (t && !t->is_stopped()) return;
    if (t) t->start(time);
    // The facing gives the sign: 450 px/s with a facing of -1 becomes -450.
    velocity.x = speed_dash * double(facing());
}

// Clears the horizontal part alone, so a leap still in the air goes on rising or falling.
void LizardWarrior::_on_TimeDash_timeout() { velocity.x = 0.0; }

void LizardWarrior::_on_EnemyBase_enemy_defeated(const eng::Value&) {
    // A dash under way must not carry the body on after its defeat.
    velocity.x = 0.0;
    if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
}

ENG_REGISTER_SCRIPT(LizardWarrior, "src/game_objects/enemies/lizard_warrior");

} // namespace qv
