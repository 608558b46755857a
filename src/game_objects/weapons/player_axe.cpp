/*
 * Sets up one of two axes in _ready, the plain or the merio one, then throws it with a single
 * impulse and lets gravity bend the path. dir and merio are read there once, so they must be set
 * before the axe enters the tree. A repeating tween spins the axe in use, and the handler for a
 * completed turn repeats the whoosh. The screen notifier's handler decides when the node is freed.
 */
#include "src/game_objects/weapons/player_axe.hpp"

#include "engine/scene/script_registry.hpp"
#include "engine/scene/tween.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double GRAVITY_SCALE = 7.5;
constexpr eng::Vector2 THROW{100, -350}; // impulse, x by dir
constexpr double SPIN_TIME = 0.5;        // s a turn
constexpr double TRAIL_TIME = 1.5;       // s
constexpr double GHOST_EVERY = 0.09;     // s
constexpr int64_t MERIO_EXTRA_DAMAGE = 10;
constexpr double MERIO_CONTINUOUS = 1.0; // s
constexpr double CONTINUOUS = 0.5;       // s
} // namespace

void PlayerAxe::bind_members(eng::ClassBinder<PlayerAxe>& b) {
    b.property("dir", &PlayerAxe::dir);
    b.property("merio", &PlayerAxe::merio);
    b.method("_on_VisibilityNotifier2D_screen_exited", &PlayerAxe::_on_VisibilityNotifier2D_screen_exited);
    b.method("_on_Tween_tween_completed", &PlayerAxe::_on_Tween_tween_completed);
}

void PlayerAxe::_ready() {
    HitboxPlayer* hitbox = PlayerAttack::hitbox(this, "HitboxWeapon");
    auto* sprite = get_node_as<eng::Node2D>("VoduvezSubweapons");
    auto* merio_axe = get_node_as<eng::Node2D>("MerioAxe");
    const char* trail = "GhostTrail";
    if (merio) {
        if (sprite) sprite->hide();
        if (merio_axe) merio_axe->show();
        // From here on sprite is the axe in use, so the facing and spin below apply to it. It may
        // be null: face ignores that, and the tween is not started.
        sprite = merio_axe;
        // Deferred, since a collision shape should not be switched while physics is still handling
        // contacts.
        if (eng::Node* wide = get_node_or_null("HitboxWeapon/CollisionShape2D2")) wide->set_deferred("disabled", false);
        if (hitbox) {
            hitbox->extra_damage = MERIO_EXTRA_DAMAGE;
            hitbox->continuous_damage = MERIO_CONTINUOUS;
        }
        trail = "GhostTrail2";
    } else {
        if (hitbox) hitbox->continuous_damage = CONTINUOUS;
        if (merio_axe) merio_axe->hide();
    }
    PlayerAttack::sfx({"woosh_whip_m"});
    if (auto* t = get_node_as<GhostTrail>(trail)) t->start_trail(TRAIL_TIME, GHOST_EVERY);
    PlayerAttack::face(sprite, dir);
    if (auto* tween = get_node_as<eng::Tween>("Tween"); tween && sprite) {
        tween->set_repeat(true);
        tween->interpolate_property(sprite, "rotation_degrees", 0.0, 360.0 * double(dir), SPIN_TIME);
        tween->start();
    }
    set_gravity_scale(GRAVITY_SCALE);
    // y grows downward, so with dir -1 the impulse (-100, -350) throws up and to the left.
    apply_central_impulse({THROW.x * double(dir), THROW.y});
}

void PlayerAxe::_on_Tween_tween_completed(eng::Object*, const eng::Value&) { PlayerAttack::sfx({"woosh_whip_m"}); }

void PlayerAxe::_on_VisibilityNotifier2D_screen_exited() {
    // A positive y speed means falling. An axe that leaves by the top is still rising and may come
    // back into view, so it is kept.
    if (get_linear_velocity().y > 0) queue_free();
}

ENG_REGISTER_SCRIPT(PlayerAxe, "src/game_objects/weapons/player_axe");

} // namespace qv
