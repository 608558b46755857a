#pragma once

#include "src/game_objects/enemies/great_demon.hpp"

namespace qv {

// A demon with two lunging attacks that may walk the ceiling upside down; on the hardest level
// each attack also sends a wave of sand ahead of it.
class GreatDemon5 : public GreatDemon {
    ENG_CLASS(GreatDemon5, GreatDemon)
public:
    static constexpr const char* SAND_WAVE = "assets/sprites/weapons_enemies/sand_wave";

    // --- exports
    bool inverted_gravity = false;

    GreatDemon5();
    static void bind_members(eng::ClassBinder<GreatDemon5>& b);
    void _ready() override;

    // Either attack, with equal chances.
    void _choose_rnd_attack();
    // Called by the attack animations.
    void _spawn_bloodwave();

protected:
    void _start_attack() override;
};

} // namespace qv
