/*
 * Moves two child spheres apart along local y, while "spin", started through play_then_free, sets
 * how long the spell lasts and a second player animates the spheres.
 */
#include "src/game_objects/elemental_circuits/electro_sphaera.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double START_SPEED = 10.0; // px/s
constexpr double SPEED_GAIN = 0.5;   // px/s more every frame
} // namespace

void ElectroSphaera::bind_members(eng::ClassBinder<ElectroSphaera>&) {}

void ElectroSphaera::_ready() {
    _speed = START_SPEED;
    PlayerAttack::play_then_free(this, PlayerAttack::anim(this), "spin");
    if (eng::AnimationPlayer* spheres = PlayerAttack::anim(this, "AnimSphaera")) spheres->play("sphaera");
}

void ElectroSphaera::_process(double delta) {
    if (auto* down = get_node_as<eng::Node2D>("Spin/Sphaera1")) down->set_position(down->get_position() + eng::Vector2(0, _speed * delta));
    if (auto* up = get_node_as<eng::Node2D>("Spin/Sphaera2")) up->set_position(up->get_position() - eng::Vector2(0, _speed * delta));
    // Raised after both moves, so the two share one speed within a frame. After 60 frames it is 10
    // + 60 * 0.5 = 40 px/s each.
    _speed += SPEED_GAIN;
}

ENG_REGISTER_SCRIPT(ElectroSphaera, "src/game_objects/elemental_circuits/electro_sphaera");

} // namespace qv
