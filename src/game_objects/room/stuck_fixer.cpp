/*
 * Frees the heroine from terrain by mirroring her collision shape into a child probe and nudging
 * her upward. `_ready` picks the shape and follows its changes; the probe's entry signal leads to
 * `fix`, which lifts once and arms a timer, and the timeout calls `fix` again while the probe
 * still collides.
 */
#include "src/game_objects/room/stuck_fixer.hpp"

#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/kinematic_body2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

namespace {
constexpr double CHECK_PERIOD = 0.2; // s between lifts while stuck
constexpr double LIFT = 1.0;         // px per lift
} // namespace

void StuckFixer::bind_members(eng::ClassBinder<StuckFixer>& b) {
    b.method("fix", &StuckFixer::fix);
    b.method("_on_Area2DCast_object_entered", &StuckFixer::_on_Area2DCast_object_entered);
    b.method("_on_TimerCheck_timeout", &StuckFixer::_on_TimerCheck_timeout);
}

Area2DCast* StuckFixer::_probe() const { return get_node_as<Area2DCast>("Area2DCast"); }

void StuckFixer::_ready() {
    eng::Node* parent = get_parent();
    if (!parent) return;
    for (size_t i = 0; i < parent->get_child_count(); ++i) {
        auto* cs = dynamic_cast<eng::CollisionShape2D*>(parent->get_child(int64_t(i)));
        if (!cs) continue;
        // With several collision shapes under the parent the last one is copied, though a change
        // in any of them triggers the copy.
        _parent_shape = cs;
        // Several boxes may share one shape: one connection is enough.
        const eng::Ref<eng::Shape2D>& shape = cs->get_shape();
        auto on_change = eng::callable_mp(this, &StuckFixer::_copy_parent_shape);
        if (shape && !shape->is_connected("changed", on_change)) shape->connect("changed", on_change);
    }
    _copy_parent_shape();
}

void StuckFixer::_copy_parent_shape() {
    eng::CollisionShape2D* from = _parent_shape.get();
    Area2DCast* probe = _probe();
    auto* to = probe ? probe->get_node_as<eng::CollisionShape2D>("Collision") : nullptr;
    if (!from || !to || !from->get_shape()) return;
    // A copy of its own, so a later change of ours never resizes her box.
    to->set_shape(from->get_shape()->duplicate().cast<eng::Shape2D>());
    // The position is refreshed only along with the shape: moving the parent's node alone emits no
    // shape change.
    to->set_position(from->get_position());
}

void StuckFixer::fix() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // The room change puts her where she belongs; leave her alone while it arrives.
    if (!vars || !vars->current_room_changer.empty()) return;
    if (auto* heroine = dynamic_cast<eng::Node2D*>(vars->Player.get())) {
        // On the floor she is not raised, but the timer below is armed all the same, so the probe
        // is looked at again. Y grows downward, hence the subtraction. Off the floor and still
        // stuck, she rises 1 px every 0.2 s, about 5 px per second.
        auto* body = dynamic_cast<eng::KinematicBody2D*>(heroine);
        if (!body || !body->is_on_floor())
            heroine->set_global_position(heroine->get_global_position() - eng::Vector2(0, LIFT));
    }
    if (auto* timer = get_node_as<eng::Timer>("TimerCheck")) timer->start(CHECK_PERIOD);
}

void StuckFixer::_on_Area2DCast_object_entered(const eng::Value&) { fix(); }

void StuckFixer::_on_TimerCheck_timeout() {
    if (Area2DCast* probe = _probe(); probe && probe->is_colliding()) fix();
}

ENG_REGISTER_SCRIPT(StuckFixer, "src/game_objects/room/stuck_fixer");

} // namespace qv
