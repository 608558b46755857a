#pragma once

#include <cstdint>

#include "engine/physics/rigid_body2d.hpp"

namespace qv {

// The iron axe: thrown in a high arc ahead, spinning, cutting whatever it passes through. It
// goes once it falls out of the screen; flying up out of it is not the end of it.
class PlayerAxe : public eng::RigidBody2D {
    ENG_CLASS(PlayerAxe, eng::RigidBody2D)
public:
    int64_t dir = 1;
    bool merio = false;

    static void bind_members(eng::ClassBinder<PlayerAxe>& b);
    void _ready() override;

    void _on_VisibilityNotifier2D_screen_exited();
    void _on_Tween_tween_completed(eng::Object* object, const eng::Value& key);
};

} // namespace qv
