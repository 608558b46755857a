#pragma once

#include <utility>
#include <vector>

#include "engine/core/ref_counted.hpp"
#include "engine/physics/box2d_world.hpp"
#include "engine/physics/physics_body2d.hpp"

class b2Body;

namespace eng {

namespace box2d {
struct Owner;
}

// A body the physics moves: gravity, impulses, bounces, friction, rest. Box2D underneath (see
// Box2DWorld); to the rest of the engine it is a solid of the RIGID kind, so kinematic moves made
// without infinite inertia stop at it and areas see it.
//
// Units are pixels and seconds (velocities px/s, impulses kg px/s); angles are radians, and the
// node's rotation follows the body's. Everything set before the body enters a tree (velocities,
// impulses, mode, sleeping) holds when it joins the world at the next physics step.
//
// Modes: MODE_RIGID moves and turns; MODE_CHARACTER moves without turning; MODE_STATIC stands
// still (moving the node moves it); MODE_KINEMATIC is moved only by moving its node, and pushes
// rigid bodies as it goes. Switching mode at run time keeps the body where it is.
//
// Contacts: with `contact_monitor` on and `contacts_reported` above 0 it reports the bodies it
// touches (tile maps included): body_entered(body), body_exited(body), and per shape pair
// body_shape_entered(body_id, body, body_shape, local_shape) and body_shape_exited. At most
// `contacts_reported` shape pairs are tracked at once. Signals come at the end of the step.
// Switching the monitor on reports what already touches it at the next step.
//
// Sleeping: a body that stays still for half a second sleeps (unless `can_sleep` is off) and
// wakes when touched, pushed or moved; `sleeping_state_changed` follows each change. Setting
// `sleeping` puts it to sleep (stopping it) or wakes it.
class RigidBody2D : public PhysicsBody2D {
    ENG_CLASS(RigidBody2D, PhysicsBody2D)
public:
    enum Mode { MODE_RIGID = 0, MODE_STATIC = 1, MODE_CHARACTER = 2, MODE_KINEMATIC = 3 };
    // Weight is mass times this (m/s²).
    static constexpr double STANDARD_GRAVITY = 9.8;

    RigidBody2D();
    ~RigidBody2D() override;
    static void bind_members(ClassBinder<RigidBody2D>& b);

    Mode get_mode() const { return _mode; }
    void set_mode(Mode mode);

    // kg; values at or below 0 are refused.
    double get_mass() const { return _mass; }
    void set_mass(double mass);
    double get_weight() const { return _mass * STANDARD_GRAVITY; }
    void set_weight(double weight) { set_mass(weight / STANDARD_GRAVITY); }
    double get_gravity_scale() const { return _gravity_scale; }
    void set_gravity_scale(double scale);
    // Per second; -1 takes the world's default.
    double get_linear_damp() const { return _linear_damp; }
    void set_linear_damp(double damp);
    double get_angular_damp() const { return _angular_damp; }
    void set_angular_damp(double damp);
    // Friction 0 slides forever; bounce 1 gives all the speed back. A contact takes the larger
    // bounce of its two sides and the geometric mean of their frictions.
    double get_friction() const { return _friction; }
    void set_friction(double friction);
    double get_bounce() const { return _bounce; }
    void set_bounce(double bounce);

    Vector2 get_linear_velocity() const;
    void set_linear_velocity(Vector2 velocity);
    double get_angular_velocity() const; // rad/s, clockwise on screen
    void set_angular_velocity(double velocity);
    // Changes the velocity by impulse / mass at once.
    void apply_central_impulse(Vector2 impulse);
    // The same, pushed at `offset` from the body's origin (in global axes): off-centre it spins.
    void apply_impulse(Vector2 offset, Vector2 impulse);

    bool is_able_to_sleep() const { return _can_sleep; }
    void set_can_sleep(bool can_sleep);
    bool is_sleeping() const;
    void set_sleeping(bool sleeping);

    bool is_contact_monitor_enabled() const { return _contact_monitor; }
    void set_contact_monitor(bool enabled);
    int get_max_contacts_reported() const { return _contacts_reported; }
    void set_max_contacts_reported(int count);
    // The bodies touching it as of the last step, while the contact monitor is on.
    Array get_colliding_bodies() const;

    void _notification(int what) override;

private:
    friend class Box2DWorld;

    // One tracked shape pair, as of the last step.
    struct Contact {
        uint64_t other_order = 0;
        ObjectID other;
        int64_t other_shape = 0;
        int64_t local_shape = 0;
        bool operator==(const Contact&) const = default;
        auto operator<=>(const Contact& o) const {
            if (other_order != o.other_order) return other_order <=> o.other_order;
            if (other_shape != o.other_shape) return other_shape <=> o.other_shape;
            return local_shape <=> o.local_shape;
        }
    };

    bool _reports_contacts() const { return _contact_monitor && _contacts_reported > 0; }
    void _leave_world();

    Mode _mode = MODE_RIGID;
    double _mass = 1.0;
    double _gravity_scale = 1.0;
    double _linear_damp = -1.0;
    double _angular_damp = -1.0;
    double _friction = 1.0;
    double _bounce = 0.0;
    bool _can_sleep = true;
    bool _sleeping = false;
    bool _contact_monitor = false;
    int _contacts_reported = 0;

    // Kept here until the body joins a world, and when it leaves one.
    Vector2 _linear_velocity;
    double _angular_velocity = 0.0;
    // Off-centre impulses given before joining: their spin needs the shapes.
    std::vector<std::pair<Vector2, Vector2>> _pending_impulses;

    Ref<Box2DWorld> _world;
    box2d::Owner* _owner = nullptr; // the world's record while in one
    b2Body* _body = nullptr;        // null until the first step in a world
    bool _reported_sleeping = false;
    std::vector<Contact> _contacts;
};

} // namespace eng
