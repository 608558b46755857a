/*
 * Takes a zombie through its life: it rises, walks at the player, and is freed some time after its
 * death. Physics steps are off until _rise has waited for the "reborn" animation and found a
 * target. From then on _physics_process steers and checks the reach. kill can come at any stage,
 * so both the coroutine and the physics step look at the dead flag.
 */
#include "stages/doomclone/zombie.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene3d/audio_stream_player3d.hpp"
#include "engine/scene3d/collision_shape3d.hpp"
#include "engine/scene3d/ray_cast3d.hpp"
#include "stages/doomclone/player.hpp"

namespace qv {

namespace {
constexpr double REACH = 1.5; // units along the walk that kill the player
} // namespace

void DoomcloneZombie::bind_members(eng::ClassBinder<DoomcloneZombie>& b) {
    b.property("move_speed", &DoomcloneZombie::move_speed);
    b.property("dead", &DoomcloneZombie::dead);
    b.method("kill", &DoomcloneZombie::kill);
    b.method("_on_TimerFree_timeout", &DoomcloneZombie::_on_TimerFree_timeout);
    b.signal("dead");
}

void DoomcloneZombie::_ready() {
    set_physics_process(false);
    if (auto* timer = get_node_as<eng::Timer>("TimerFree"))
        timer->connect("timeout", eng::callable_mp(this, &DoomcloneZombie::_on_TimerFree_timeout));
    _rise();
}

eng::Task DoomcloneZombie::_rise() {
    if (auto* sound = get_node_as<eng::AudioStreamPlayer3D>("Audio3DReborn")) sound->play();
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) {
        anim->play("reborn");
        co_await eng::wait_signal(anim, "animation_finished");
    }
    // A shot can land during the wait; without this check the dead zombie would get up and walk.
    if (dead) co_return;
    _target = dynamic_cast<eng::Node3D*>(get_tree()->get_first_node_in_group(DoomclonePlayer::GROUP));
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("walk");
    add_to_group(GROUP);
    set_physics_process(true);
}

void DoomcloneZombie::_physics_process(double delta) {
    // The reference gives null once the player is gone, and the zombie then stands still.
    eng::Node3D* target = _target.get();
    if (dead || !target) return;
    eng::Vector3 to = target->get_global_translation() - get_global_translation();
    // Height is ignored, so the walk stays level. Straight above or below the target no direction
    // is left to normalise, and the step is skipped.
    to.y = 0;
    if (to == eng::Vector3()) return;
    const eng::Vector3 dir = to.normalized();
    auto* ray = get_node_as<eng::RayCast3D>("RayCast");
    if (ray) ray->set_cast_to(dir * REACH);
    move_and_collide(dir * move_speed * delta);
    if (!ray) return;
    // Cast again after the move, so that the reach is measured from the new position and along the
    // new direction.
    ray->force_raycast_update();
    auto* hit = dynamic_cast<eng::Node*>(ray->get_collider());
    // The name is checked because other zombies also have a "kill" method: without it, one walking
    // in front would be killed by the one behind.
    if (hit && hit->get_name() == eng::StringName("Player") && hit->has_method("kill")) hit->call("kill");
}

void DoomcloneZombie::kill() {
    if (dead) return;
    // Set first, so a second hit returns early and the kill scores only once. It also ends the
    // walk, as physics steps themselves stay on.
    dead = true;
    // Later shots pass through the falling body.
    if (auto* shape = get_node_as<eng::CollisionShape3D>("CollisionShape")) shape->set_disabled(true);
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("die");
    if (auto* sound = get_node_as<eng::AudioStreamPlayer3D>("Audio3DDeath")) sound->play();
    emit_signal("dead");
    if (auto* timer = get_node_as<eng::Timer>("TimerFree")) timer->start();
}

void DoomcloneZombie::_on_TimerFree_timeout() { queue_free(); }

ENG_REGISTER_SCRIPT(DoomcloneZombie, "stages/doomclone/zombie");

} // namespace qv
