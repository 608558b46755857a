/*
 * Throws one star or three, and gives a single star a bounce at its first contact. _ready reads
 * dir and triple once, so both must be set before the node enters the tree. Contacts from the hit
 * box and the solid detector both lead to _impact, which the _impacted flag lets take effect once;
 * with triple set it does nothing. In either mode the node is freed when the notifier reports it
 * off screen.
 */
#include "src/game_objects/weapons/player_shuriken.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/tween.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr eng::Vector2 THROW{375, 0};        // impulse, x by dir
constexpr eng::Vector2 TRIPLE_THROW{380, 120};
constexpr double SPIN_TIME = 1.0;            // s a turn
constexpr double TRAIL_TIME = 0.5;           // s
constexpr double GHOST_EVERY = 0.05;         // s
constexpr double FADE_TIME = 1.0;            // s, after a bounce
constexpr double BOUNCE_GRAVITY = 9.0;
constexpr int64_t BOUNCE_X_MIN = -400, BOUNCE_X_MAX = -250; // back, by dir
constexpr int64_t BOUNCE_Y_MIN = -125, BOUNCE_Y_MAX = -50;
} // namespace

void PlayerShuriken::bind_members(eng::ClassBinder<PlayerShuriken>& b) {
    b.property("dir", &PlayerShuriken::dir);
    b.property("triple", &PlayerShuriken::triple);
    b.method("_on_HitboxWeapon_area_entered", &PlayerShuriken::_on_HitboxWeapon_area_entered);
    b.method("_on_AreaDetectSolid_body_entered", &PlayerShuriken::_on_AreaDetectSolid_body_entered);
}

void PlayerShuriken::_ready() {
    auto* tween = get_node_as<eng::Tween>("Tween");
    // Queues a full turn for one star and returns that star, or null if it is missing, so the
    // caller can face it. The tween is started further down, after every star is queued, so they
    // turn together.
    auto spin = [&](const char* path) {
        auto* star = get_node_as<eng::Node2D>(path);
        if (star && tween) tween->interpolate_property(star, "rotation_degrees", 0.0, 360.0 * double(dir), SPIN_TIME);
        return star;
    };
    eng::Vector2 push = THROW;
    if (triple) {
        push = TRIPLE_THROW;
        for (const char* trail : {"GhostTrail2", "GhostTrail3"})
            if (auto* t = get_node_as<GhostTrail>(trail)) t->start_trail(TRAIL_TIME, GHOST_EVERY);
        spin("Extras/VoduvezSubweapons");
        spin("Extras/VoduvezSubweapons2");
    } else if (eng::Node* extras = get_node_or_null("Extras")) {
        extras->queue_free();
    }
    if (auto* t = get_node_as<GhostTrail>("GhostTrail")) t->start_trail(TRAIL_TIME, GHOST_EVERY);
    PlayerAttack::face(spin("VoduvezSubweapons"), dir);
    if (tween) {
        tween->set_repeat(true);
        tween->start();
    }
    // x follows dir but y does not: a triple throw to the left is (-380, 120), still slanting
    // down.
    apply_central_impulse({push.x * double(dir), push.y});
    PlayerAttack::free_on(this, get_node_or_null("VisibilityNotifier2D"), "screen_exited");
}

void PlayerShuriken::_on_HitboxWeapon_area_entered(eng::Node*) { _impact(); }

void PlayerShuriken::_on_AreaDetectSolid_body_entered(eng::Node*) {
    // Checked here as well as in _impact, or the sound and lines would come again for a star that
    // has already bounced.
    if (triple || _impacted) return;
    PlayerAttack::sfx({"impact_shuriken"});
    VarsGlobal* vars = VarsGlobal::singleton();
    if (auto* room = vars ? dynamic_cast<GScenario*>(vars->GameScenario.get()) : nullptr)
        room->show_hit_lines("hit_low", dir, get_global_position());
    _impact();
}

void PlayerShuriken::_impact() {
    if (triple || _impacted) return;
    // Set before anything else: the switches below are deferred, so further contacts can still
    // arrive until they take effect.
    _impacted = true;
    if (eng::Node* hitbox = get_node_or_null("HitboxWeapon")) {
        hitbox->set_deferred("monitoring", false);
        hitbox->set_deferred("monitorable", false);
    }
    if (eng::Node* detector = get_node_or_null("AreaDetectSolid")) detector->set_deferred("monitoring", false);
    if (auto* sprite = get_node_as<eng::Node2D>("VoduvezSubweapons"))
        if (auto* fade = get_node_as<eng::Tween>("TweenFade")) {
            // The fade ends at alpha 0 but frees nothing; that stays with screen_exited.
            fade->interpolate_property(sprite, "modulate:a", 1.0, 0.0, FADE_TIME);
            fade->start();
        }
    set_gravity_scale(BOUNCE_GRAVITY);
    eng::Random& rng = eng::global_random();
    // The x range is negative and multiplied by dir, so the push points back: -400 to -250 for dir
    // 1, 250 to 400 for dir -1. It adds to the motion the star still has. Braces fix the order of
    // the draws, x before y; swapping them would change how a seeded run plays out.
    apply_central_impulse({double(rng.randi_range(BOUNCE_X_MIN, BOUNCE_X_MAX) * dir),
                           double(rng.randi_range(BOUNCE_Y_MIN, BOUNCE_Y_MAX))});
}

ENG_REGISTER_SCRIPT(PlayerShuriken, "src/game_objects/weapons/player_shuriken");

} // namespace qv
