#include "src/game_objects/enemies/holoshe.hpp"

#include "engine/core/random.hpp"
#include "engine/physics/rigid_body2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/part.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 250;  // px/s²
constexpr int64_t SPEED = 20;     // px/s, in "walk"
constexpr double NEXT_MIN = 5.0;  // s, the period set for the next burst
constexpr double NEXT_MAX = 8.0;  // s
const eng::Vector2 SPIT = eng::Vector2(0, -1); // central impulse on the ball

constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"idle", 0.0}, {"dead", 0.0}};
const kit::GroundMover MOVER{SPEEDS};

} // namespace

Holoshe::Holoshe() : EnemyBody(GRAVITY, SPEED) {}

void Holoshe::bind_members(eng::ClassBinder<Holoshe>& b) {
    b.method("spawnatk", &Holoshe::spawnatk);
    b.method("_on_VisibilityNotifier2D_screen_entered", &Holoshe::_on_VisibilityNotifier2D_screen_entered);
    b.method("_on_TimerAtk_timeout", &Holoshe::_on_TimerAtk_timeout);
    b.method("_on_EnemyBase_state_changed", &Holoshe::_on_EnemyBase_state_changed);
}

void Holoshe::_ready() { change_state("idle", true); }

void Holoshe::_physics_process(double delta) { MOVER.step(*this, delta); }

void Holoshe::_on_VisibilityNotifier2D_screen_entered() {
    if (eng::Timer* t = _timer.of(*this)) t->start();
}

// Each run-out sets the period of the next run; the burst that may follow re-arms with it.
void Holoshe::_on_TimerAtk_timeout() {
    if (is_dead()) return;
    if (eng::Timer* t = _timer.of(*this)) t->set_wait_time(eng::global_random().randf_range(NEXT_MIN, NEXT_MAX));
    if (kit::on_screen(_notifier.of(*this))) change_state("atk");
}

// After each burst the timer runs again with the period it holds, so that a timer the scene did
// not make repeat never leaves it waiting for good.
void Holoshe::_on_EnemyBase_state_changed(const eng::Value& state) {
    EnemyBase* b = base();
    if (state.to_string() != "idle" || !b || b->prev_state != "atk") return;
    if (eng::Timer* t = _timer.of(*this)) t->start();
}

void Holoshe::spawnatk() {
    kit::play_sound("shoot_projectile_juicy");
    kit::play_sound("shoot_projectile_light");
    kit::spawn_into_room(base(), _ball, kit::Spawn{"src/game_objects/enemies_weapons/projectile_up_holoshe", nullptr},
                         _flare.of(*this), true, [](eng::Node& ball) {
                             if (auto* body = dynamic_cast<eng::RigidBody2D*>(&ball)) body->apply_central_impulse(SPIT);
                         });
}

ENG_REGISTER_SCRIPT(Holoshe, "src/game_objects/enemies/holoshe");

} // namespace qv
