#pragma once

#include <cstdint>

#include "engine/physics/kinematic_body2d.hpp"
#include "engine/scene/await.hpp"

namespace qv {

// The xenon tip: a toxic cloud that drifts ahead; from level 2 on what it takes from an enemy
// heals the heroine, a quarter of it at level 2 and half at level 3.
class AlloyXe : public eng::KinematicBody2D {
    ENG_CLASS(AlloyXe, eng::KinematicBody2D)
public:
    int64_t lvl = 1;
    int64_t dir = 1;

    static void bind_members(eng::ClassBinder<AlloyXe>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void _on_HitboxCloud_area_entered(eng::Node* area);
    void _on_damage_received(int64_t damage_qty, eng::Node* area);
    void _on_TimerAutoQueue_timeout();

private:
    void _listen(eng::Node* hurtbox);
    eng::Task _disperse();
    double _speed = 0.0; // px/s
};

} // namespace qv
