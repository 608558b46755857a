#pragma once

#include <cstdint>

#include "engine/physics/kinematic_body2d.hpp"

namespace qv {

// The phosphorus tip: a fireball that flies straight ahead and burns out, faster and farther by
// level; at level 3 it burns until it leaves the screen.
class AlloyP : public eng::KinematicBody2D {
    ENG_CLASS(AlloyP, eng::KinematicBody2D)
public:
    int64_t lvl = 1;
    int64_t dir = 1;

    static void bind_members(eng::ClassBinder<AlloyP>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // Burns out, once.
    void destroy();
    bool is_burnt_out() const { return _burnt_out; }

private:
    double _speed = 0.0; // px/s
    bool _burnt_out = false;
};

} // namespace qv
