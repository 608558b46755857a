#pragma once

#include "src/game_objects/enemies/kit/thrower.hpp"

namespace qv {

// Walks toward the heroine once she is in view and throws bones at her from a distance, hopping
// between throws or backing off a little.
class Skeleton : public Thrower {
    ENG_CLASS(Skeleton, Thrower)
public:
    Skeleton();
    static void bind_members(eng::ClassBinder<Skeleton>& b);

    // The "throw" animation's release and end.
    void spawn_bone() { release(); }
    void _on_BoneThrowed() { end_of_throw(); }

protected:
    Skeleton(int64_t gravity_px_s2, int64_t speed_px_s, const kit::ThrowCycle& cycle);
};

} // namespace qv
