/*
 * Sets up the Thrower cycle for a bomb and adds a leap, with the distance across to the heroine
 * choosing between them. Both attacks run under the state name "attack", so one test keeps a
 * second from starting. The fuse sound begins on the animation's call and is cut when a state is
 * entered, when the bomb is released or when the goblin leaves the screen.
 */
#include "src/game_objects/enemies/goblin_assasin.hpp"

#include <cmath>

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 450;     // px/s²
constexpr int64_t SPEED = 85;        // px/s
constexpr double EDGE_HOP = -200.0;  // px/s upward
constexpr double LEAP_REACH = 60.0;  // px across to the heroine, at most, for a leap
constexpr double LEAP = -180.0;      // px/s upward
constexpr double LEAP_CARRY = 80.0;  // px/s toward her through the air
constexpr double HOP_DRIFT = 40.0;   // px/s sideways after a hop
constexpr double AFTER_LEAP = 0.1;   // s before the leap carries it
constexpr const char* FUSE = "ignite_bomb";

kit::ThrowCycle table() {
    kit::ThrowCycle c;
    c.weapon = "src/game_objects/enemies_weapons/goblinbomb";
    c.marker = "Sprite/Position2DSpear";
    c.attack = "attack";
    c.faces_on_entry = {"attack"};
    c.hops_only_standing = true;
    c.edge_hop = EDGE_HOP;
    return c;
}

} // namespace

GoblinAssasin::GoblinAssasin() : Thrower(GRAVITY, SPEED, table()) {}

void GoblinAssasin::bind_members(eng::ClassBinder<GoblinAssasin>& b) {
    b.method("make_attack", &GoblinAssasin::make_attack);
    b.method("_snd_ignite", &GoblinAssasin::_snd_ignite);
    b.method("spawn_spear", &GoblinAssasin::spawn_spear);
    b.method("_on_SpearThrowed", &GoblinAssasin::_on_SpearThrowed);
}

void GoblinAssasin::make_attack() {
    EnemyBase* b = base();
    if (!b || in({"attack", "dead"})) return;
    // Height is ignored: a heroine 10 px across and far overhead still draws a leap, as does one
    // at exactly 60 px, while 61 px draws a bomb.
    const double across = std::abs(b->get_player_position().x - get_global_position().x);
    if (across > LEAP_REACH) {
        kit::play_sound("goblin_laugh");
        // The bomb plays the throw while the state reads "attack", so nothing starts another.
        change_state("throw");
        b->state = "attack";
        return;
    }
    kit::play_sound("goblin_grunt");
    change_state("attack");
    // No push is given in mid-air. Under 450 px/s² a launch at 180 px/s peaks after 0.4 s, 36 px
    // up.
    if (is_on_floor()) velocity.y = LEAP;
    if (eng::Timer* t = move_after_jump()) t->start(AFTER_LEAP);
}

void GoblinAssasin::_snd_ignite() { kit::play_sound(FUSE); }

void GoblinAssasin::state_entered(const std::string& state) {
    kit::stop_sound(FUSE);
    Thrower::state_entered(state);
}

void GoblinAssasin::released() { kit::stop_sound(FUSE); }

void GoblinAssasin::_on_VisibilityNotifierCameraArea_screen_exited() {
    kit::stop_sound(FUSE);
    Thrower::_on_VisibilityNotifierCameraArea_screen_exited();
}

void GoblinAssasin::_on_TimerMoveAfterJump_timeout() {
    if (state() != "attack" || is_on_floor()) return;
    auto* anim = dynamic_cast<eng::AnimationPlayer*>(base()->get_anim_player());
    // A bomb throw also reads "attack", so the animation playing tells the leap apart. A leap with
    // facing() at -1 gets -80 px/s; anything else drifts at 40 px/s to a random side.
    if (anim && anim->get_current_animation() == eng::StringName("attack")) velocity.x = LEAP_CARRY * double(facing());
    else velocity.x = kit::even_draw() ? -HOP_DRIFT : HOP_DRIFT;
}

ENG_REGISTER_SCRIPT(GoblinAssasin, "src/game_objects/enemies/goblin_assasin");

} // namespace qv
