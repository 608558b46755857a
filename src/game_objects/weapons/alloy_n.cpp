/*
 * Throws a turning chunk of ice in _ready and shatters it later by way of contacts and a timer.
 * Level 1 goes from contact straight to destroy(); higher levels start TimerAutoDestroy, whose
 * timeout handler calls destroy(). _shattered makes that a one-way step, however many contacts or
 * timeouts follow.
 */
#include "src/game_objects/weapons/alloy_n.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr eng::Vector2 IMPULSE[] = {{80, -150}, {100, -150}, {150, -250}}; // x by dir, by level
constexpr double LINGER[] = {0.0, 1.0, 2.0};  // s after a contact; level 1 shatters at once
constexpr double START_TURN = 50.0;            // degrees either way
constexpr double END_TURN = 100.0;             // degrees its way
constexpr double TURN_TIME = 1.0;              // s
} // namespace

void AlloyN::bind_members(eng::ClassBinder<AlloyN>& b) {
    b.property("lvl", &AlloyN::lvl);
    b.property("dir", &AlloyN::dir);
    b.method("destroy", &AlloyN::destroy);
    b.method("_on_AlloyN_body_entered", &AlloyN::_on_AlloyN_body_entered);
    b.method("_on_TimerAutoDestroy_timeout", &AlloyN::_on_TimerAutoDestroy_timeout);
}

void AlloyN::_ready() {
    const int64_t level = std::clamp<int64_t>(lvl, 1, 3);
    if (eng::AnimationPlayer* anim = PlayerAttack::anim(this)) anim->play("show");
    auto* sprite = get_node_as<eng::Node2D>("Sprite");
    auto* tween = get_node_as<eng::Tween>("Tween");
    if (sprite && tween) {
        // A start of 20 with dir -1 turns from 20 to -100, 120 degrees in one second.
        const double start = eng::global_random().randf_range(-START_TURN, START_TURN);
        tween->interpolate_property(sprite, "rotation_degrees", start, END_TURN * double(dir), TURN_TIME);
        tween->start();
    }
    PlayerAttack::sfx({"ice_shake", "ec_ice_start3"});
    const eng::Vector2 push = IMPULSE[level - 1];
    // Negative y is up: level 3 with dir -1 gets (-150, -250).
    apply_central_impulse({push.x * double(dir), push.y});
}

void AlloyN::_stop_turning() {
    if (auto* tween = get_node_as<eng::Tween>("Tween")) tween->remove_all();
}

void AlloyN::_on_AlloyN_body_entered(eng::Node*) {
    // The chunk can still touch things while destroy plays; such contacts must not restart the
    // timer or the sound.
    if (_shattered) return;
    PlayerAttack::sfx({"impact_mineral2"});
    _stop_turning();
    const int64_t level = std::clamp<int64_t>(lvl, 1, 3);
    if (level == 1) {
        destroy();
        return;
    }
    // Started anew at each contact, so a chunk that keeps bouncing outlives a single LINGER.
    if (auto* timer = get_node_as<eng::Timer>("TimerAutoDestroy")) timer->start(LINGER[level - 1]);
}

void AlloyN::destroy() {
    if (_shattered) return;
    // Set before the rest, so that a second call can't play destroy and free the node again.
    _shattered = true;
    _stop_turning();
    set_sleeping(true);
    PlayerAttack::play_then_free(this, PlayerAttack::anim(this), "destroy");
    PlayerAttack::sfx({"impact_mineral2", "ice_shake"});
}

ENG_REGISTER_SCRIPT(AlloyN, "src/game_objects/weapons/alloy_n");

} // namespace qv
