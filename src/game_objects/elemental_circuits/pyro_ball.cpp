/*
 * Carries a fireball as a rigid body on one horizontal push given in _ready, so dir and merio have
 * to be set before it enters the scene. Contacts reported by the hitbox end the plain ball through
 * a single explosion, after which it is freed. With merio set they are ignored, and the ball lasts
 * until its notifier reports it off the screen.
 */
#include "src/game_objects/elemental_circuits/pyro_ball.hpp"

#include "engine/physics/collision_shape2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double SPEED = 200.0;       // px/s
constexpr double MERIO_SPEED = 250.0; // px/s
constexpr int64_t MERIO_EXTRA_DAMAGE = 10;
constexpr double MERIO_SCALE = 1.5;
} // namespace

void PyroBall::bind_members(eng::ClassBinder<PyroBall>& b) {
    b.property("dir", &PyroBall::dir);
    b.property("merio", &PyroBall::merio);
    b.method("_on_HitboxPlayer_area_entered", &PyroBall::_on_HitboxPlayer_area_entered);
}

void PyroBall::_ready() {
    HitboxPlayer* hitbox = PlayerAttack::hitbox(this, "HitboxPlayer");
    double speed = SPEED;
    if (merio) {
        for (const char* light : {"Light2", "Light3"})
            if (auto* l = get_node_as<eng::CanvasItem>(light)) l->show();
        if (hitbox) hitbox->extra_damage = MERIO_EXTRA_DAMAGE;
        speed = MERIO_SPEED;
        PlayerAttack::sfx({"fireball_large"});
        set_scale({MERIO_SCALE, MERIO_SCALE});
    }
    if (eng::AnimationPlayer* anim = PlayerAttack::anim(this)) anim->play("idle");
    PlayerAttack::face(get_node_as<eng::Node2D>("Sprite"), dir);
    // Speed times dir: with merio and dir -1 the push is -250 along x, which is that many px/s for
    // a body of mass 1.
    apply_central_impulse({speed * double(dir), 0});
    PlayerAttack::free_on(this, get_node_or_null("VisibilityNotifier2D"), "screen_exited");
}

void PyroBall::_on_HitboxPlayer_area_entered(eng::Node*) {
    // Several areas can be entered before the deferred switches below take effect; _exploded lets
    // only the first of them start the explosion.
    if (merio || _exploded) return;
    _exploded = true;
    set_linear_velocity({});
    if (eng::Node* hitbox = get_node_or_null("HitboxPlayer")) {
        hitbox->set_deferred("monitoring", false);
        hitbox->set_deferred("monitorable", false);
    }
    if (eng::Node* solid = get_node_or_null("CollisionShape2D")) solid->set_deferred("disabled", true);
    PlayerAttack::play_then_free(this, PlayerAttack::anim(this), "explosion");
}

ENG_REGISTER_SCRIPT(PyroBall, "src/game_objects/elemental_circuits/pyro_ball");

} // namespace qv
