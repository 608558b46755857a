#pragma once

#include "src/game_objects/enemies/floating_caster.hpp"

namespace qv {

// A horned caster that drifts above the heroine and lunges toward her height, throwing a ball at
// where she stands, whenever she is in front of it or on its screen.
class Azmogar : public FloatingCaster {
    ENG_CLASS(Azmogar, FloatingCaster)
public:
    Azmogar() = default;
    static void bind_members(eng::ClassBinder<Azmogar>& b);

    void spawn();

protected:
    const char* _attack_in_front() const override { return "attack"; }
    const char* _attack_on_screen() const override { return "attack"; }
    Lunge _lunge() const override;

private:
    eng::Ref<eng::PackedScene> _ball;
    kit::Part<eng::Node2D> _spawn_at{"Sprite/PositionSpawn"};
};

} // namespace qv
