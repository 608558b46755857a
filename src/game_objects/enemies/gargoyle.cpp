/*
 * Takes a statue from "sleep" to "awake" in two stages: the detection area starts a random wait,
 * and that timer's run-out changes the state. The movement afterwards comes from the base class,
 * which gets its hover points from _shift_target.
 */
#include "src/game_objects/enemies/gargoyle.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_base.hpp"

namespace qv {

namespace {

constexpr double WAKE_MIN = 0.5, WAKE_MAX = 2.0;    // s after she first comes near
constexpr double SHIFT_X = 100.0;                   // px either way of its own x
constexpr double SHIFT_UP_MIN = 50.0, SHIFT_UP_MAX = 100.0; // px above her

} // namespace

void Gargoyle::bind_members(eng::ClassBinder<Gargoyle>& b) {
    b.property("active", &Gargoyle::active);
    b.method("_flap_snd", &Gargoyle::_flap_snd);
    b.method("_on_Area2DDetectPlayer_area_entered", &Gargoyle::_on_Area2DDetectPlayer_area_entered);
    b.method("_on_TimerAwake_timeout", &Gargoyle::_on_TimerAwake_timeout);
}

void Gargoyle::_ready() {
    change_state("sleep", true);
    if (active) return;
    EnemyBase* b = base();
    // An inactive statue has its hurtbox switched off; an active one keeps it on even while
    // asleep.
    if (auto* hurtbox = b ? dynamic_cast<HurtboxBase*>(b->get_hurtbox()) : nullptr) hurtbox->set_enabled_hurtbox(false);
}

void Gargoyle::_on_Area2DDetectPlayer_area_entered(const eng::Value&) {
    if (state() != "sleep" || !active) return;
    eng::Timer* awake = _awake.of(*this);
    // The shape below is disabled only after the current call, so another area may still enter
    // before then; a running timer shows that the wait has begun.
    if (!awake || !awake->is_stopped()) return;
    awake->start(eng::global_random().randf_range(WAKE_MIN, WAKE_MAX));
    // Once: leaving and coming back does not start the wait again.
    if (eng::CollisionShape2D* shape = _detect_shape.of(*this)) shape->set_deferred("disabled", true);
}

// Its "awake" animation ends in "fly".
void Gargoyle::_on_TimerAwake_timeout() {
    if (state() == "sleep") change_state("awake");
}

void Gargoyle::_flap_snd() { kit::play_sound("wing_flap"); }

eng::Vector2 Gargoyle::_shift_target() const {
    EnemyBase* b = base();
    const eng::Vector2 here = get_global_position();
    const double x = here.x + eng::global_random().randf_range(-SHIFT_X, SHIFT_X);
    const double above = eng::global_random().randf_range(SHIFT_UP_MIN, SHIFT_UP_MAX);
    // Sideways it shifts around its own x, but the height is measured from her: at x 300, with her
    // at y 400, the point lies at x 200 to 400 and y 300 to 350. Without a base it rises 50 to 100
    // px from its own height.
    return {x, (b ? b->get_player_position().y : here.y) - above};
}

ENG_REGISTER_SCRIPT(Gargoyle, "src/game_objects/enemies/gargoyle");

} // namespace qv
