/*
 * Moves from "idle" to "show" on a timer and to "fly" when that animation ends. Homing and the
 * push from a touched area happen only in "fly", and both work through the velocity that each
 * physics step slides by.
 */
#include "src/game_objects/enemies/bat_chaser_small.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/part.hpp"

namespace qv {

namespace {

constexpr double SPEED = 30.0;     // px/s
constexpr double AIM_ABOVE = 30.0; // px over her feet

} // namespace

BatChaserSmall::BatChaserSmall() : HomingFlyer(SPEED, AIM_ABOVE) {}

void BatChaserSmall::bind_members(eng::ClassBinder<BatChaserSmall>& b) {
    b.method("_on_show_anim_ended", &BatChaserSmall::_on_show_anim_ended);
    b.method("_on_Timer_timeout", &BatChaserSmall::_on_Timer_timeout);
    b.method("_on_HurtboxEnemy_area_entered", &BatChaserSmall::_on_HurtboxEnemy_area_entered);
}

void BatChaserSmall::_ready() { change_state("idle", true); }

void BatChaserSmall::_physics_process(double) {
    // Homing waits while a push lasts, so it does not steer against it.
    if (state() == "fly" && !is_pushed() && kit::on_screen(_notifier.of(*this))) _home();
    velocity = move_and_slide(velocity);
}

void BatChaserSmall::_on_Timer_timeout() {
    if (!is_dead()) change_state("show");
}

void BatChaserSmall::_on_show_anim_ended() {
    // An animation that ends after the defeat must not set it flying again.
    if (!is_dead()) change_state("fly");
}

void BatChaserSmall::_on_HurtboxEnemy_area_entered(const eng::Value& area) {
    if (state() == "fly") _push_away_from(area);
}

ENG_REGISTER_SCRIPT(BatChaserSmall, "src/game_objects/enemies/bat_chaser_small");

} // namespace qv
