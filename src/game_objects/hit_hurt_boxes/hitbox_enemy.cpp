/*
 * Holds the settings of an enemy attack and, when hurtbox_node names a hurt box, turns its own
 * area off once that hurt box emits defeated.
 */
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

void HitboxEnemy::bind_members(eng::ClassBinder<HitboxEnemy>& b) {
    b.property("identifier", &HitboxEnemy::identifier);
    b.property("hurtbox_node", &HitboxEnemy::hurtbox_node);
    b.property("is_weapon", &HitboxEnemy::is_weapon);
    b.property("knockback_ultra", &HitboxEnemy::knockback_ultra);
    b.property("poison", &HitboxEnemy::poison);
    b.property("curse", &HitboxEnemy::curse);
    b.property("injury", &HitboxEnemy::injury);
}

void HitboxEnemy::_ready() {
    // An empty path is allowed and isn't logged: such a hitbox has no owner to watch.
    if (hurtbox_node.is_empty()) return;
    eng::Node* hurtbox = get_node_or_null(hurtbox_node);
    if (!hurtbox || !hurtbox->has_signal("defeated")) {
        eng::log_error(eng::cat("HitboxEnemy ", get_path(), ": hurtbox_node ", hurtbox_node, " is no hurt box"));
        return;
    }
    auto handler = eng::callable_mp(this, &HitboxEnemy::_on_hurtbox_defeated);
    // The test keeps the handler from being connected to the same signal twice.
    if (!hurtbox->is_connected("defeated", handler)) hurtbox->connect("defeated", handler);
}

void HitboxEnemy::_on_hurtbox_defeated() { set_deferred("monitorable", false); }

ENG_REGISTER_SCRIPT(HitboxEnemy, "src/game_objects/hit_hurt_boxes/hitbox_enemy");

} // namespace qv
