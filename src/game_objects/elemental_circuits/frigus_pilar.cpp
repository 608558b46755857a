/*
 * Raises pillars as its own children, one in _ready and the rest on TimerSpawn. The last one stops
 * that timer and starts TimerFree, which plays "absorbed" on the glyph; the glyph's
 * absorbed_anim_end then frees the spell with its pillars. Derived classes shape the fan by
 * setting the protected fields in their constructor, before _ready reads them.
 */
#include "src/game_objects/elemental_circuits/frigus_pilar.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/elemental_circuit.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr int64_t MAX_PILLARS = 2;
constexpr double PILLAR_TURN = 25.0;   // degrees between pillars
constexpr double GLYPH_SPEED = 2.0;    // while it raises them
constexpr double GLYPH_END_SPEED = 0.5;
} // namespace

FrigusPilar::FrigusPilar() : _max_pillars(MAX_PILLARS), _first_period(0.0) {}

void FrigusPilar::bind_members(eng::ClassBinder<FrigusPilar>& b) {
    b.property("dir", &FrigusPilar::dir);
    b.property("pillar_scene", &FrigusPilar::pillar_scene);
    b.method("_on_TimerSpawn_timeout", &FrigusPilar::_on_TimerSpawn_timeout);
    b.method("_on_TimerFree_timeout", &FrigusPilar::_on_TimerFree_timeout);
}

ElementalCircuit* FrigusPilar::_glyph() const { return get_node_as<ElementalCircuit>("ElementalCircuit"); }

void FrigusPilar::_ready() {
    PlayerAttack::face(this, dir);
    if (ElementalCircuit* glyph = _glyph()) {
        glyph->set_speed_anim(GLYPH_SPEED);
        PlayerAttack::free_on(this, glyph, "absorbed_anim_end");
    }
    _raise();
    // The first pillar is already up, so a fan of one needs no timer. The -1 leaves the timer its
    // own period.
    if (_raised < _max_pillars)
        if (auto* spawn = get_node_as<eng::Timer>("TimerSpawn")) spawn->start(_first_period > 0 ? _first_period : -1.0);
}

void FrigusPilar::_on_TimerSpawn_timeout() { _raise(); }

void FrigusPilar::_raise() {
    // A late tick must neither add a pillar nor start TimerFree again.
    if (_raised >= _max_pillars) return;
    if (!pillar_scene) {
        eng::log_error(eng::cat(get_name(), ": no pillar scene"));
        return;
    }
    auto* pillar = dynamic_cast<eng::Node2D*>(pillar_scene->instance());
    if (!pillar) return;
    // Uses the count before it grows, so the two pillars stand at 0 and 25 degrees.
    pillar->set_rotation_degrees(PILLAR_TURN * double(_raised));
    add_child(pillar);
    if (++_raised < _max_pillars) return;
    if (auto* spawn = get_node_as<eng::Timer>("TimerSpawn")) spawn->stop();
    if (auto* end = get_node_as<eng::Timer>("TimerFree")) end->start();
}

void FrigusPilar::_on_TimerFree_timeout() {
    ElementalCircuit* glyph = _glyph();
    eng::AnimationPlayer* anim = glyph ? glyph->get_anim_player() : nullptr;
    // Without this animation the glyph's end signal would not come, so the spell frees itself
    // directly.
    if (!anim || !anim->has_animation("absorbed")) {
        queue_free();
        return;
    }
    glyph->set_speed_anim(GLYPH_END_SPEED);
    anim->play("absorbed");
}

ENG_REGISTER_SCRIPT(FrigusPilar, "src/game_objects/elemental_circuits/frigus_pilar");

} // namespace qv
