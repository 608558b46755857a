/*
 * Walks a floor and picks one of three attacks at random when the attack timer runs out with the
 * heroine in sight. Entering a state clears the effects of the one before and faces her again.
 * During an attack, set_dash supplies the sideways speed from outside. The physics step settles
 * the turns first, then slides.
 */
#include "src/game_objects/enemies/la_cegua.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 350;           // px/s²
constexpr int64_t SPEED = 50;              // px/s
constexpr double FIRST_WAIT = 0.4;         // s before she sets off
const eng::Vector2 GAS_DRIFT{50, 20};      // px/s², x along her facing
constexpr const char* ATTACKS[] = {"gas", "atk_fast", "atk_run"};

constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}};
const kit::GroundMover MOVER{SPEEDS};
constexpr kit::TurnRule AT_WALLS{{"walk", "idle"}};

} // namespace

LaCegua::LaCegua() : EnemyBody(GRAVITY, SPEED) {}

void LaCegua::bind_members(eng::ClassBinder<LaCegua>& b) {
    b.method("set_dash", &LaCegua::set_dash, {0.0});
    b.method("snd_knife", &LaCegua::snd_knife);
    b.method("snd_whistle", &LaCegua::snd_whistle);
    b.method("_on_TimerMakeAtk_timeout", &LaCegua::_on_TimerMakeAtk_timeout);
    b.method("_on_EnemyBase_state_changed", &LaCegua::_on_EnemyBase_state_changed);
    b.method("_on_EnemyBase_enemy_defeated", &LaCegua::_on_EnemyBase_enemy_defeated);
    b.method("_on_HurtboxEnemy_damaged", &LaCegua::_on_HurtboxEnemy_damaged);
    b.method("_on_Area2DPlayerNear_area_entered", &LaCegua::_on_Area2DPlayerNear_area_entered);
}

void LaCegua::_ready() { _set_off(); }

eng::Task LaCegua::_set_off() {
    // The walk starts only after this wait; _ready itself does not set a state.
    co_await eng::wait(FIRST_WAIT, false);
    change_state("walk", true);
}

// The turns come before the slide: at an edge in any state, at a wall (touched by the last
// slide) only while walking.
void LaCegua::_physics_process(double delta) {
    MOVER.set_horizontal(*this);
    const eng::RayCast2D* floor = _floor_ray.of(*this);
    // An edge turn skips the wall test, so one frame asks for one turn at most. A missing ray
    // counts as floor present and leaves only the wall test.
    if (!kit::turn_back_if(*this, kit::ALWAYS, floor && !floor->is_colliding()))
        kit::wall_turn(*this, AT_WALLS);
    MOVER.fall_and_slide(*this, delta);
}

void LaCegua::_on_TimerMakeAtk_timeout() {
    if (!kit::colliding(_sight.of(*this)) || !in(kit::PASSIVE)) return;
    turn("to_player");
    // Set after the turn, so that the drift follows the facing she attacks with: facing -1 gives
    // (-50, 20).
    if (eng::CPUParticles2D* gas = _gas.of(*this))
        gas->set_param_gravity({GAS_DRIFT.x * double(facing()), GAS_DRIFT.y});
    velocity.x = 0.0;
    // The bound must equal the length of ATTACKS: bounded(3) yields 0, 1 or 2.
    change_state(ATTACKS[eng::global_random().bounded(3)]);
}

// This runs on entering an attack too, so gas or a trail switched on before the change would be
// put out again.
void LaCegua::_on_EnemyBase_state_changed(const std::string&) {
    if (eng::CPUParticles2D* gas = _gas.of(*this)) gas->set_emitting(false);
    if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
    turn("to_player");
}

// The speed is relative to her facing: 120 with facing -1 gives -120 px/s, and the bound default
// of 0 stops her.
void LaCegua::set_dash(double vel_x) { velocity.x = double(facing()) * vel_x; }

void LaCegua::snd_knife() { kit::play_sound("sword_slash_light"); }

void LaCegua::snd_whistle() { kit::play_sound("cegua_whistle"); }

// Takes away walking or dash speed left over at the moment of defeat.
void LaCegua::_on_EnemyBase_enemy_defeated(const eng::Value&) { velocity.x = 0.0; }

void LaCegua::_on_HurtboxEnemy_damaged() { kit::face_player(base(), kit::PASSIVE); }

void LaCegua::_on_Area2DPlayerNear_area_entered(const eng::Value&) { kit::face_player(base(), kit::PASSIVE); }

ENG_REGISTER_SCRIPT(LaCegua, "src/game_objects/enemies/la_cegua");

} // namespace qv
