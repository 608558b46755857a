/*
 * Connects a walking demon to its animation, which calls spawn_obj to throw the flasks, and tilts
 * the sprite with the floor through the _after_slide hook.
 */
#include "src/game_objects/enemies/great_demon_3.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 65; // px/s

} // namespace

GreatDemon3::GreatDemon3() : GreatDemon(Member{SPEED, false, {"attack"}, true}) {}

void GreatDemon3::bind_members(eng::ClassBinder<GreatDemon3>& b) { b.method("spawn_obj", &GreatDemon3::spawn_obj); }

void GreatDemon3::_after_slide() { kit::lean_with_floor(*this, sprite()); }

// Forward, back, forward, back.
void GreatDemon3::spawn_obj() {
    // The origin is read once, so all four flasks leave from one point; without a sprite it is the
    // body's own position.
    const eng::Sprite* s = sprite();
    const eng::Vector2 at = s ? s->get_global_position() : get_global_position();
    for (int i = 0; i < 4; ++i) throw_flask(at, i % 2 == 0 ? facing() : -facing());
}

ENG_REGISTER_SCRIPT(GreatDemon3, "src/game_objects/enemies/great_demon_3");

} // namespace qv
