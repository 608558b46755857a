/*
 * Implements a body simulated by Box2D whose state lives in one of two places. While _body exists,
 * velocity and sleep are read from it and written to it; otherwise the fields of this class hold
 * them. Entering the tree hands the node to a Box2DWorld, and _leave_world copies the live state
 * back before removal. Numeric setters check their input, store the setting and pass it on to the
 * body or world if there is one.
 */
#include "engine/physics/rigid_body2d.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/physics/box2d_internal.hpp"

namespace eng {

ENG_REGISTER_CLASS(RigidBody2D);

using box2d::from_b2;
using box2d::to_b2;

namespace {
CollisionKind kind_of(RigidBody2D::Mode mode) {
    switch (mode) {
    case RigidBody2D::MODE_STATIC: return CollisionKind::STATIC;
    case RigidBody2D::MODE_KINEMATIC: return CollisionKind::KINEMATIC;
    default: return CollisionKind::RIGID;
    }
}

bool finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
} // namespace

void RigidBody2D::bind_members(ClassBinder<RigidBody2D>& b) {
    b.property("mode", &RigidBody2D::get_mode, &RigidBody2D::set_mode);
    b.property("mass", &RigidBody2D::get_mass, &RigidBody2D::set_mass);
    b.property("weight", &RigidBody2D::get_weight, &RigidBody2D::set_weight);
    b.property("gravity_scale", &RigidBody2D::get_gravity_scale, &RigidBody2D::set_gravity_scale);
    b.property("linear_damp", &RigidBody2D::get_linear_damp, &RigidBody2D::set_linear_damp);
    b.property("angular_damp", &RigidBody2D::get_angular_damp, &RigidBody2D::set_angular_damp);
    b.property("friction", &RigidBody2D::get_friction, &RigidBody2D::set_friction);
    b.property("bounce", &RigidBody2D::get_bounce, &RigidBody2D::set_bounce);
    b.property("linear_velocity", &RigidBody2D::get_linear_velocity, &RigidBody2D::set_linear_velocity);
    b.property("angular_velocity", &RigidBody2D::get_angular_velocity, &RigidBody2D::set_angular_velocity);
    b.property("can_sleep", &RigidBody2D::is_able_to_sleep, &RigidBody2D::set_can_sleep);
    b.property("sleeping", &RigidBody2D::is_sleeping, &RigidBody2D::set_sleeping);
    b.property("contact_monitor", &RigidBody2D::is_contact_monitor_enabled, &RigidBody2D::set_contact_monitor);
    b.property("contacts_reported", &RigidBody2D::get_max_contacts_reported,
               &RigidBody2D::set_max_contacts_reported);
    b.method("apply_central_impulse", &RigidBody2D::apply_central_impulse);
    b.method("apply_impulse", &RigidBody2D::apply_impulse);
    b.method("get_colliding_bodies", &RigidBody2D::get_colliding_bodies);
    b.signal("body_entered", {"body"});
    b.signal("body_exited", {"body"});
    b.signal("body_shape_entered", {"body_id", "body", "body_shape", "local_shape"});
    b.signal("body_shape_exited", {"body_id", "body", "body_shape", "local_shape"});
    b.signal("sleeping_state_changed");
}

RigidBody2D::RigidBody2D() : PhysicsBody2D(CollisionKind::RIGID) {}

RigidBody2D::~RigidBody2D() { _leave_world(); }

void RigidBody2D::_notification(int what) {
    // Leaving comes before the base class handles EXIT_TREE and joining after it has handled
    // ENTER_TREE, so the body is in a world only inside the base class's own time in the tree.
    if (what == NOTIFICATION_EXIT_TREE) _leave_world();
    Super::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) {
        if (Box2DWorld* world = Box2DWorld::of(this)) {
            _world = Ref<Box2DWorld>(world);
            world->add_body(this);
        }
    }
}

// Runs on EXIT_TREE and again from the destructor, where an empty _world makes it return. The
// velocities and sleep state must be read before remove_body, while _body can still answer.
void RigidBody2D::_leave_world() {
    if (!_world) return;
    // Whatever it was doing goes with it, so a body moved to another parent flies on.
    _linear_velocity = get_linear_velocity();
    _angular_velocity = get_angular_velocity();
    _sleeping = is_sleeping();
    // Moving the reference out first makes a nested call return at once, and the local one keeps
    // the world alive until remove_body has finished.
    Ref<Box2DWorld> world = std::move(_world);
    world->remove_body(this);
    _contacts.clear();
}

// ---------------------------------------------------------------- properties

void RigidBody2D::set_mode(Mode mode) {
    if (mode < MODE_RIGID || mode > MODE_KINEMATIC) {
        log_error(cat("RigidBody2D '", get_name(), "': unknown mode ", int(mode)));
        return;
    }
    if (mode == _mode) return;
    _mode = mode;
    _set_collision_kind(kind_of(mode));
    if (_world) _world->body_mode_changed(this);
}

void RigidBody2D::set_mass(double mass) {
    // The negated test also refuses NaN, which is not above 0; the old mass then stays. set_weight
    // ends here as well: 19.6 becomes 19.6 / 9.8 = 2 kg.
    if (!(mass > 0.0) || !std::isfinite(mass)) {
        log_error(cat("RigidBody2D '", get_name(), "': mass must be above 0, got ", mass));
        return;
    }
    _mass = mass;
    if (_body) box2d::apply_mass(_body, _mass);
}

