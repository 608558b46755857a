/*
 * Steers a hovering body toward a point above the heroine and hands out its child swords one by
 * one. The ready step collects the swords and starts a delay before the chase; from then on the
 * frame step picks between homing, slowing down and letting a knock-back run. A timer calls
 * send_sword, which works only in "fly". Each broken sword lowers total_swords, and at zero the
 * state leaves "fly", which also ends the sending.
 */
#include "src/game_objects/enemies/sword_master.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/reactions.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 20;                      // px/s
constexpr int64_t FURY_SPEED = 4 * SPEED;          // px/s
const eng::Vector2 HOVER{0.0, -100.0};             // px from the heroine's feet
const eng::Vector2 FURY_AIM{0.0, -60.0};           // px from the heroine's feet
constexpr double HOVER_REACHED = 10.0;             // px from the hover point
constexpr double SETTLE = 0.5;                     // of the velocity kept each frame there
constexpr double CHASE_AFTER = 1.0;                // s from the ready step, held by a pause
constexpr double SEND_MIN = 2.0, SEND_MAX = 5.0;   // s between swords
constexpr double SPIN_TIME = 2.0;                  // s a turn of the sprite
const kit::HitPush PUSH{100.0, 30.0, 0.5};         // px/s, px/s vertical, s

} // namespace

SwordMaster::SwordMaster() : EnemyBody(0, SPEED) {}

void SwordMaster::bind_members(eng::ClassBinder<SwordMaster>& b) {
    b.property("total_swords", &SwordMaster::total_swords);
    b.property_readonly("_is_chasing", &SwordMaster::is_chasing);
    b.method("send_sword", &SwordMaster::send_sword);
    b.method("_on_Tween_tween_all_completed", &SwordMaster::_on_Tween_tween_all_completed, {eng::Value(0.0)});
    b.method("_shriek_snd", &SwordMaster::_shriek_snd);
    b.method("_on_TimerSendSword_timeout", &SwordMaster::_on_TimerSendSword_timeout);
    b.method("_on_HurtboxEnemy_area_entered", &SwordMaster::_on_HurtboxEnemy_area_entered);
    b.method("_on_FloatingSword_defeated", &SwordMaster::_on_FloatingSword_defeated);
}

void SwordMaster::_ready() {
    change_state("fly", true);
    // The swords are the direct children of the holder node; children of other types are passed
    // over. They are kept as object references, so each one must be checked for null when it is
    // used.
    if (eng::Node* holder = _swords_node.of(*this))
        for (eng::Node* c : holder->get_children())
            if (auto* sword = dynamic_cast<FloatingSword*>(c)) _swords.emplace_back(sword);
    _start_chasing();
}

// Not awaited by _ready. Until the wait is over, _is_chasing is false and the frame step only
// damps the velocity.
eng::Task SwordMaster::_start_chasing() {
    co_await eng::wait(CHASE_AFTER, false);
    _is_chasing = true;
}

void SwordMaster::_physics_process(double) {
    if (is_dead() || !_on_screen()) return;
    eng::Timer* push = _push_timer.of(*this);
    // While the push timer runs, neither branch below touches the velocity, so the knock-back is
    // not overwritten by the chase.
    const bool pushed = push && !push->is_stopped();
    EnemyBase* b = base();
    const eng::Vector2 at = get_global_position();
    // Without a base the hover point is the body's own place. The distance is then 0, the chase
    // branch is skipped, and b is not used there as a null pointer.
    const eng::Vector2 hover = b ? b->get_player_position(HOVER) : at;
    if (_is_chasing && !pushed && at.distance_to(hover) > HOVER_REACHED) {
        turn("to_player");
        if (state() == "fury") velocity = at.direction_to(b->get_player_position(FURY_AIM)) * double(FURY_SPEED);
        else velocity = at.direction_to(hover) * double(speed);
    } else if (!pushed) {
        // Applied per frame, without delta: 20 px/s becomes 10, then 5, so the body eases to rest
        // instead of jittering around the hover point.
        velocity *= SETTLE;
    }
    velocity = move_and_slide(velocity);
}

void SwordMaster::_on_HurtboxEnemy_area_entered(const eng::Value& area) {
    auto* from = area.to_object_as<eng::Node2D>();
    if (is_dead() || !from) return;
    eng::Timer* push = _push_timer.of(*this);
    PUSH.push(*this, from, push);
    if (push) _end_push(push);
}

// A second blow restarts the timer: both pushes end at its one timeout.
eng::Task SwordMaster::_end_push(eng::Timer* push) {
    co_await eng::wait_signal(push, "timeout");
    PUSH.end(*this);
}

void SwordMaster::_on_Tween_tween_all_completed(double degrees) {
    eng::Tween* tween = _tween.of(*this);
    eng::Sprite* sprite = _sprite.of(*this);
    if (!tween || !sprite) return;
    if (!is_dead()) turn("to_player");
    // The end angle is 360 or -360 by the facing, so the sprite spins the way it looks. A full
    // turn looks the same as 0 degrees, which lets a round started from 0 join the last one
    // without a jump.
    tween->interpolate_property(sprite, eng::NodePath("rotation_degrees"), degrees, 360.0 * double(facing()),
                                SPIN_TIME, eng::TRANS_LINEAR, eng::EASE_IN_OUT);
    tween->start();
}

void SwordMaster::_shriek_snd() { kit::play_sound("sword_master_shriek"); }

void SwordMaster::_on_TimerSendSword_timeout() {
    send_sword();
    // Restarted even when send_sword refused, so the sending goes on once the body is back in
    // view.
    if (eng::Timer* t = _send_timer.of(*this)) t->start(eng::global_random().randf_range(SEND_MIN, SEND_MAX));
}

void SwordMaster::send_sword() {
    if (state() != "fly" || !_on_screen()) return;
    // A copy is shuffled, which leaves the order seen through get_swords unchanged. The first
    // sword in it that exists, is not active and is not dead gets sent; if there is none, nothing
    // happens.
    std::vector<eng::ObjectRef<FloatingSword>> order = _swords;
    eng::global_random().shuffle(order);
    for (const eng::ObjectRef<FloatingSword>& ref : order) {
        FloatingSword* sword = ref.get();
        if (!sword || sword->is_active || sword->is_dead()) continue;
        sword->start_chase();
        return;
    }
}

void SwordMaster::_on_FloatingSword_defeated() {
    // The count starts from the property, not from the size of _swords, so the two must agree.
    // From 4, the fourth call reaches 0 and goes on; a further call gives -1 and returns.
    if (--total_swords != 0) return;
    kit::play_sound("sword_slash_slow3");
    change_state("awake");
}

ENG_REGISTER_SCRIPT(SwordMaster, "src/game_objects/enemies/sword_master");

} // namespace qv
