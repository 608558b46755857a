/*
 * Flies a fireball straight ahead until it burns out or leaves the screen. _ready picks speed,
 * size and lifetime by level and wires both ends, _physics_process moves it, and destroy() halts
 * it and plays the closing animation.
 */
#include "src/game_objects/weapons/alloy_p.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double SPEED[] = {100.0, 200.0, 300.0}; // px/s, by level
constexpr double SIZE[] = {0.8, 1.0, 1.5};
constexpr double LIFE[] = {0.5, 1.0, 0.0};        // s; level 3 burns until off screen
constexpr double PARTICLE_ANGLE = 90.0;           // degrees, its way
constexpr double BURN_OUT_SPEED = 2.0;
} // namespace

void AlloyP::bind_members(eng::ClassBinder<AlloyP>& b) {
    b.property("lvl", &AlloyP::lvl);
    b.property("dir", &AlloyP::dir);
    b.method("destroy", &AlloyP::destroy);
}

void AlloyP::_ready() {
    const int64_t level = std::clamp<int64_t>(lvl, 1, 3);
    PlayerAttack::sfx({"fireball"});
    if (eng::AnimationPlayer* anim = PlayerAttack::anim(this)) anim->play("idle");
    PlayerAttack::face(get_node_as<eng::Node2D>("Sprite"), dir);
    if (HitboxPlayer* hitbox = PlayerAttack::hitbox(this, "Sprite/HitboxPlayer")) hitbox->apply_alloy_damage = true;
    if (auto* particles = get_node_as<eng::CPUParticles2D>("Sprite/ParticlesWhip")) {
        particles->set_param_angle(PARTICLE_ANGLE * double(dir));
        particles->set_emitting(true);
    }
    _speed = SPEED[level - 1];
    // Level 2 keeps the scene's scale.
    if (level != 2) set_scale({SIZE[level - 1], SIZE[level - 1]});
    auto* burn = get_node_as<eng::Timer>("TimerAutoDestroy");
    // A LIFE of 0 means no timer at all. In open air level 1 burns out after 0.5 s at 100 px/s, 50
    // px on; level 2 after 200 px.
    if (burn && LIFE[level - 1] > 0) {
        burn->connect("timeout", eng::callable_mp(this, &AlloyP::destroy));
        burn->start(LIFE[level - 1]);
    }
    // Wired at every level; at level 3, with no timer, it is the one end set up here.
    PlayerAttack::free_on(this, get_node_or_null("VisibilityNotifier2D"), "screen_exited");
}

void AlloyP::_physics_process(double) { move_and_slide({_speed * double(dir), 0}); }

void AlloyP::destroy() {
    // destroy() is open to callers by name as well as to the timer, so a repeat call has to do
    // nothing.
    if (_burnt_out) return;
    _burnt_out = true;
    // Stops the motion, so the closing animation plays where the fire went out.
    set_physics_process(false);
    PlayerAttack::play_then_free(this, PlayerAttack::anim(this), "destroyed", BURN_OUT_SPEED);
}

ENG_REGISTER_SCRIPT(AlloyP, "src/game_objects/weapons/alloy_p");

} // namespace qv
