#include "src/game_objects/enemies/crow.hpp"

#include "engine/core/math_funcs.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 300;                        // px/s, the dive
constexpr double CREEP_SPEED = 30.0;                  // px/s
const eng::Vector2 DIVE_AIM{0.0, -30.0};              // px from the heroine's feet
const eng::Vector2 CREEP_AIM{0.0, -40.0};
constexpr double ARRIVE = 10.0;                       // px
constexpr double ATTACK_MIN = 0.5, ATTACK_MAX = 1.0;  // s from each return to flying
constexpr double LOW = 80.0;                          // px above her: no higher, it rises to shift
constexpr double RISE = 60.0, SINK = 30.0;            // px of a shift from low or from high
constexpr double SHIFT_TIME = 1.5;                    // s
constexpr double FAN[] = {0.0, 45.0, -45.0};          // degrees off the line to her
const kit::Spawn FEATHER{"src/game_objects/enemies_weapons/feather_crown", nullptr, true, false};

} // namespace

Crow::Crow() : EnemyBody(0, SPEED) { _dive.speed = double(SPEED); }

void Crow::bind_members(eng::ClassBinder<Crow>& b) {
    b.property("dive_time_limit", &Crow::dive_time_limit);
    b.property_readonly("_is_chasing", &Crow::is_chasing);
    b.property_readonly("_is_chasing_slow", &Crow::is_chasing_slow);
    b.property_readonly("_last_player_pos", &Crow::get_last_player_pos);
    b.method("to_fly", &Crow::to_fly);
    b.method("move_to_rand_pos", &Crow::move_to_rand_pos);
    b.method("set_chase", &Crow::set_chase);
    b.method("spawn_feathers", &Crow::spawn_feathers);
    b.method("_crow_snd", &Crow::_crow_snd);
    b.method("_on_attack_end", &Crow::_on_attack_end);
    b.method("_on_Area2DDetectPlayer_area_entered", &Crow::_on_Area2DDetectPlayer_area_entered);
    b.method("_on_TimerRepeatAtk_timeout", &Crow::_on_TimerRepeatAtk_timeout);
    b.method("_on_Tween_tween_all_completed", &Crow::_on_Tween_tween_all_completed);
    b.method("_on_Sprite_frame_changed", &Crow::_on_Sprite_frame_changed);
    b.signal("moved_to_rand_pos");
}

void Crow::_ready() {
    change_state("idle", true);
    // Its outline is lit on its own, not with every crow sharing the scene's material.
    if (eng::Sprite* outline = _outline.of(*this); outline && outline->get_material())
        outline->set_material(outline->get_material()->duplicate().cast<eng::Material>());
}

void Crow::_physics_process(double delta) {
    if (is_dead() || state() == "idle" || _mover.is_moving(*this)) return;
    EnemyBase* b = base();
    if (_dive.is_active()) {
        // Ended, it hangs there until its next attack clears the dive; arriving once is enough.
        if (_dive.is_over()) return;
        turn("to_player");
        if (_dive.step(*this, delta)) return _arrive();
    } else if (_is_chasing_slow || !_on_screen()) {
        // Out of view it creeps after her whatever it was doing.
        const eng::Vector2 aim = b ? b->get_player_position(CREEP_AIM) : get_global_position();
        turn("to_player");
        if (get_global_position().distance_to(aim) < ARRIVE) return _arrive();
        velocity = get_global_position().direction_to(aim) * CREEP_SPEED;
    } else {
        velocity = eng::Vector2();
    }
    velocity = move_and_slide(velocity);
}

void Crow::_arrive() {
    velocity = eng::Vector2();
    if (EnemyBase* b = base()) b->state = "fly";
    to_fly();
}

void Crow::to_fly() {
    if (state() != "attack") {
        change_state("fly", true);
        _is_chasing_slow = true;
    }
    if (eng::Timer* t = _attack_timer.of(*this); t && t->is_stopped())
        t->start(eng::global_random().randf_range(ATTACK_MIN, ATTACK_MAX));
}

void Crow::_on_Area2DDetectPlayer_area_entered(const eng::Value&) {
    if (state() != "idle") return;
    kit::play_sound("crow");
    to_fly();
}

void Crow::_on_TimerRepeatAtk_timeout() {
    if (state() != "fly") return;
    move_to_rand_pos();
    _attack_after_moving();
}

// A crow that dies on the way never gets there, and never attacks.
eng::Task Crow::_attack_after_moving() {
    co_await eng::wait_signal(this, "moved_to_rand_pos");
    EnemyBase* b = base();
    if (!b) co_return;
    b->change_state(eng::global_random().bounded(2) == 0 ? "attack_a" : "attack_b", true);
    // Either animation reads as one state.
    b->state = "attack";
    velocity = eng::Vector2();
    _dive.stop();
    _is_chasing_slow = false;
    _mover.stop(*this);
}

void Crow::move_to_rand_pos() {
    if (is_dead() || state() == "idle" || state() == "attack") return;
    turn("to_player");
    EnemyBase* b = base();
    eng::Node2D* pivot = _pivot.of(*this);
    eng::Node2D* pos = _next_pos.of(*this);
    if (!b || !pivot || !pos) return;
    // The point lies on the pivot's negative x axis: turning the pivot picks a way up or down
    // toward the side it faces.
    const bool low = get_global_position().y >= b->get_player_position().y - LOW;
    const bool right = b->facing == 1;
    double from;
    if (low) from = right ? 90.0 : 0.0;
    else from = right ? 180.0 : 270.0;
    pos->set_position({-(low ? RISE : SINK), 0.0});
    pivot->set_rotation(eng::deg2rad(eng::global_random().randf_range(from, from + 90.0)));
    _mover.glide_to(*this, pos->get_global_position(), SHIFT_TIME, eng::TRANS_SINE, eng::EASE_IN_OUT);
}

void Crow::_on_Tween_tween_all_completed() {
    if (state() == "fly") emit_signal("moved_to_rand_pos");
}

void Crow::set_chase(bool val) {
    _dive.stop();
    turn("to_player");
    velocity = eng::Vector2();
    if (val || state() != "attack") {
        EnemyBase* b = base();
        _last_player_pos = b ? b->get_player_position(DIVE_AIM) : get_global_position();
    }
    if (val) _dive.start(_last_player_pos, dive_time_limit);
}

void Crow::spawn_feathers() {
    kit::play_sound("sword_slash_light");
    for (double angle : FAN)
        kit::spawn_into_room(base(), _feather, FEATHER, _feathers_at.of(*this), true,
                             [angle](eng::Node& feather) { feather.set("angle_variation", angle); });
}

void Crow::_crow_snd() { kit::play_sound("crow"); }

void Crow::_on_attack_end() {
    if (EnemyBase* b = base(); b && !b->is_dead()) b->state = "fly";
    to_fly();
}

void Crow::_on_Sprite_frame_changed() {
    eng::Sprite* sprite = _sprite.of(*this);
    eng::Sprite* outline = _outline.of(*this);
    if (sprite && outline) outline->set_frame(sprite->get_frame());
}

ENG_REGISTER_SCRIPT(Crow, "src/game_objects/enemies/crow");

} // namespace qv
