#pragma once

#include "engine/core/object.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene3d/kinematic_body3d.hpp"

namespace qv {

// A zombie of the shooter: rises, then walks straight at the player and kills it on reaching it.
class DoomcloneZombie : public eng::KinematicBody3D {
    ENG_CLASS(DoomcloneZombie, eng::KinematicBody3D)
public:
    static constexpr const char* GROUP = "zombies";

    double move_speed = 3.0; // units/s
    bool dead = false;

    static void bind_members(eng::ClassBinder<DoomcloneZombie>& b);

    void _ready() override;
    void _physics_process(double delta) override;

    void kill();
    eng::Node* get_target() const { return _target.get(); }

private:
    eng::Task _rise();
    void _on_TimerFree_timeout();

    eng::ObjectRef<eng::Node3D> _target;
};

} // namespace qv
