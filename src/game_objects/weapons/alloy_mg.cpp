/*
 * Sizes a flash by level and ties its life to the length of show, played slower at higher levels;
 * at level 3 the hitbox gets extra damage as well.
 */
#include "src/game_objects/weapons/alloy_mg.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double SPEED[] = {1.0, 0.6, 0.4}; // of "show", by level
constexpr double SIZE[] = {1.0, 1.5, 2.0};
constexpr int64_t LEVEL3_EXTRA = 8;
} // namespace

void AlloyMg::bind_members(eng::ClassBinder<AlloyMg>& b) { b.property("lvl", &AlloyMg::lvl); }

void AlloyMg::_ready() {
    const int64_t level = std::clamp<int64_t>(lvl, 1, 3);
    PlayerAttack::sfx({"light_flash4"});
    // Level 1 keeps the scene's scale.
    if (level > 1) set_scale({SIZE[level - 1], SIZE[level - 1]});
    if (level == 3)
        if (HitboxPlayer* hitbox = PlayerAttack::hitbox(this, "Circle/HitboxPlayer")) {
            hitbox->extra_damage = LEVEL3_EXTRA;
            hitbox->apply_alloy_damage = true;
        }
    // At 0.4 speed show takes 2.5 times as long, and the node lives that much longer with it.
    PlayerAttack::play_then_free(this, PlayerAttack::anim(this), "show", SPEED[level - 1]);
}

ENG_REGISTER_SCRIPT(AlloyMg, "src/game_objects/weapons/alloy_mg");

} // namespace qv
