#include "src/game_objects/enemies/mocuana_dead_son.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr double SPEED_MIN = 50.0, SPEED_MAX = 90.0; // px/s, drawn at ready
constexpr double AIM_ABOVE = 30.0;                   // px over her feet

} // namespace

MocuanaDeadSon::MocuanaDeadSon() : HomingFlyer(SPEED_MIN, AIM_ABOVE) {}

void MocuanaDeadSon::bind_members(eng::ClassBinder<MocuanaDeadSon>& b) {
    b.property("_is_chasing", &MocuanaDeadSon::_is_chasing);
    b.method("_on_TimerActive_timeout", &MocuanaDeadSon::_on_TimerActive_timeout);
    b.method("_on_TimerAutoDead_timeout", &MocuanaDeadSon::_on_TimerAutoDead_timeout);
}

void MocuanaDeadSon::_ready() {
    // Shown straight on the player: the component's state stays "idle".
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("appear");
    _homing.speed = eng::global_random().randf_range(SPEED_MIN, SPEED_MAX);
    speed = int64_t(_homing.speed);
}

void MocuanaDeadSon::_physics_process(double) {
    if (is_dead()) return;
    if (state() == "fly" && _is_chasing) _home();
    velocity = move_and_slide(velocity);
}

void MocuanaDeadSon::_on_TimerActive_timeout() {
    if (is_dead()) return;
    _is_chasing = true;
    change_state("fly");
}

// Not a defeat: the hurt box books nothing for a child that fades by itself.
void MocuanaDeadSon::_on_TimerAutoDead_timeout() {
    if (is_dead()) return;
    change_state(EnemyBase::DEAD);
    // Nor can a blow while it fades make a defeat of it.
    if (eng::Node* hurtbox = base() ? base()->get_hurtbox() : nullptr) hurtbox->set_deferred("monitoring", false);
}

ENG_REGISTER_SCRIPT(MocuanaDeadSon, "src/game_objects/enemies/mocuana_dead_son");

} // namespace qv
