#pragma once

#include "engine/core/node_path.hpp"
#include "engine/core/object.hpp"
#include "engine/core/vector2.hpp"
#include "engine/scene/node2d.hpp"

namespace eng {
class Timer;
} // namespace eng

namespace qv {

// A swinging arm: this node is the pivot and `pendulum` names the bob it moves. The angular
// quantities are per physics frame, not per second, so the feel is tied to the 60 Hz step.
class Pendulum : public eng::Position2D {
    ENG_CLASS(Pendulum, eng::Position2D)
public:
    eng::NodePath pendulum;
    eng::NodePath cooldown_node;
    double max_length = 24.0; // px
    double min_length = 12.5; // px
    double kick_impulse = 0.02;
    double gravity = 6.0;
    double damping = 0.995;
    double arm_length = 0.0;  // px
    double angle = 0.0;       // rad from straight down, positive toward +x
    double angular_velocity = 0.0;
    double angular_acceleration = 0.0;

    static void bind_members(eng::ClassBinder<Pendulum>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void set_active_pendulum(bool val);
    bool is_active() const { return _active; }
    void set_start_position(eng::Vector2 end_pos, double custom_length = 0.0, bool calculate = true);
    void modify_length(double val);
    void process_velocity(double delta);
    void add_angular_velocity(double force) { angular_velocity += force; }
    void kick(int64_t dir = 0);
    eng::Vector2 get_end_position() const { return _end_position; }

private:
    double _clamped(double length) const;
    eng::Node2D* _bob() const { return _bob_ref.get(); }

    eng::ObjectRef<eng::Node2D> _bob_ref;
    eng::ObjectRef<eng::Timer> _cooldown;
    eng::Vector2 _pivot_point;
    eng::Vector2 _end_position;
    bool _active = false;
};

} // namespace qv
