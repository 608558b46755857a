#pragma once

#include "src/game_objects/enemies/kit/thrower.hpp"

namespace qv {

// A slow boar that keeps to its platform and hurls axes, always backing off a while after each.
class BoarWarrior : public Thrower {
    ENG_CLASS(BoarWarrior, Thrower)
public:
    BoarWarrior();
    static void bind_members(eng::ClassBinder<BoarWarrior>& b);

    // The "throw" animation's release and end.
    void spawn_spear() { release(); }
    void _on_SpearThrowed() { end_of_throw(); }

protected:
    static kit::ThrowCycle boar_cycle();
    explicit BoarWarrior(const kit::ThrowCycle& cycle);
};

} // namespace qv
