/*
 * Starts a shot at a slightly random height, pushes it along dir and leaves its end to two events:
 * contact with something solid, or the notifier's screen_exited. _ready reads dir once, so it must
 * be set before the node enters the tree.
 */
#include "src/game_objects/weapons/atreu_bullet_cinematic.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double HEIGHT_SPREAD = 20.0; // px up or down
constexpr double SPEED = 400.0;        // impulse ahead
} // namespace

void AtreuBulletCinematic::bind_members(eng::ClassBinder<AtreuBulletCinematic>& b) {
    b.property("dir", &AtreuBulletCinematic::dir);
    b.method("_on_AreaDetectSolid_body_entered", &AtreuBulletCinematic::_on_AreaDetectSolid_body_entered);
}

void AtreuBulletCinematic::_ready() {
    PlayerAttack::sfx({"atreu_shoot"});
    // One draw from the global random source, whose state RunDigest hashes: adding or dropping a
    // draw here changes the digest of a run. A draw of -12.5 starts the bullet 12.5 px higher.
    set_position(get_position() + eng::Vector2(0, eng::global_random().randf_range(-HEIGHT_SPREAD, HEIGHT_SPREAD)));
    if (auto* sprite = get_node_as<eng::Node2D>("VoduvezSubweapons")) {
        PlayerAttack::face(sprite, dir);
        eng::Color c = sprite->get_modulate();
        sprite->set_modulate({c.r, c.g, c.b, 0.0});
    }
    apply_central_impulse({SPEED * double(dir), 0});
    PlayerAttack::free_on(this, get_node_or_null("VisibilityNotifier2D"), "screen_exited");
}

void AtreuBulletCinematic::_on_AreaDetectSolid_body_entered(eng::Node*) {
    VarsGlobal* vars = VarsGlobal::singleton();
    // Without a room the lines are skipped, but the bullet still goes.
    if (auto* room = vars ? dynamic_cast<GScenario*>(vars->GameScenario.get()) : nullptr)
        room->show_hit_lines("hit_low", dir, get_global_position());
    queue_free();
}

ENG_REGISTER_SCRIPT(AtreuBulletCinematic, "src/game_objects/weapons/atreu_bullet_cinematic");

} // namespace qv
