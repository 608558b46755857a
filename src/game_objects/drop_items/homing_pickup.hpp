#pragma once

#include "engine/physics/kinematic_body2d.hpp"
#include "engine/scene/await.hpp"

namespace qv {

// A drop that pops up, falls, and after a moment flies to the heroine until her
// `AreaAbsorbPlayer` touch takes it in. Not taken in time before it starts to follow, it fades.
class HomingPickup : public eng::KinematicBody2D {
    ENG_CLASS(HomingPickup, eng::KinematicBody2D)
public:
    static void bind_members(eng::ClassBinder<HomingPickup>& b);
    void _ready() final;
    void _physics_process(double delta) final;

    bool is_following() const { return _following; }

protected:
    struct Feel {
        double rise;         // px/s up at the start
        double start_follow; // s before it flies to her
        double follow_speed; // px/s when it starts to
    };
    virtual Feel _feel() const = 0;
    virtual void _ready_homing() {}
    // Sound, rumble and the points it gives.
    virtual void _absorb() = 0;
    virtual const char* _end_particles() const { return "ParticlesEnd1"; }

private:
    void _on_TimerStartFollow_timeout();
    void _on_AreaAbsorbPlayer_area_entered(eng::Node* area);
    void _end();
    eng::Task _free_later();

    eng::Vector2 _velocity;
    double _speed = 0.0;
    bool _following = false;
    bool _ended = false;
};

} // namespace qv
