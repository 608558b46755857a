/*
 * Runs a fixed beam shooter as a loop between the states "idle" and "laser". An entry into the
 * sight area starts a timer, its timeout starts the beam, and the animation's call to _on_laserend
 * returns to "idle" and fires again at once while the sight area still collides.
 */
#include "src/game_objects/enemies/octo_laser.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

void OctoLaser::bind_members(eng::ClassBinder<OctoLaser>& b) {
    b.method("_snd_laserstart", &OctoLaser::_snd_laserstart);
    b.method("_snd_laserstarted", &OctoLaser::_snd_laserstarted);
    b.method("_on_laserend", &OctoLaser::_on_laserend);
    b.method("_on_AreaSeePlayer_object_entered", &OctoLaser::_on_AreaSeePlayer_object_entered);
    b.method("_on_TimerStartShoot_timeout", &OctoLaser::_on_TimerStartShoot_timeout);
    b.method("_on_TimerAutoFacing_timeout", &OctoLaser::_on_TimerAutoFacing_timeout);
    b.method("_on_VisibilityNotifier2D_screen_entered", &OctoLaser::_on_VisibilityNotifier2D_screen_entered);
    b.method("_on_Area2DDetectPlayer_area_entered", &OctoLaser::_on_Area2DDetectPlayer_area_entered);
    b.method("_on_HurtboxEnemy_damaged", &OctoLaser::_on_HurtboxEnemy_damaged);
    b.method("_on_HurtboxEnemy_defeated", &OctoLaser::_on_HurtboxEnemy_defeated);
}

void OctoLaser::_ready() { change_state("idle", true); }

// Mounted on a wall or a ceiling, it keeps the facing it was placed with.
void OctoLaser::_face_player() {
    if (is_upright()) turn("to_player");
}

void OctoLaser::_face_player_while_idle() {
    if (state() == "idle") _face_player();
}

void OctoLaser::_on_AreaSeePlayer_object_entered(const eng::Value&) {
    // A countdown already running is left alone, so a second entry can't put off the first shot.
    if (eng::Timer* t = _start_shoot.of(*this); t && t->is_stopped()) t->start();
}

void OctoLaser::_on_TimerStartShoot_timeout() {
    // A timeout during a beam is dropped; _on_laserend decides whether another beam follows.
    if (state() == "idle") change_state("laser", true);
}

void OctoLaser::_on_laserend() {
    change_state("idle", true);
    // Turns asked for through _face_player_while_idle were ignored during the beam, so the facing
    // is caught up here before the next one.
    _face_player();
    // The beams follow one another while she stays in its sight.
    if (kit::colliding(_sight.of(*this))) change_state("laser", true);
}

void OctoLaser::_snd_laserstart() { kit::play_sound("lasershort2"); }

void OctoLaser::_snd_laserstarted() { kit::play_sound("laserbeam"); }

void OctoLaser::_on_HurtboxEnemy_defeated() { kit::stop_sound("lasershort2"); }

ENG_REGISTER_SCRIPT(OctoLaser, "src/game_objects/enemies/octo_laser");

} // namespace qv