void RigidBody2D::set_gravity_scale(double scale) {
    if (!std::isfinite(scale)) return;
    _gravity_scale = scale;
    if (_body) _body->SetGravityScale(float(scale));
}

void RigidBody2D::set_linear_damp(double damp) {
    if (!std::isfinite(damp)) return;
    // Negative values fold into -1, the mark for the world's default: -0.5 is stored as -1, while
    // 0 stays 0.
    _linear_damp = damp < 0.0 ? -1.0 : damp;
    if (_world) _world->body_damp_changed(this);
}

void RigidBody2D::set_angular_damp(double damp) {
    if (!std::isfinite(damp)) return;
    _angular_damp = damp < 0.0 ? -1.0 : damp;
    if (_world) _world->body_damp_changed(this);
}

void RigidBody2D::set_friction(double friction) {
    if (!std::isfinite(friction)) return;
    _friction = friction < 0.0 ? 0.0 : friction;
    if (_world) _world->body_material_changed(this);
}

void RigidBody2D::set_bounce(double bounce) {
    if (!std::isfinite(bounce)) return;
    _bounce = bounce < 0.0 ? 0.0 : bounce;
    if (_world) _world->body_material_changed(this);
}

Vector2 RigidBody2D::get_linear_velocity() const {
    return _body ? from_b2(_body->GetLinearVelocity()) : _linear_velocity;
}

void RigidBody2D::set_linear_velocity(Vector2 velocity) {
    if (!finite(velocity)) {
        log_error(cat("RigidBody2D '", get_name(), "': linear velocity ", velocity, " is not finite"));
        return;
    }
    // Box2D wakes a sleeping body when the new velocity is not zero, and ignores the call for a
    // static body.
    if (_body) _body->SetLinearVelocity(to_b2(velocity));
    else _linear_velocity = velocity;
}

double RigidBody2D::get_angular_velocity() const {
    return _body ? double(_body->GetAngularVelocity()) : _angular_velocity;
}

void RigidBody2D::set_angular_velocity(double velocity) {
    if (!std::isfinite(velocity)) return;
    if (_body) _body->SetAngularVelocity(float(velocity));
    else _angular_velocity = velocity;
}

void RigidBody2D::apply_central_impulse(Vector2 impulse) {
    if (!finite(impulse)) {
        log_error(cat("RigidBody2D '", get_name(), "': impulse ", impulse, " is not finite"));
        return;
    }
    // The true flag wakes a sleeping body. Without a body the stored velocity takes the change: an
    // impulse of 10 on 2 kg adds 5 px/s.
    if (_body) _body->ApplyLinearImpulseToCenter(to_b2(impulse), true);
    else _linear_velocity += impulse / _mass;
}

void RigidBody2D::apply_impulse(Vector2 offset, Vector2 impulse) {
    if (!finite(impulse) || !finite(offset)) {
        log_error(cat("RigidBody2D '", get_name(), "': impulse ", impulse, " at ", offset, " is not finite"));
        return;
    }
    if (_body) {
        // Box2D wants a world point, so the offset is added to the body's origin without being
        // turned by its rotation.
        _body->ApplyLinearImpulse(to_b2(impulse), _body->GetPosition() + to_b2(offset), true);
        return;
    }
    _linear_velocity += impulse / _mass;
    // The line above has already counted the linear part; the pair is kept for the spin, which
    // depends on the shapes.
    _pending_impulses.emplace_back(offset, impulse);
}

void RigidBody2D::set_can_sleep(bool can_sleep) {
    _can_sleep = can_sleep;
    if (_body) _body->SetSleepingAllowed(can_sleep);
}

bool RigidBody2D::is_sleeping() const { return _body ? !_body->IsAwake() : _sleeping; }

void RigidBody2D::set_sleeping(bool sleeping) {
    // Putting a Box2D body to sleep zeroes its velocities. Before there is a body only the flag
    // changes, and the stored velocity stays.
    if (_body) _body->SetAwake(!sleeping);
    else _sleeping = sleeping;
}

void RigidBody2D::set_contact_monitor(bool enabled) {
    if (enabled == _contact_monitor) return;
    _contact_monitor = enabled;
    // Forgotten either way: switched back on, it reports what touches it anew.
    _contacts.clear();
}

void RigidBody2D::set_max_contacts_reported(int count) {
    _contacts_reported = count < 0 ? 0 : count;
    // Lowering the limit cuts the end of the list at once: with 5 pairs tracked and a limit of 2,
    // the first 2 remain. No exit signal is sent from here.
    if (_contacts.size() > size_t(_contacts_reported)) _contacts.resize(size_t(_contacts_reported));
}

Array RigidBody2D::get_colliding_bodies() const {
    Array out;
    ObjectID last;
    for (const Contact& c : _contacts) {
        // A body touching through several shape pairs is listed once as long as its entries are
        // adjacent, which is how Contact's ordering, with other_order first, groups them.
        if (c.other == last) continue;
        last = c.other;
        if (Object* o = ObjectDB::get(c.other)) out.push_back(Value(o));
    }
    return out;
}

} // namespace eng
