/*
 * Runs two separate loops: the move timer bobs and turns the eye, while a second animation player
 * fires. An object entering the sight area starts a shot; the "shoot" animation then calls
 * _spawn_shoot for the bullet and _on_after_shoot at its end, which starts the next shot while the
 * area still holds something.
 */
#include "src/game_objects/enemies/eyebullet.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr double DISTANCE = 80.0; // px, one bob
constexpr int64_t SPEED = 50;     // px/s
constexpr const char* BULLET = "src/game_objects/enemies_weapons/eyebullet_bullet";

} // namespace

Eyebullet::Eyebullet() : BobbingFlyer(DISTANCE, SPEED) {}

void Eyebullet::bind_members(eng::ClassBinder<Eyebullet>& b) {
    b.property("move", &Eyebullet::move);
    b.method("_spawn_shoot", &Eyebullet::_spawn_shoot);
    b.method("_on_after_shoot", &Eyebullet::_on_after_shoot);
    b.method("_on_AreaSeePlayer_object_entered", &Eyebullet::_on_AreaSeePlayer_object_entered);
}

void Eyebullet::_ready() {
    // Forced because the state is "idle" from the start, and an unforced change to the same state
    // would be dropped along with its animation.
    change_state("idle", true);
    if (!move) turn("1", false);
    _start_bob(move);
}

void Eyebullet::_on_TimerMove_timeout() {
    if (is_dead()) return;
    if (move) _next_leg();
    // An eye mounted at an angle keeps the facing it was given.
    if (state() == "idle" && get_rotation_degrees() == 0.0) turn("to_player");
}

void Eyebullet::_on_AreaSeePlayer_object_entered(const eng::Value&) {
    eng::AnimationPlayer* shots = _shots.of(*this);
    if (shots && !shots->is_playing()) _start_shot();
}

void Eyebullet::_start_shot() {
    eng::AnimationPlayer* shots = _shots.of(*this);
    // Off screen the chain of shots ends here; it takes a new entry into the sight area to start
    // it again.
    if (!shots || !kit::on_screen(_notifier.of(*this))) return;
    kit::play_sound("spell_prepare3");
    shots->play("shoot");
}

void Eyebullet::_spawn_shoot() {
    if (is_dead()) return;
    const eng::Node2D* aim = _aim.of(*this);
    // Without an aim node the bullet gets the eye's own position as its target.
    const eng::Vector2 target = aim ? aim->get_global_position() : get_global_position();
    const kit::Spawn spawn{BULLET};
    kit::spawn_into_room(base(), _bullet, spawn, _muzzle.of(*this),
                         true, [target](eng::Node& n) { n.set("target_position", target); });
}

void Eyebullet::_on_after_shoot() {
    if (is_dead() || !kit::colliding(_sight.of(*this))) return;
    // Called at the shot's own end: rewound, so that the next one plays from its start.
    if (eng::AnimationPlayer* shots = _shots.of(*this)) shots->stop(true);
    _start_shot();
}

ENG_REGISTER_SCRIPT(Eyebullet, "src/game_objects/enemies/eyebullet");

} // namespace qv
