#include "src/game_objects/enemies/amphibean.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 280;       // px/s², above its resting point only
constexpr double LEAP_SPEED = 250.0;   // px/s upward at the take-off
constexpr double LEAP_EVERY = 4.0;     // s from one leap's start to the next
constexpr double LOOK_EVERY = 0.5;     // s between checks while it cannot leap
constexpr double LEAP_GUARD = 0.6;     // s in which the leap cannot end
constexpr double LANDING = 3.0;        // px from the resting point that end the leap
constexpr double FIREBALL_SPEED = 100.0; // px/s
constexpr const char* IDENTIFIER = "amphibean";

const kit::Spawn FIREBALL{"src/game_objects/enemies_weapons/firebat_fireball", nullptr, false};
const kit::Spawn SPLASH{"src/game_objects/vfx/particles_water_splash", nullptr, true};

} // namespace

Amphibean::Amphibean() : EnemyBody(GRAVITY, 0) {}

void Amphibean::bind_members(eng::ClassBinder<Amphibean>& b) {
    b.property("_original_position", &Amphibean::_original_position);
    b.method("jump", &Amphibean::jump);
    b.method("spawn_atk", &Amphibean::spawn_atk);
    b.method("_on_Timer_timeout", &Amphibean::_on_Timer_timeout);
    b.method("_on_TimerAtk_timeout", &Amphibean::_on_TimerAtk_timeout);
    b.method("_on_HurtboxEnemy_defeated", &Amphibean::_on_HurtboxEnemy_defeated);
}

void Amphibean::_ready() {
    _original_position = get_global_position();
    change_state("idle", true);
}

bool Amphibean::_on_screen() const { return kit::on_screen(_notifier.of(*this)); }

void Amphibean::_on_Timer_timeout() {
    eng::Timer* timer = _timer.of(*this);
    if (!timer || is_dead()) return;
    if (!_on_screen() || state() != "idle") {
        // Whatever the scene made of the timer, it never stalls: out of view, or still in the
        // air when it runs out, it looks again soon.
        timer->start(LOOK_EVERY);
        return;
    }
    if (eng::Timer* atk = _atk_timer.of(*this)) atk->start();
    if (eng::Timer* guard = _jump_cooldown.of(*this)) guard->start(LEAP_GUARD);
    change_state("jump");
    timer->start(LEAP_EVERY);
}

void Amphibean::jump() {
    if (state() != "jump") return;
    velocity.y = -LEAP_SPEED;
    _splash();
    kit::play_sound("water_splash_out2");
}

void Amphibean::_physics_process(double delta) {
    if (state() == "jump") {
        eng::Timer* guard = _jump_cooldown.of(*this);
        const eng::Vector2 at = get_global_position();
        if ((!guard || guard->is_stopped()) && at.distance_to(_original_position) <= LANDING) {
            _splash();
            kit::play_sound("water_splash_in2");
            turn("to_player");
            velocity.y = 0.0;
            change_state("idle");
        } else if (at.y < _original_position.y) {
            velocity.y += double(gravity) * delta;
        }
    }
    velocity = move_and_slide(velocity, eng::Vector2());
}

void Amphibean::_on_TimerAtk_timeout() {
    if (eng::AnimationPlayer* anim = _anim_atk.of(*this)) anim->play("atk");
}

void Amphibean::spawn_atk() {
    if (!_on_screen()) return;
    kit::play_sound("ec_shoot_fast");
    kit::spawn_into_room(base(), _fireball, FIREBALL, _flare.of(*this), true, [](eng::Node& fireball) {
        fireball.set("speed", FIREBALL_SPEED);
        if (auto* hitbox = fireball.get_node_as<HitboxEnemy>("Sting/HitboxEnemy")) {
            hitbox->identifier = IDENTIFIER;
            hitbox->is_weapon = false;
        }
    });
}

void Amphibean::_on_HurtboxEnemy_defeated() {
    if (eng::AnimationPlayer* anim = _anim_atk.of(*this)) anim->play("RESET");
}

void Amphibean::_splash() {
    kit::spawn_into_room_at(base(), _splash_scene, SPLASH, _original_position);
}

ENG_REGISTER_SCRIPT(Amphibean, "src/game_objects/enemies/amphibean");

} // namespace qv
