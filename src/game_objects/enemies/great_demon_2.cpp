/*
 * Adds a flask throw to a slow demon and draws lots between throw and lunge on sight, or between
 * throw and standing when a walk ends. A throw needs the demon on screen and the cool-down over.
 */
#include "src/game_objects/enemies/great_demon_2.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 30;           // px/s
constexpr uint32_t THROW_ON_PATROL = 2; // one stop in two becomes a throw
constexpr uint32_t THROW_ON_SIGHT = 3;  // one sighting in three

// bounded(n) gives 0 to n - 1, so n = 3 comes true once in three draws on average.
bool one_in(uint32_t n) { return eng::global_random().bounded(n) == 0; }

} // namespace

GreatDemon2::GreatDemon2() : GreatDemon(Member{SPEED, true, {"attack", "throw"}}) {}

void GreatDemon2::bind_members(eng::ClassBinder<GreatDemon2>& b) { b.method("spawn_obj", &GreatDemon2::spawn_obj); }

bool GreatDemon2::_may_throw() const {
    const eng::Timer* t = _cool_down.of(*this);
    return kit::on_screen(_notifier.of(*this)) && (!t || t->is_stopped());
}

void GreatDemon2::_start_attack() { change_state(_may_throw() && one_in(THROW_ON_SIGHT) ? "throw" : "attack"); }

void GreatDemon2::_sighted() {
    turn("to_player");
    _start_attack();
}

void GreatDemon2::_stop_walking() { change_state(_may_throw() && one_in(THROW_ON_PATROL) ? "throw" : "idle"); }

void GreatDemon2::_entered(const std::string& state) {
    // Started here so that throws from a sighting and from the patrol share one cool-down.
    if (state == "throw")
        if (eng::Timer* t = _cool_down.of(*this)) t->start();
}

void GreatDemon2::spawn_obj() {
    // Without the marker the flask leaves from the demon's own origin.
    const eng::Node2D* at = _release.of(*this);
    throw_flask(at ? at->get_global_position() : get_global_position(), one_in(2) ? 1 : -1);
}

ENG_REGISTER_SCRIPT(GreatDemon2, "src/game_objects/enemies/great_demon_2");

} // namespace qv
