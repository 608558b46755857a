#pragma once

#include "engine/scene3d/kinematic_body3d.hpp"

namespace qv {

// The shooter's player: turns and walks with the directions (steps aside with the dash held)
// and shoots along its ray; one touch of a zombie kills it.
class DoomclonePlayer : public eng::KinematicBody3D {
    ENG_CLASS(DoomclonePlayer, eng::KinematicBody3D)
public:
    static constexpr const char* GROUP = "doomguy";

    double move_speed = 20.0; // units/s
    double spin_sens = 2.0;   // degrees a physics step
    bool can_move = false;
    bool is_dead = false;

    static void bind_members(eng::ClassBinder<DoomclonePlayer>& b);

    void _ready() override;
    void _physics_process(double delta) override;

    void revive();
    void kill();

private:
    void _shoot();
};

} // namespace qv
