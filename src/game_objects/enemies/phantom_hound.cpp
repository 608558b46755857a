#include "src/game_objects/enemies/phantom_hound.hpp"

#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 350;              // px/s²
constexpr int64_t SPEED = 300;                // px/s
const eng::Vector2 KNOCK_BACK{200.0, -100.0}; // px/s, away from the heroine and up
constexpr double KNOCK_TIME = 1.0;            // s without running

constexpr kit::StateSpeed SPEEDS[] = {{"run", 1.0}, {"idle", 0.0}, {"dead", 0.0}};
const kit::GroundMover MOVER{SPEEDS};

} // namespace

PhantomHound::PhantomHound() : EnemyBody(GRAVITY, SPEED) {}

void PhantomHound::bind_members(eng::ClassBinder<PhantomHound>& b) {
    b.method("_on_VisibilityNotifier2D_screen_entered", &PhantomHound::_on_VisibilityNotifier2D_screen_entered);
    b.method("_on_HurtboxEnemy_damaged", &PhantomHound::_on_HurtboxEnemy_damaged);
}

void PhantomHound::_ready() {
    kit::play_sound("roar_hound");
    change_state("run", true);
}

void PhantomHound::_physics_process(double delta) {
    eng::Timer* damaged = _damaged.of(*this);
    // The hop back carries on along the floor while the knock-back lasts.
    const bool knocked_back = damaged && !damaged->is_stopped();
    if (!knocked_back || state() != "run") MOVER.set_horizontal(*this);
    MOVER.fall_and_slide(*this, delta);
    kit::wall_turn(*this, kit::ALWAYS);
}

void PhantomHound::_on_VisibilityNotifier2D_screen_entered() { _face_player_next_frame(); }

eng::Task PhantomHound::_face_player_next_frame() {
    co_await eng::next_frame();
    turn("to_player");
}

void PhantomHound::_on_HurtboxEnemy_damaged() {
    turn("to_player");
    if (eng::Timer* damaged = _damaged.of(*this)) damaged->start(KNOCK_TIME);
    // Along the facing after the turn: with the old one when the cool-down held it back.
    velocity = eng::Vector2(KNOCK_BACK.x * double(-facing()), KNOCK_BACK.y);
}

ENG_REGISTER_SCRIPT(PhantomHound, "src/game_objects/enemies/phantom_hound");

} // namespace qv
