#include "src/game_objects/enemies/ogre_rock.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/part.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/timer_shooter.hpp"

namespace qv {

namespace {

constexpr double NEXT_MIN = 1.0; // s between throw steps, on screen or off
constexpr double NEXT_MAX = 1.5; // s
const eng::Vector2 AIM = eng::Vector2(0, -30); // px from the heroine's feet
// Off screen it keeps its pace and only does not throw.
constexpr kit::TimerShooter SHOOTER{"throw", {"idle"}, 0.0, NEXT_MIN, NEXT_MAX};

} // namespace

void OgreRock::bind_members(eng::ClassBinder<OgreRock>& b) {
    // "throw" is a word of the language: the animation's key calls it by name.
    b.method("throw", &OgreRock::throw_rock);
    b.method("throw_step", &OgreRock::throw_step);
    b.method("_on_TimerThrow_timeout", &OgreRock::_on_TimerThrow_timeout);
    b.method("_on_AnimationPlayer_animation_finished", &OgreRock::_on_AnimationPlayer_animation_finished);
}

void OgreRock::_ready() {
    if (EnemyBase* b = base()) b->change_state("idle", true);
}

void OgreRock::throw_step() { SHOOTER.run_out(base(), _timer.of(*this), kit::on_screen(_notifier.of(*this))); }

void OgreRock::throw_rock() {
    kit::play_sound("woosh_throw");
    EnemyBase* b = base();
    kit::spawn_into_room(b, _rock, kit::Spawn{"src/game_objects/enemies_weapons/rock_ogre"}, _marker.of(*this), true,
                         [&](eng::Node& rock) {
                             if (b) rock.set("target_position", b->get_player_position(AIM));
                         });
}

// "recover" leads back to rest here rather than by a key of its own, so that its end is seen.
void OgreRock::_on_AnimationPlayer_animation_finished(const eng::StringName& anim_name) {
    if (anim_name != eng::StringName("recover")) return;
    if (EnemyBase* b = base()) b->change_state("idle");
    throw_step();
}

ENG_REGISTER_SCRIPT(OgreRock, "src/game_objects/enemies/ogre_rock");

} // namespace qv
