/*
 * Places, scales and arms a water jet in _ready, then has play_then_free run show and end it. lvl
 * and dir are read just once, so they must be set, dir as 1 or -1, before the node is added.
 */
#include "src/game_objects/weapons/alloy_h.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double BACK = 60.0;       // px toward the heroine from the tip
constexpr double HEIGHT_SCALE = 0.3;
constexpr double WIDTH[] = {0.5, 0.7}; // levels 1 and 2; level 3 keeps the scene's
constexpr int64_t EXTRA[] = {0, 5, 10};
} // namespace

void AlloyH::bind_members(eng::ClassBinder<AlloyH>& b) {
    b.property("lvl", &AlloyH::lvl);
    b.property("dir", &AlloyH::dir);
}

void AlloyH::_ready() {
    const int64_t level = std::clamp<int64_t>(lvl, 1, 3);
    // With x at 200, dir 1 moves it to 140 and dir -1 to 260.
    set_position(get_position() - eng::Vector2(BACK * double(dir), 0));
    // WIDTH has two entries, so level 3 must not index it.
    const double width = level < 3 ? WIDTH[level - 1] : get_scale().x;
    set_scale({width, HEIGHT_SCALE});
    PlayerAttack::sfx({"shoot_projectile_arrow", "floor_slide2"});
    // dir replaces the pillar's own y scale, so -1 mirrors it on that axis.
    if (auto* pillar = get_node_as<eng::Node2D>("WaterPilar")) pillar->set_scale({pillar->get_scale().x, double(dir)});
    if (HitboxPlayer* hitbox = PlayerAttack::hitbox(this, "WaterPilar/HitboxPlayer")) {
        hitbox->extra_damage = EXTRA[level - 1];
        if (level >= 2) hitbox->apply_alloy_damage = true;
    }
    if (level == 3) PlayerAttack::sfx({"ec_ice_start3"});
    PlayerAttack::play_then_free(this, PlayerAttack::anim(this), "show");
}

ENG_REGISTER_SCRIPT(AlloyH, "src/game_objects/weapons/alloy_h");

} // namespace qv
