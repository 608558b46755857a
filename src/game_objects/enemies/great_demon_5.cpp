/*
 * Chooses between two attacks at random, turns the whole body over for walking the ceiling, and
 * adds a wave of sand at higher difficulty. The flip happens once in _ready; after that the attack
 * animations call _spawn_bloodwave, which decides for itself whether a wave is due.
 */
#include "src/game_objects/enemies/great_demon_5.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 80;         // px/s
constexpr int64_t SAND_FROM = 2;      // difficulty_base
constexpr double WAVE_AHEAD = 30.0;   // px
const eng::Color SAND_GHOST{1, 1, 0, 1};

} // namespace

GreatDemon5::GreatDemon5() : GreatDemon(Member{SPEED, true, {"attack", "attack2"}}) {}

void GreatDemon5::bind_members(eng::ClassBinder<GreatDemon5>& b) {
    b.property("inverted_gravity", &GreatDemon5::inverted_gravity);
    b.method("_choose_rnd_attack", &GreatDemon5::_choose_rnd_attack);
    b.method("_spawn_bloodwave", &GreatDemon5::_spawn_bloodwave);
}

void GreatDemon5::_ready() {
    // Done before GreatDemon::_ready, so the base starts with the body already flipped. All three
    // changes belong together: the scale turns the picture, an up of (0, 1) makes the ceiling
    // count as floor, and a gravity of, say, 350 becomes -350 and pulls towards it.
    if (inverted_gravity) {
        set_scale({get_scale().x, -get_scale().y});
        set_up({0, 1});
        gravity = -gravity;
    }
    GreatDemon::_ready();
}

void GreatDemon5::_start_attack() { _choose_rnd_attack(); }

void GreatDemon5::_choose_rnd_attack() {
    // Stopped before the state changes, so that a patrol run already under way does not time out
    // during the attack.
    if (eng::Timer* t = patrol_timer()) t->stop();
    change_state(eng::global_random().bounded(2) == 0 ? "attack" : "attack2");
}

void GreatDemon5::_spawn_bloodwave() {
    if (kit::difficulty() < SAND_FROM) return;
    const eng::Sprite* s = sprite();
    const eng::Vector2 at = s ? s->get_global_position() : get_global_position();
    // At x = 100 and facing -1 the wave is aimed at x = 70, level with its origin.
    send_bloodwave(at, at + eng::Vector2(WAVE_AHEAD * double(facing()), 0), [](eng::Node& n) {
        if (auto* look = n.get_node_as<eng::Sprite>("Sprite")) look->set_texture_path(SAND_WAVE);
        if (auto* trail = n.get_node_as<GhostTrail>("GhostTrail")) trail->modulate_ghost = SAND_GHOST;
    });
}

ENG_REGISTER_SCRIPT(GreatDemon5, "src/game_objects/enemies/great_demon_5");

} // namespace qv
