/*
 * Sends a tilted pair of wind slashes along a straight diagonal until show ends and play_then_free
 * removes them. _ready sets the looks and the lifetime, _physics_process the motion, which dir
 * alone steers.
 */
#include "src/game_objects/weapons/alloy_o.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
// Level 3 lasts five times as long as level 1: 1.5 / 0.3.
constexpr double SPEED[] = {1.5, 0.7, 0.3}; // of "show", by level: slower lives longer
constexpr double TILT = 50.0;               // degrees, its way
constexpr double VELOCITY = 80.0;           // px/s forward and as much up
constexpr double GHOST_EVERY = 0.1;         // s
} // namespace

void AlloyO::bind_members(eng::ClassBinder<AlloyO>& b) {
    b.property("lvl", &AlloyO::lvl);
    b.property("dir", &AlloyO::dir);
}

void AlloyO::_ready() {
    const int64_t level = std::clamp<int64_t>(lvl, 1, 3);
    set_rotation_degrees(TILT * double(dir));
    PlayerAttack::face(get_node_as<eng::Node2D>("WindSlash"), dir);
    PlayerAttack::face(get_node_as<eng::Node2D>("WindSlash2"), -dir);
    for (const char* trail : {"GhostTrail", "GhostTrail2"})
        if (auto* t = get_node_as<GhostTrail>(trail)) t->start_trail(0.0, GHOST_EVERY);
    PlayerAttack::sfx({"whip_wosh_large"});
    PlayerAttack::play_then_free(this, PlayerAttack::anim(this), "show", SPEED[level - 1]);
}

// move_and_slide takes px/s, so no delta is applied. dir 1 gives (80, -80), about 113 px/s along
// the diagonal; the tilt does not bend the path.
void AlloyO::_physics_process(double) { move_and_slide({VELOCITY * double(dir), -VELOCITY}); }

ENG_REGISTER_SCRIPT(AlloyO, "src/game_objects/weapons/alloy_o");

} // namespace qv
