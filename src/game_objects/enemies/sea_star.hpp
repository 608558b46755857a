#pragma once

#include "engine/core/vector2.hpp"
#include "engine/physics/kinematic_body2d.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/part.hpp"

namespace qv {

// A spinning star that crawls round the inside of a space: along the floor, up the wall it meets,
// along the ceiling the other way and down again. It needs no enemy component: it has no states,
// and nothing but its hurt box's defeat changes what it does.
class SeaStar : public eng::KinematicBody2D {
    ENG_CLASS(SeaStar, eng::KinematicBody2D)
public:
    // --- exports
    int64_t dir = 1;              // -1 or 1 along the floor at the start; 0 stands still
    bool move_by_rotation = true; // false: it spins in place
    bool invert_gravity = false;  // starts on the ceiling

    eng::Vector2 velocity;        // px/s, kept between physics frames
    eng::Vector2 floor_dir{0, 1};
    eng::Vector2 up_dir{0, -1};
    eng::Vector2 dir_move;

    SeaStar() = default;
    static void bind_members(eng::ClassBinder<SeaStar>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    double get_spin() const { return _spin; }
    // Called by its animation.
    void _bubble_snd();
    void _on_HurtboxEnemy_defeated();

private:
    void _swap_floor();

    double _spin = 1.0; // the sign of its turning
    kit::Part<eng::Sprite> _sprite{"Seastar"};
    kit::Part<eng::Node2D> _polygon{"CollisionPolygon2D"};
    kit::Part<eng::Timer> _cooldown{"ChangeVectorsCooldown"};
    kit::Part<eng::Timer> _ready_timer{"TimerReady"};
};

} // namespace qv
