#pragma once

#include "src/game_objects/enemies/kit/thrower.hpp"

namespace qv {

// A goblin that hurls spears straight ahead, grunting at every throw; it notices the heroine's
// comings and goings only while it is not busy throwing.
class GoblinSpear : public Thrower {
    ENG_CLASS(GoblinSpear, Thrower)
public:
    GoblinSpear();
    static void bind_members(eng::ClassBinder<GoblinSpear>& b);

    // The "throw" animation's release and end.
    void spawn_spear() { release(); }
    void _on_SpearThrowed() { end_of_throw(); }
};

} // namespace qv
