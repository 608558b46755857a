/*
 * Shifts its Sword child sideways at random, sounds two effects and hands itself to
 * play_then_free, so its life is tied to the "show" animation.
 */
#include "src/game_objects/elemental_circuits/_aetheris_gladio.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double SWORD_MIN_X = -20.0; // px
constexpr double SWORD_MAX_X = 10.0;
} // namespace

void AetherisGladio::bind_members(eng::ClassBinder<AetherisGladio>&) {}

void AetherisGladio::_ready() {
    // Only x is drawn; y stays as the scene set it. The child moves, not this node.
    if (auto* sword = get_node_as<eng::Node2D>("Sword"))
        sword->set_position({eng::global_random().randf_range(SWORD_MIN_X, SWORD_MAX_X), sword->get_position().y});
    PlayerAttack::sfx({"whip_wosh_large", "crystal_soul_get2"});
    PlayerAttack::play_then_free(this, PlayerAttack::anim(this), "show");
}

ENG_REGISTER_SCRIPT(AetherisGladio, "src/game_objects/elemental_circuits/_aetheris_gladio");

} // namespace qv
