/*
 * Runs a ghost by a coroutine and a physics step that share its opacity and target. start_chase
 * stores the target and launches _chase, which fades in, arms the hit shape for a while and fades
 * out; the physics step reads the opacity to know when it may move. Death is final: nothing clears
 * _is_dead, and _chase looks at it after each wait.
 */
#include "src/game_objects/enemies/kid_ghost.hpp"

#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/enemies/kit/attack_gates.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr double SPEED = 50.0;      // px/s
constexpr double AIM_ABOVE = 20.0;  // px over the bell
constexpr double FADE = 0.8;        // s, in and out
constexpr double CHASE = 1.5;       // s fully seen, going for the bell
constexpr double TRAIL_EVERY = 0.2; // s between after-images
constexpr const char* BELL_GROUP = "bell";

} // namespace

KidGhost::KidGhost() : _homing{SPEED, AIM_ABOVE} { add_to_group(GROUP); }

void KidGhost::bind_members(eng::ClassBinder<KidGhost>& b) {
    b.property("velocity", &KidGhost::velocity);
    b.property_readonly("_chasing", &KidGhost::is_chasing);
    b.property_readonly("_is_dead", &KidGhost::is_dead);
    b.property_readonly("_target_node", &KidGhost::get_target_node);
    b.method("start_chase", &KidGhost::start_chase);
    b.method("_on_AreaDetectBell_area_entered", &KidGhost::_on_AreaDetectBell_area_entered);
}

void KidGhost::_ready() {
    if (eng::AnimationPlayer* anim = _anim.of(*this)) anim->play("idle");
    if (eng::CPUParticles2D* p = _particles.of(*this)) p->set_emitting(true);
    // Zero opacity hides the ghost and also holds it still, since the physics step moves it only
    // at full opacity.
    eng::Color c = get_modulate();
    c.a = 0.0;
    set_modulate(c);
    _hurting(false);
}

void KidGhost::_physics_process(double) {
    eng::Node2D* target = _target_node.get();
    // Requiring full opacity keeps it in place during both fades. Out of view it also halts, but
    // the chase time in _chase runs on.
    if (target && get_modulate().a >= 1.0 && kit::on_screen(_notifier.of(*this)))
        velocity = _homing.toward(*this, target->get_global_position());
    else
        velocity = eng::Vector2();
    velocity = move_and_slide(velocity);
}

void KidGhost::start_chase(eng::Node* node_to_chase) {
    auto* target = dynamic_cast<eng::Node2D*>(node_to_chase);
    // A ring during a chase is dropped, so the first bell stays the target. A node that is not a
    // Node2D is refused before any flag is set.
    if (_chasing || _is_dead || !target) return;
    if (eng::Sprite* sprite = _sprite.of(*this))
        sprite->set_flip_h(target->get_global_position().x > get_global_position().x);
    _target_node = target;
    // Set before the coroutine starts, so a second ring cannot launch another chase beside it.
    _chasing = true;
    _chase();
}

void KidGhost::_hurting(bool on) { kit::switch_shape(_hit_shape.of(*this), on); }

eng::Task KidGhost::_fade(double to_alpha) {
    eng::Tween* tween = _tween.of(*this);
    // Without a tween the fade ends at once and the opacity stays as it was.
    if (!tween) co_return;
    tween->interpolate_property(this, "modulate:a", get_modulate().a, to_alpha, FADE);
    tween->start();
    co_await eng::wait_signal(tween, "tween_all_completed");
}

// One ring: fade in, go for the bell, fade out; only then the next ring counts. Each step
// stops if a bell has laid it to rest meanwhile.
eng::Task KidGhost::_chase() {
    co_await _fade(1.0);
    // Without this check, a ghost laid to rest during the fade in would have its hit shape
    // switched on again. A full chase takes 0.8 + 1.5 + 0.8 = 3.1 s, and rings in that time are
    // ignored.
    if (_is_dead) co_return;
    _hurting(true);
    if (GhostTrail* trail = _trail.of(*this)) trail->start_trail(0.0, TRAIL_EVERY);
    co_await eng::wait(CHASE);
    if (_is_dead) co_return;
    _hurting(false);
    if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
    co_await _fade(0.0);
    if (_is_dead) co_return;
    _chasing = false;
}

void KidGhost::_on_AreaDetectBell_area_entered(const eng::Value& area) {
    auto* bell = area.to_object_as<eng::Node>();
    if (_is_dead || !bell || !bell->is_in_group(BELL_GROUP)) return;
    _hurting(false);
    // Set before the signal goes out, so its listeners already find the ghost dead, and the check
    // above lets the defeat be reported only once.
    _is_dead = true;
    if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
    if (eng::AnimationPlayer* anim = _anim.of(*this)) anim->play("dead");
    kit::play_sound("aetheril_death");
    // Counted by whoever counts defeats in the room (the bell puzzle's doors among them).
    VarsGlobal* vars = VarsGlobal::singleton();
    if (eng::Node* room = vars ? vars->GameScenario.get() : nullptr) room->emit_signal("enemy_defeated", IDENTIFIER);
}

ENG_REGISTER_SCRIPT(KidGhost, "src/game_objects/enemies/kid_ghost");

} // namespace qv
