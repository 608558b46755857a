#pragma once

#include <cstdint>

#include "engine/physics/rigid_body2d.hpp"

namespace qv {

// The nitrogen tip: a chunk of ice thrown up and ahead that falls, turning. At level 1 it
// shatters on the first thing it touches; higher, it bounces about for a while first.
class AlloyN : public eng::RigidBody2D {
    ENG_CLASS(AlloyN, eng::RigidBody2D)
public:
    int64_t lvl = 1;
    int64_t dir = 1;

    static void bind_members(eng::ClassBinder<AlloyN>& b);
    void _ready() override;

    // Shatters it, once.
    void destroy();
    bool is_shattered() const { return _shattered; }
    void _on_AlloyN_body_entered(eng::Node* body);
    void _on_TimerAutoDestroy_timeout() { destroy(); }

private:
    void _stop_turning();
    bool _shattered = false;
};

} // namespace qv
