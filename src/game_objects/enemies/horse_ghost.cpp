#include "src/game_objects/enemies/horse_ghost.hpp"

#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 400;        // px/s, the first gallop and the pace every run heads back to
constexpr double TURN_SLOWDOWN = 0.7; // of the speed kept into a turn
constexpr double RECOVERY = 0.3;      // of the way back to SPEED at each new run
constexpr int64_t DEAD_DRIFT = 100;   // px/s once defeated
constexpr double TRAIL_EVERY = 0.1;   // s between after-images

constexpr kit::StateSpeed SPEEDS[] = {{"run", 1.0}, {"dead", 1.0}};
const kit::GroundMover MOVER{SPEEDS};

} // namespace

HorseGhost::HorseGhost() : EnemyBody(0, SPEED) {}

void HorseGhost::bind_members(eng::ClassBinder<HorseGhost>& b) {
    b.property("limit_l_position", &HorseGhost::limit_l_position);
    b.property("limit_r_position", &HorseGhost::limit_r_position);
    b.property_readonly("_can_run", &HorseGhost::can_run);
    b.method("_galloping_snd", &HorseGhost::_galloping_snd);
    b.method("_on_AnimationPlayer_animation_started", &HorseGhost::_on_AnimationPlayer_animation_started);
    b.method("_on_AnimationPlayer_animation_finished", &HorseGhost::_on_AnimationPlayer_animation_finished);
    b.method("_on_Sprite_frame_changed", &HorseGhost::_on_Sprite_frame_changed);
    b.method("_on_EnemyBase_enemy_defeated", &HorseGhost::_on_EnemyBase_enemy_defeated);
}

void HorseGhost::_ready() {
    change_state("idle", true);
    if (!_limits.read(*this, limit_l_position, limit_r_position, "the horse stands")) return;
    _can_run = true;
    if (GhostTrail* trail = _trail.of(*this)) trail->start_trail(0.0, TRAIL_EVERY);
    if (eng::Timer* cooldown = _cooldown.of(*this)) {
        cooldown->start();
        _run_after_cooldown(cooldown);
    }
}

eng::Task HorseGhost::_run_after_cooldown(eng::Timer* cooldown) {
    co_await eng::wait_signal(cooldown, "timeout");
    change_state("run", true);
}

void HorseGhost::_physics_process(double delta) {
    MOVER.set_horizontal(*this);
    eng::Timer* cooldown = _cooldown.of(*this);
    // Both limits wait for the cool-down, so a horse that the component kept from turning does
    // not start a new turn at every frame past its marker.
    if (_can_run && cooldown && cooldown->is_stopped()) {
        const double x = get_global_position().x;
        const int64_t f = facing();
        if ((f == -1 && x <= _limits.left.x) || (f == 1 && x >= _limits.right.x)) {
            cooldown->start();
            _start_turn();
        }
    }
    // During "changedir" it keeps galloping at the velocity of its last "run" frame.
    MOVER.fall_and_slide(*this, delta);
}

void HorseGhost::_start_turn() {
    if (state() != "run") return;
    speed = int64_t(TURN_SLOWDOWN * double(speed));
    change_state("changedir");
    kit::play_on_screen(_notifier.of(*this), "horse_snore");
    kit::stop_sound("ghost_galloping");
}

void HorseGhost::_galloping_snd() { kit::play_sound("ghost_galloping"); }

void HorseGhost::_on_AnimationPlayer_animation_started(const eng::StringName& anim_name) {
    if (anim_name == eng::StringName("run")) speed = int64_t(double(speed) + RECOVERY * double(SPEED - speed));
}

void HorseGhost::_on_AnimationPlayer_animation_finished(const eng::StringName& anim_name) {
    if (anim_name != eng::StringName("changedir")) return;
    turn("inverse");
    change_state("run");
}

void HorseGhost::_on_Sprite_frame_changed() {
    eng::Sprite* sprite = _sprite.of(*this);
    eng::Sprite* copy = _sprite_copy.of(*this);
    if (sprite && copy) copy->set_frame(sprite->get_frame());
}

void HorseGhost::_on_EnemyBase_enemy_defeated(const eng::Value&) {
    speed = DEAD_DRIFT;
    kit::stop_sound("horse_snore");
    kit::stop_sound("ghost_galloping");
}

ENG_REGISTER_SCRIPT(HorseGhost, "src/game_objects/enemies/horse_ghost");

} // namespace qv
