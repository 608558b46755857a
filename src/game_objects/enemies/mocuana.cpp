/*
 * Chases in bouts broken by attacks. The waking timer sets both "fly" and the chasing flag; each
 * change to "fly" arms the attack timer, whose timeout picks an attack and so leaves "fly" until
 * the state returns there. The physics step homes during "fly" and brakes otherwise. The wail
 * starts on waking and from its own timer, and stops on defeat or on leaving the tree.
 */
#include "src/game_objects/enemies/mocuana.hpp"

#include <vector>

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"

namespace qv {

namespace {

constexpr double SPEED = 50.0;                   // px/s
constexpr double AIM_ABOVE = 30.0;               // px over her feet
constexpr double ATTACK_MIN = 2.0, ATTACK_MAX = 4.0; // s after each return to "fly"
constexpr double ATTACK_BRAKE = 4.0;             // the speed is divided by it as an attack starts
constexpr double TRAIL_EVERY = 0.2;              // s between after-images, all its life
constexpr const char* SON = "src/game_objects/enemies/mocuana_dead_son";
// Three chances in five for the first hair attack.
const std::vector<std::string> ATTACKS{"atk_hair", "atk_hair", "atk_hair", "atk_hair2", "cry"};

} // namespace

Mocuana::Mocuana() : HomingFlyer(SPEED, AIM_ABOVE) {}

void Mocuana::bind_members(eng::ClassBinder<Mocuana>& b) {
    b.property("_is_chasing", &Mocuana::_is_chasing);
    b.method("spawn_son", &Mocuana::spawn_son);
    b.method("_on_TimerActive_timeout", &Mocuana::_on_TimerActive_timeout);
    b.method("_on_TimerNewAtk_timeout", &Mocuana::_on_TimerNewAtk_timeout);
    b.method("_on_TimerLloro_timeout", &Mocuana::_on_TimerLloro_timeout);
    b.method("_on_EnemyBase_state_changed", &Mocuana::_on_EnemyBase_state_changed);
    b.method("_on_EnemyBase_enemy_defeated", &Mocuana::_on_EnemyBase_enemy_defeated);
}

void Mocuana::_ready() {
    if (GhostTrail* trail = _trail.of(*this)) trail->start_trail(0.0, TRAIL_EVERY);
    change_state("idle", true);
}

void Mocuana::_physics_process(double) {
    if (is_dead()) return;
    // Out of "fly" it glides to a stop while it attacks.
    if (state() == "fly" && _is_chasing) _home();
    else velocity *= 0.5;
    // Keeps the velocity the slide returns, so speed lost in a collision is not pushed into the
    // obstacle again.
    velocity = move_and_slide(velocity);
}

void Mocuana::_wail(bool on) {
    eng::AudioStreamPlayer2D* snd = _wail_sound.of(*this);
    if (!snd) return;
    if (on) snd->play();
    else snd->stop();
}

void Mocuana::_on_TimerActive_timeout() {
    // The timer may run out after a defeat, and must not bring the dead back to "fly".
    if (is_dead()) return;
    _wail(true);
    change_state("fly");
    _is_chasing = true;
}

void Mocuana::_on_EnemyBase_state_changed(const eng::Value& state) {
    const std::string s = state.to_string();
    // Leaves before the turn and the timer, so the dead keep their facing and arm no further
    // attack.
    if (s == EnemyBase::DEAD) return;
    turn("to_player");
    // Only "fly" arms the timer, so the 2 to 4 s run from the return to flight, not from the start
    // of the attack before.
    if (s == "fly")
        if (eng::Timer* t = _attack_timer.of(*this)) t->start(eng::global_random().randf_range(ATTACK_MIN, ATTACK_MAX));
    if (eng::AnimationPlayer* p = _fly_player.of(*this)) p->play(s == "fly" ? "fly" : "RESET");
}

void Mocuana::_on_TimerNewAtk_timeout() {
    // A timeout outside "fly" is dropped; the next return to "fly" arms the timer anew.
    if (state() != "fly") return;
    const std::string& next = eng::global_random().pick(ATTACKS);
    // From 50 px/s this leaves 12.5, which the physics step then halves each time outside "fly":
    // 6.25, 3.125 and so on.
    velocity /= ATTACK_BRAKE;
    change_state(next);
}

void Mocuana::spawn_son() {
    eng::Node2D* pivot = _son_pivot.of(*this);
    // The marker hangs under this pivot, so a random angle puts the child somewhere on a circle.
    // It must be turned before the spawn uses the marker.
    if (pivot) pivot->set_rotation_degrees(eng::global_random().randf_range(0.0, 360.0));
    const kit::Spawn spawn{SON, nullptr};
    kit::spawn_into_room(base(), _son, spawn, _son_marker.of(*this));
}

void Mocuana::_on_TimerLloro_timeout() {
    if (state() == "fly") _wail(true);
}

// Covers removal without a defeat, which would not reach the handler below.
void Mocuana::_exit_tree() { _wail(false); }

void Mocuana::_on_EnemyBase_enemy_defeated(const eng::Value&) { _wail(false); }

ENG_REGISTER_SCRIPT(Mocuana, "src/game_objects/enemies/mocuana");

} // namespace qv
