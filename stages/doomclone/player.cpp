/*
 * Reads the input on each physics step, turning and shooting first and moving last, so a step
 * already follows the new heading. kill and revive are opposites: they switch is_dead, the physics
 * step, the animations and the CanvasLayer, and each returns early if the player is already in the
 * state it leads to. kill also emits "dead", which lets the owner of the round end it.
 */
#include "stages/doomclone/player.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene3d/ray_cast3d.hpp"

namespace qv {

void DoomclonePlayer::bind_members(eng::ClassBinder<DoomclonePlayer>& b) {
    b.property("move_speed", &DoomclonePlayer::move_speed);
    b.property("spin_sens", &DoomclonePlayer::spin_sens);
    b.property("can_move", &DoomclonePlayer::can_move);
    b.property("is_dead", &DoomclonePlayer::is_dead);
    b.method("revive", &DoomclonePlayer::revive);
    b.method("kill", &DoomclonePlayer::kill);
    b.signal("dead");
}

void DoomclonePlayer::_ready() { add_to_group(GROUP); }

void DoomclonePlayer::_physics_process(double delta) {
    if (is_dead) return;
    const eng::Input& input = eng::Input::get();
    // The direction is in the player's own axes, with -z ahead. Opposite keys cancel out, and
    // turning leaves it at zero, so the weapon stays in "RESET" while the player only turns.
    eng::Vector3 dir;
    if (can_move) {
        if (input.is_action_pressed("ui_up")) dir.z -= 1;
        if (input.is_action_pressed("ui_down")) dir.z += 1;
        const bool strafe = input.is_action_pressed("backdash");
        if (input.is_action_pressed("ui_left")) {
            if (strafe) dir.x -= 1;
            else rotate_y_degrees(spin_sens);
        }
        if (input.is_action_pressed("ui_right")) {
            if (strafe) dir.x += 1;
            else rotate_y_degrees(-spin_sens);
        }
        if (input.is_action_just_pressed("attack")) _shoot();
    }
    if (auto* weapon = get_node_as<eng::AnimationPlayer>("CanvasLayer/AnimationPlayer"))
        weapon->play(dir == eng::Vector3() ? "RESET" : "move");
    if (dir == eng::Vector3()) return;
    // Normalising keeps diagonals from being faster: ahead and aside together give a length of
    // about 1.41, cut back to 1, so the speed stays at move_speed.
    move_and_collide(turned_by_heading(dir.normalized()) * move_speed * delta);
}

// The gun waits for its animation: a shot while "shoot" plays is lost.
void DoomclonePlayer::_shoot() {
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    if (anim && anim->is_playing() && anim->get_current_animation() != eng::StringName("idle")) return;
    if (anim) anim->play("shoot");
    if (auto* sound = get_node_as<eng::AudioStreamPlayer>("AudioShootPistol")) sound->play();
    auto* ray = get_node_as<eng::RayCast3D>("RayCast");
    if (!ray) return;
    // The player may have turned in this very step; without the update the ray would still report
    // what it met before.
    ray->force_raycast_update();
    // The target is found by method name, so whatever can be shot has to bind "kill" in its
    // bind_members, as the zombie does.
    if (eng::Object* hit = ray->get_collider(); hit && hit->has_method("kill")) hit->call("kill");
}

void DoomclonePlayer::revive() {
    if (!is_dead) return;
    is_dead = false;
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("idle");
    if (auto* weapon = get_node_as<eng::AnimationPlayer>("CanvasLayer/AnimationPlayer")) weapon->play("RESET");
    if (auto* layer = get_node_as<eng::CanvasLayer>("CanvasLayer")) layer->show();
    set_physics_process(true);
}

void DoomclonePlayer::kill() {
    if (is_dead) return;
    // Stopped and marked dead before the signal goes out, so its handlers see the final state, and
    // a second zombie touching the player cannot emit "dead" again.
    set_physics_process(false);
    is_dead = true;
    if (auto* sound = get_node_as<eng::AudioStreamPlayer>("AudioDeath")) sound->play();
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("dead");
    if (auto* layer = get_node_as<eng::CanvasLayer>("CanvasLayer")) layer->hide();
    emit_signal("dead");
}

ENG_REGISTER_SCRIPT(DoomclonePlayer, "stages/doomclone/player");

} // namespace qv
