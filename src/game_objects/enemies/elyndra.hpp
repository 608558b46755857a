#pragma once

#include "src/game_objects/enemies/floating_caster.hpp"

namespace qv {

// A veiled caster that drifts above the heroine and, in reach, lunges down or forward at her or
// calls up a homing ghost; farther off, while she can see it, only the ghost.
class Elyndra : public FloatingCaster {
    ENG_CLASS(Elyndra, FloatingCaster)
public:
    Elyndra() = default;
    static void bind_members(eng::ClassBinder<Elyndra>& b);

    void spawn_ghost();
    void snd_woosh();

protected:
    const char* _attack_in_front() const override;
    const char* _attack_on_screen() const override { return "attack_c"; }
    Lunge _lunge() const override;

private:
    eng::Ref<eng::PackedScene> _ghost;
    kit::Part<eng::Node2D> _ghost_at{"Sprite/Position2DGhost"};
};

} // namespace qv
