/*
 * Sets up the sparks by level, with sound, looping animation and hitbox values, and lets a timer
 * end them. lvl has to be set before the node enters the tree, since only _ready reads it.
 */
#include "src/game_objects/weapons/alloy_ag.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double LIFE[] = {0.3, 1.5, 3.0}; // s, by level
// Outlasts the longest LIFE, 3 s, so the timer ends the sparks first.
constexpr double REPEATING = 99.0;         // s of continuous damage: as long as it stays
constexpr int64_t LEVEL3_EXTRA = -10;
} // namespace

void AlloyAg::bind_members(eng::ClassBinder<AlloyAg>& b) { b.property("lvl", &AlloyAg::lvl); }

void AlloyAg::_ready() {
    // Keeps LIFE[level - 1] in range: a lvl of 0 counts as 1, 7 as 3.
    const int64_t level = std::clamp<int64_t>(lvl, 1, 3);
    PlayerAttack::sfx({"electric_zap3"});
    if (eng::AnimationPlayer* anim = PlayerAttack::anim(this)) anim->play("loop");
    HitboxPlayer* hitbox = PlayerAttack::hitbox(this, "HitboxPlayer");
    if (hitbox && level >= 2) hitbox->continuous_damage = REPEATING;
    if (hitbox && level == 3) hitbox->extra_damage = LEVEL3_EXTRA;
    auto* end = get_node_as<eng::Timer>("TimerAutoQueue");
    PlayerAttack::free_on(this, end, "timeout");
    if (end) end->start(LIFE[level - 1]);
}

ENG_REGISTER_SCRIPT(AlloyAg, "src/game_objects/weapons/alloy_ag");

} // namespace qv
