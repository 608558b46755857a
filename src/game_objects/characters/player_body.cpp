/*
 * Holds the table of blows and the physical steps that a controller applies to a body it passes
 * in: rumble, corner nudge and death rise. Nothing is kept between calls; velocity and states stay
 * with the caller. The nudge tests the rise of the coming frame, so it belongs just before the
 * caller's own move.
 */
#include "src/game_objects/characters/player_body.hpp"

#include "engine/physics/kinematic_body2d.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/tween.hpp"
#include "src/autoload/gamepad.hpp"

namespace qv {

namespace {
constexpr double DEATH_RISE = 100.0;          // px
constexpr double DEATH_RISE_TIME = 10.0;      // s
constexpr double DEATH_BLOOD_LIFETIME = 10.0; // s

constexpr PlayerBody::Knock KNOCKS[PlayerBody::KNOCK_COUNT] = {
    {0.5, {1.0, 1.0, 0.8}, {0.0, 0.2}, 250.0, 500.0, 1.1},
    {0.4, {0.3, 0.0, 0.3}, {0.0, 0.0}, 75.0, 25.0, 0.0},
    {0.6, {0.4, 0.1, 0.3}, {0.0, 0.0}, 150.0, 75.0, 0.4},
    {0.6, {0.8, 0.8, 0.6}, {5.0, 0.1}, 200.0, 100.0, 0.6},
};

int64_t sign_of(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
} // namespace

const PlayerBody::Knock& PlayerBody::knock(int64_t intensity) { return KNOCKS[is_knock(intensity) ? intensity : 1]; }

void PlayerBody::rumble(const Rumble& r) {
    if (Gamepad* pad = Gamepad::singleton()) pad->start_vibration(0, r.weak, r.strong, r.secs);
}

bool PlayerBody::correct_corner(eng::KinematicBody2D& body, eng::Vector2& velocity, double amount, double step,
                                double delta) {
    if (velocity.y >= 0) return false;
    const eng::Vector2 rise(0, velocity.y * delta);
    const eng::Transform2D from = body.get_global_transform();
    if (!body.test_move(from, rise)) return false;
    // With a step of 0.5 and an amount of 7.5 this tries 0.5, 1.0 and so on to 7.5, so the
    // smallest shift wins. The 1e-9 keeps rounding from losing the last one.
    for (double shift = step; shift <= amount + 1e-9; shift += step) {
        for (double dir : {-1.0, 1.0}) {
            eng::Transform2D moved = from;
            moved.origin.x += dir * shift;
            // The way to the side must be free as well as the rise from there, or the shift could
            // put her into a wall.
            if (body.test_move(from, {dir * shift, 0}) || body.test_move(moved, rise)) continue;
            body.set_global_position(body.get_global_position() + eng::Vector2(dir * shift, 0));
            // A shift to the left (-1) drops a speed to the right, which would carry her back
            // under the corner.
            if (sign_of(velocity.x) == -int64_t(dir)) velocity.x = 0;
            return true;
        }
    }
    return false;
}

void PlayerBody::rise_dead(eng::Node2D& body, eng::CPUParticles2D* blood, eng::Color tint) {
    if (blood) {
        blood->set_lifetime(DEATH_BLOOD_LIFETIME);
        blood->set_lifetime_randomness(1.0);
        blood->set_emitting(true);
    }
    auto* rise = new eng::Tween();
    rise->set_name("TweenDeath");
    body.add_child(rise);
    rise->interpolate_property(&body, "position", body.get_position(),
                               body.get_position() - eng::Vector2(0, DEATH_RISE), DEATH_RISE_TIME);
    rise->start();
    body.set_modulate(tint);
}

} // namespace qv
