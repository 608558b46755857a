/*
 * Moves a drop through three stages: a free flight under gravity, a chase after the player, and an
 * end that runs once. Two timers set in _ready() compete: one starts the chase and stops the
 * other, which would otherwise end the drop uncollected. Touching the absorb area also ends it,
 * after the subclass has given its reward in _absorb().
 */
#include "src/game_objects/drop_items/homing_pickup.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {
constexpr double GRAVITY = 375.0;      // px/s^2
constexpr double SPEED_GAIN = 10.0;    // px/s more every physics frame while it follows
constexpr double END_LINGER = 2.0;     // s for the end particles before it goes
const char* const TRAIL_PARTICLES[] = {"Particles", "Particles2"};
} // namespace

void HomingPickup::bind_members(eng::ClassBinder<HomingPickup>&) {}

void HomingPickup::_ready() {
    const Feel feel = _feel();
    // Y grows downward, so the rise is negative. A rise of 150 against a gravity of 375 peaks
    // after 0.4 s, 30 px up.
    _velocity = {0, -feel.rise};
    _speed = feel.follow_speed;
    auto* start = get_node_as<eng::Timer>("TimerStartFollow");
    auto* lifetime = get_node_as<eng::Timer>("TimerFree");
    auto* absorb = get_node_as<eng::Node>("AreaAbsorbPlayer");
    if (!start || !lifetime || !absorb) {
        eng::log_error(eng::cat(get_class_name(), " ", get_path(), ": needs TimerStartFollow, TimerFree and AreaAbsorbPlayer"));
        queue_free();
        return;
    }
    start->connect("timeout", eng::callable_mp(this, &HomingPickup::_on_TimerStartFollow_timeout));
    lifetime->connect("timeout", eng::callable_mp(this, &HomingPickup::_end));
    absorb->connect("area_entered", eng::callable_mp(this, &HomingPickup::_on_AreaAbsorbPlayer_area_entered));
    start->start(feel.start_follow);
    lifetime->start();
    // Runs last, so a subclass hook can count on the timers and the area being there.
    _ready_homing();
}

void HomingPickup::_physics_process(double delta) {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* player = vars ? vars->Player.get() : nullptr;
    if (_following && player) {
        auto* target = player->get_node_as<eng::Node2D>("BodyNode");
        if (!target) target = dynamic_cast<eng::Node2D*>(player);
        // Replaces the velocity instead of adding to it, so gravity never builds up during the
        // chase.
        if (target) _velocity = (target->get_global_position() - get_global_position()).normalized() * _speed;
        // Added per physics frame, not scaled by delta: at 60 frames a second, 200 px/s becomes
        // 800 after one second.
        _speed += SPEED_GAIN;
    }
    _velocity.y += GRAVITY * delta;
    _velocity = move_and_slide(_velocity);
}

void HomingPickup::_on_TimerStartFollow_timeout() {
    // Once the chase begins the drop can no longer time out.
    if (auto* lifetime = get_node_as<eng::Timer>("TimerFree")) lifetime->stop();
    _following = true;
}

void HomingPickup::_on_AreaAbsorbPlayer_area_entered(eng::Node*) {
    if (_ended) return;
    // A touch can come before the chase starts; without this _end() would take the drop for an
    // uncollected one and free it at once, with no end particles.
    _following = true;
    if (auto* sprite = get_node_as<eng::CanvasItem>("Sprite")) sprite->hide();
    _absorb();
    _end();
}

void HomingPickup::_end() {
    if (_ended) return;
    _ended = true;
    // Deferred because this can run inside the area's own signal.
    if (auto* absorb = get_node_as<eng::Node>("AreaAbsorbPlayer")) absorb->set_deferred("monitoring", false);
    for (const char* name : TRAIL_PARTICLES)
        if (auto* p = get_node_as<eng::CPUParticles2D>(name)) p->set_emitting(false);
    if (!_following) {
        queue_free();
        return;
    }
    if (auto* p = get_node_as<eng::CPUParticles2D>(_end_particles())) p->set_emitting(true);
    _free_later();
}

eng::Task HomingPickup::_free_later() {
    // Keeps the node alive while its end particles play.
    co_await eng::wait(END_LINGER);
    queue_free();
}

ENG_REGISTER_CLASS(HomingPickup);

} // namespace qv
