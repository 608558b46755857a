/*
 * Runs one configurable enemy projectile or effect from its scene's properties. Makers set values
 * by field name; these are checked against the declared defaults and kept in `_values`, from which
 * `_ready` takes direction and motion before it starts coroutines for the timed parts. Kinematic
 * motions are stepped in `_physics_process`, while a pushed one is left to the physics engine. The
 * coroutines switch harm on and off through `_set_harming`, and the various endings meet in
 * `queue_free`. `fields` has to be set before any value, because an undeclared name is refused.
 */
#include "src/game_objects/enemies_weapons/stand_in_attack.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"
#include "engine/core/message_queue.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/box2d_world.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/classes/physics_helper.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/room/room_camera.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

namespace {

// Every field some enemy sets on some attack; each scene declares the ones it has.
constexpr const char* FIELD_NAMES[] = {"dir",        "direction",       "target_position", "target",
                                       "auto_target", "speed",          "angle_variation", "angle_degrees",
                                       "time_active", "kick_force",     "play_snd",        "gravity_enabled",
                                       "max_speed",   "type_2",         "fire_instance",   "time_to_start",
                                       "delay",       "set_pos_on_player"};
// Follows the table, so a name added there is bound without other changes.
constexpr size_t FIELD_COUNT = std::size(FIELD_NAMES);

constexpr double WORLD_GRAVITY = 98.0; // px/s², when the attack is outside any world
constexpr int64_t EASIEST = 0;         // difficulty_base
constexpr double KICK_FROM = -60.0;    // degrees, times the kick's direction
constexpr double KICK_TO = -120.0;
constexpr double KICK_FORCE = 200.0;   // for a scene without the field

// The value in the field's own type, or nil when it cannot be one.
eng::Value as_type_of(const eng::Value& declared, const eng::Value& v) {
    // The declared default fixes the type: an integer 3 given to a REAL field is stored as 3.0,
    // while a string given to it is refused. Types other than numbers and booleans must match
    // exactly. Since nil also means refusal, a field declared with a nil default takes nothing.
    switch (declared.type()) {
    case eng::ValueType::INT:
        return v.is_num() ? eng::Value(v.to_int()) : eng::Value();
    case eng::ValueType::REAL:
        return v.is_num() ? eng::Value(v.to_real()) : eng::Value();
    case eng::ValueType::BOOL:
        return v.type() == eng::ValueType::BOOL || v.is_num() ? eng::Value(v.to_bool()) : eng::Value();
    default:
        return v.type() == declared.type() ? v : eng::Value();
    }
}

} // namespace

// The binder takes member functions that are not told which property they serve, so each table
// index gets its own getter and setter, with the name fixed at compile time.
template <size_t I>
eng::Value StandInAttack::_get_field() const {
    return get_field_value(FIELD_NAMES[I]);
}

template <size_t I>
void StandInAttack::_set_field(const eng::Value& value) {
    set_field_value(FIELD_NAMES[I], value);
}

// Expands to one property call per index, in table order. Names the scene does not declare are
// bound too; set_field_value is what turns them down.
template <size_t... I>
void StandInAttack::_bind_fields(eng::ClassBinder<StandInAttack>& b, std::index_sequence<I...>) {
    (b.property(FIELD_NAMES[I], &StandInAttack::_get_field<I>, &StandInAttack::_set_field<I>), ...);
}

StandInAttack::StandInAttack() { set_collision_layer(0); }

void StandInAttack::bind_members(eng::ClassBinder<StandInAttack>& b) {
    // First in scene files, so that the fields it declares exist for what follows.
    b.property("fields", &StandInAttack::_get_fields, &StandInAttack::_set_fields);
    _bind_fields(b, std::make_index_sequence<FIELD_COUNT>{});
    b.property("motion", &StandInAttack::motion);
    b.property("motion_speed", &StandInAttack::motion_speed);
    b.property("aim_offset", &StandInAttack::aim_offset);
    b.property("fall_gravity", &StandInAttack::fall_gravity);
    b.property("arc_height", &StandInAttack::arc_height);
    b.property("speed_cap", &StandInAttack::speed_cap);
    b.property("target_jitter", &StandInAttack::target_jitter);
    b.property("launch", &StandInAttack::launch);
    b.property("face_player_at_entry", &StandInAttack::face_player_at_entry);
    b.property("mirror", &StandInAttack::mirror);
    b.property("rotations", &StandInAttack::rotations);
    b.property("show_sounds", &StandInAttack::show_sounds);
    b.property("show_animation", &StandInAttack::show_animation);
    b.property("free_at_animation_end", &StandInAttack::free_at_animation_end);
    b.property("life_time", &StandInAttack::life_time);
    b.property("shake", &StandInAttack::shake);
    b.property("shake_ignores_settings", &StandInAttack::shake_ignores_settings);
    b.property("rumble", &StandInAttack::rumble);
    b.property("harm_delay", &StandInAttack::harm_delay);
    b.property("harm_time", &StandInAttack::harm_time);
    b.property("linger_time", &StandInAttack::linger_time);
    b.property("harm_particles", &StandInAttack::harm_particles);
    b.property("ground_test", &StandInAttack::ground_test);
    b.property("strike", &StandInAttack::strike);
    b.property("spawn_scene", &StandInAttack::spawn_scene);
    b.property("spawn_group", &StandInAttack::spawn_group);
    b.property("burst_scene", &StandInAttack::burst_scene);
    b.property("burst_speeds", &StandInAttack::burst_speeds);
    b.property("burst_speeds_easy", &StandInAttack::burst_speeds_easy);
    b.property("burst_rise", &StandInAttack::burst_rise);
    b.property("burst_sounds", &StandInAttack::burst_sounds);
    b.property("burst_linger", &StandInAttack::burst_linger);
    b.method("kick", &StandInAttack::kick, {eng::Value(0)});
    b.method("is_harming", &StandInAttack::is_harming);
    b.method("was_added_deferred", &StandInAttack::was_added_deferred);
    b.method("get_fields_set", &StandInAttack::get_fields_set);
    b.signal("stoped");
}

// --- fields

void StandInAttack::_set_fields(const eng::Dictionary& declared) {
    fields = declared;
    // A deep copy, so that later sets leave `fields` with the declared defaults, which stay the
    // reference for types. Declaring again discards the values set so far and the record of them.
    _values = declared.duplicate(true);
    _fields_set = eng::Dictionary();
}

eng::Value StandInAttack::get_field_value(const std::string& name) const { return _values.get(name); }

void StandInAttack::set_field_value(const std::string& name, const eng::Value& value) {
    const eng::Value* declared = fields.find(name);
    if (!declared) {
        // A real attack would not have it either: the maker's code names the wrong field.
        eng::log_error(eng::cat(_scene_name(), ": no field ", name, " on this attack"));
        return;
    }
    // Checked before anything is stored: a refused value leaves the earlier one in place and does
    // not appear in `_fields_set`.
    eng::Value v = as_type_of(*declared, value);
    if (v.is_nil()) {
        eng::log_error(eng::cat(_scene_name(), ": field ", name, " cannot take ", value));
        return;
    }
    _values.set(name, v);
    _fields_set.set(name, v);
}

std::string StandInAttack::_scene_name() const {
    // The node's name stands in when it has no scene file of its own, so log lines still point
    // somewhere.
    return get_filename().empty() ? get_name().str() : get_filename();
}

double StandInAttack::_real(const char* name, double fallback) const {
    // The fallback applies only when the field is absent or not a number. A declared 0 counts as a
    // value: with `speed` at 0, motion_speed is not used.
    const eng::Value* v = _values.find(name);
    return v && v->is_num() ? v->to_real() : fallback;
}

int64_t StandInAttack::_direction() const {
    // Only the sign counts, and "dir" wins over "direction" when both are numbers: -3 gives -1,
    // while 0 gives 1. The result is never 0, so it can be used as a factor for scales and speeds.
    for (const char* name : {"dir", "direction"})
        if (const eng::Value* v = _values.find(name); v && v->is_num()) return v->to_real() < 0 ? -1 : 1;
    return 1;
}

StandInAttack::Motion StandInAttack::get_motion() const {
    if (motion == "level") return Motion::LEVEL;
    if (motion == "aimed") return Motion::AIMED;
    if (motion == "arc") return Motion::ARC;
    if (motion == "impulse") return Motion::IMPULSE;
    // Any other text, a misspelt one included, ends up here and makes an attack that does not move
    // itself.
    return Motion::EFFECT;
}

eng::Node2D* StandInAttack::_player() const {
    VarsGlobal* vars = VarsGlobal::singleton();
    // Null when there is no global state or no player at the moment, so callers test it and fall
    // back.
    return vars ? dynamic_cast<eng::Node2D*>(vars->Player.get()) : nullptr;
}

HitboxEnemy* StandInAttack::_hitbox() const { return dynamic_cast<HitboxEnemy*>(find_node("HitboxEnemy")); }

// --- life

void StandInAttack::_enter_tree() {
    // Only the first entry counts: moving the node to another parent later must not overwrite how
    // its maker added it.
    if (_entered) return;
    _entered = true;
    _added_deferred = eng::MessageQueue::get().is_flushing();
}

void StandInAttack::_ready() {
    // Only reported: the attack goes on without a hit box, and `_set_harming` then changes just
    // the flag and the particles.
    if (!_hitbox()) eng::log_error(eng::cat(_scene_name(), ": an attack needs its HitboxEnemy"));
    if (auto* n = get_node_as<eng::VisibilityNotifier2D>("VisibilityNotifier2D"))
        n->connect("screen_exited", eng::callable_mp(this, &StandInAttack::_on_screen_exited));
    for (const char* name : {"HurtboxEnemySimple", "HurtboxEnemy"})
        if (eng::Node* hb = get_node_or_null(name); hb && hb->has_signal("defeated"))
            hb->connect("defeated", eng::callable_mp(this, &StandInAttack::_on_hurtbox_defeated));
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"))
        anim->connect("animation_finished", eng::callable_mp(this, &StandInAttack::_on_animation_finished));

    if (eng::Node2D* player = face_player_at_entry ? _player() : nullptr) {
        const int64_t side = GScenario::get_facing_pointing_to(this, player);
        // Written straight into `_values`, past set_field_value, so get_fields_set still lists
        // only what the maker set. It has to come before the mirroring and the motion, which both
        // read the direction.
        for (const char* name : {"dir", "direction"})
            if (_values.has(name)) _values.set(name, side);
    }
    if (auto* turned = mirror.is_empty() ? nullptr : get_node_as<eng::Node2D>(mirror)) {
        eng::Vector2 s = turned->get_scale();
        // The absolute value makes the result independent of how the scene was drawn: a scale of
        // -2 becomes 2 for direction 1 and -2 for direction -1.
        s.x = std::abs(s.x) * double(_direction());
        turned->set_scale(s);
    }
    if (!rotations.empty())
        set_rotation(eng::deg2rad(rotations[eng::global_random().pick_index(rotations.size())].to_real()));

    // The velocity is worked out once, from the place and values at entry. A `speed` set
    // afterwards is recorded but does not change the flight.
    _start_motion();
    // The other two kinds show later: after the ground has been found, or after the strike's first
    // wait.
    if (!ground_test && !strike) _show();
    if (!spawn_scene.empty()) connect("body_entered", eng::callable_mp(this, &StandInAttack::_on_body_entered));
    // Runs beside whatever `_run` starts, and needs both the timer node and a scene to burst into.
    if (auto* t = get_node_as<eng::Timer>("TimerBurst"); t && !burst_scene.empty()) _burst(t);
    _run();
}

void StandInAttack::_start_motion() {
    const int64_t dir = _direction();
    const double speed = _real("speed", motion_speed);
    const Motion m = get_motion();
    if (m == Motion::IMPULSE) {
        // Pushed and falling, without turning, and keeping its speed through the air.
        set_mode(MODE_CHARACTER);
        if (get_linear_damp() < 0.0) set_linear_damp(0.0);
        eng::Box2DWorld* world = eng::Box2DWorld::of(this);
        const double g = world ? world->get_gravity().length() : WORLD_GRAVITY;
        // Scales the world's gravity so that the fall matches fall_gravity: 196 in a world of 98
        // gives a scale of 2. A world without gravity gives 0 instead of a division by zero.
        set_gravity_scale(g > 0.0 ? fall_gravity / g : 0.0);
        // A `speed` field, where the scene has one, is the push along its direction.
        set_linear_velocity(get_linear_velocity() + eng::Vector2(_real("speed", launch.x) * double(dir), launch.y));
        return;
    }
    set_mode(MODE_KINEMATIC);
    const eng::Vector2 here = get_global_position();
    if (m == Motion::LEVEL) {
        const double a = eng::deg2rad(_real("angle_degrees", 0.0));
        // Positive angles point up on either side, since y grows downward: 30 degrees at speed 100
        // with direction -1 gives about (-86.6, -50).
        _velocity = eng::Vector2(std::cos(a) * double(dir), -std::sin(a)) * speed;
    } else if (m == Motion::AIMED) {
        const bool has_target = _values.has("target_position") || _values.has("target");
        // Without an `auto_target` field, the heroine is the target only if the scene declares no
        // target field. The declaration decides, not whether the maker has set it.
        const bool auto_target = _values.has("auto_target") ? _values.get("auto_target").to_bool() : !has_target;
        eng::Node2D* player = _player();
        // Used when the heroine is wanted but absent: a point straight ahead, so the attack still
        // flies along its direction.
        eng::Vector2 target = here + eng::Vector2(double(dir), 0);
        if (auto_target && player) target = player->get_global_position() + aim_offset;
        else if (!auto_target) target = _values.get(_values.has("target_position") ? "target_position" : "target").to_vector2();
        eng::Vector2 d = target - here;
        // A target at the very start position has no direction to normalize, so it flies level
        // instead.
        d = d.length() > 0.0 ? d.normalized() : eng::Vector2(double(dir), 0);
        _velocity = d.rotated(eng::deg2rad(_real("angle_variation", 0.0))) * speed;
    } else if (m == Motion::ARC) {
        eng::Vector2 target = _values.get("target_position").to_vector2();
        if (target_jitter > 0.0) target.x += eng::global_random().randf_range(-target_jitter, target_jitter);
        // The height is relative to the start and negative is up. From y 200 to a target at y 150
        // with arc_height -64 it is 150 - 200 - 64 = -114, a peak 64 px above the target.
        const double height = std::min(here.y, target.y) - here.y + arc_height;
        _velocity = PhysicsHelper::calculate_arc_vel(here, target, height, fall_gravity);
        // Shortens the velocity but keeps its angle, so a capped arc can land short of its target.
        if (speed_cap > 0.0 && _velocity.length() > speed_cap) _velocity = _velocity.normalized() * speed_cap;
    }
}

void StandInAttack::_physics_process(double delta) {
    const Motion m = get_motion();
    // A pushed body is moved by the physics engine and an effect stands still; moving either here
    // would add a second motion.
    if (m == Motion::IMPULSE || m == Motion::EFFECT) return;
    // Aimed attacks fly straight even with fall_gravity set; level ones do bend. The fall is added
    // before the move, so with gravity 100 and a step of 0.02 s this step already moves with 2
    // px/s more.
    if (m != Motion::AIMED) _velocity.y += fall_gravity * delta;
    set_position(get_position() + _velocity * delta);
}

void StandInAttack::kick(int64_t kick_dir) {
    const double kd = double(kick_dir);
    // For kick_dir 1 the start direction is -45 degrees, and the turn brings it to between -105
    // and -165, up and to the left; -1 mirrors this to the right. The vector is normalized first,
    // so the strength depends on kick_force alone.
    const double angle = eng::deg2rad(eng::global_random().randf_range(KICK_FROM * kd, KICK_TO * kd));
    apply_central_impulse(eng::Vector2(kd, -1).normalized().rotated(angle) * _real("kick_force", KICK_FORCE));
}

void StandInAttack::_show() {
    // A scene without `play_snd` plays its sounds; only a declared false mutes them.
    if (!_values.has("play_snd") || _values.get("play_snd").to_bool())
        if (Audio* audio = Audio::singleton())
            for (const eng::Value& s : show_sounds) audio->play_sfx(s.to_string());
    if (!show_animation.empty())
        if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation(show_animation))
            anim->play(show_animation);
    if (shake > 0.0) {
        VarsGlobal* vars = VarsGlobal::singleton();
        auto* scenario = vars ? dynamic_cast<GScenario*>(vars->GameScenario.get()) : nullptr;
        if (RoomCamera* cam = scenario ? scenario->get_camera_node() : nullptr) cam->start_shake(shake, false, shake_ignores_settings);
    }
    // An array of any other length means no rumble, which also keeps the three reads in range.
    if (rumble.size() == 3)
        if (Gamepad* pad = Gamepad::singleton()) pad->start_vibration(0, rumble[0].to_real(), rumble[1].to_real(), rumble[2].to_real());
}

void StandInAttack::_set_harming(bool on) {
    // The flag is kept even where there is no hit box. Switching monitorable off hides the box
    // from other areas without removing it from the scene.
    _harming = on;
    if (HitboxEnemy* hb = _hitbox()) hb->set_monitorable(on);
    if (auto* p = harm_particles.is_empty() ? nullptr : get_node_as<eng::CPUParticles2D>(harm_particles)) p->set_emitting(on);
}

void StandInAttack::_on_animation_finished(const eng::StringName& anim) {
    // Other animations on the same player end here too, so the name is compared before the attack
    // goes.
    if (free_at_animation_end && anim == eng::StringName(show_animation)) queue_free();
}

void StandInAttack::_on_body_entered(eng::Node*) {
    auto* timer = get_node_as<eng::Timer>("TimerSpawn");
    // The first contact starts the timer. Further ones while it runs are ignored, since each would
    // start another `_spawn_after` and so another spawn.
    if (_spawning || !timer) return;
    _spawning = true;
    _spawn_after(timer);
}

// --- sequences

eng::Task StandInAttack::_run() {
    // Whatever else it does, it is gone by then.
    if (life_time > 0.0) _expire_after(life_time);
    // The ground test comes first: with both flags set, the strike does not run.
    if (ground_test) {
        if (auto* timer = get_node_as<eng::Timer>("TimerCheckSolid")) co_await _check_ground(timer);
        else eng::log_error(eng::cat(_scene_name(), ": a ground test needs TimerCheckSolid"));
    } else if (strike) {
        co_await _strike();
    } else {
        co_await _harm_window();
    }
}

eng::Task StandInAttack::_expire_after(double seconds) {
    co_await eng::wait(seconds, false);
    queue_free();
}

// With harm_delay 0.5, harm_time 1 and linger_time 0.25 it harms from 0.5 s to 1.5 s and is gone
// at 1.75 s.
eng::Task StandInAttack::_harm_window() {
    if (harm_delay > 0.0) {
        _set_harming(false);
        co_await eng::wait(harm_delay, false);
    }
    _set_harming(true);
    // A declared `time_active` replaces harm_time even when it is 0, which then means harming with
    // no end of its own.
    const double harm = _values.has("time_active") ? _real("time_active", harm_time) : harm_time;
    // Leaves the hit box on; the attack then ends by other means, such as life_time or leaving the
    // screen.
    if (harm <= 0.0) co_return;
    co_await eng::wait(harm, false);
    _set_harming(false);
    if (linger_time > 0.0) co_await eng::wait(linger_time, false);
    queue_free();
}

eng::Task StandInAttack::_check_ground(eng::Timer* timer) {
    hide();
    _set_harming(false);
    // A timer that is already running, for instance through autostart, keeps its remaining time.
    if (timer->is_stopped()) timer->start();
    co_await eng::wait_signal(timer, "timeout");
    auto* sensor = get_node_as<Area2DCast>("DetectSolid");
    // A missing sensor counts as no ground, so the attack ends without having shown itself.
    if (sensor && sensor->is_colliding()) {
        show();
        _set_harming(true);
        _show();
        // From here it harms until something else ends it; harm_time and linger_time play no part
        // in this branch.
        co_return;
    }
    // A listener may free this object while the signal is being emitted. The reference, taken
    // beforehand, tells whether it still exists before queue_free touches it.
    eng::ObjectRef<StandInAttack> self(this);
    emit_signal("stoped");
    if (self.get()) queue_free();
}

eng::Task StandInAttack::_strike() {
    _set_harming(false);
    co_await eng::wait(_real("time_to_start", 0.0), false);
    // The heroine's x is read after the wait, so the strike lands where she is then, not where she
    // was at entry. The height stays the attack's own.
    if (eng::Node2D* player = _values.get("set_pos_on_player", false).to_bool() ? _player() : nullptr)
        set_global_position(eng::Vector2(player->get_global_position().x, get_global_position().y));
    _show();
    co_await _play_and_wait("start");
    if (const double delay = _real("delay", 0.0); delay > 0.0) co_await eng::wait(delay, false);
    // Harm begins only with "boom"; through the wait, "start" and the delay the strike is just a
    // warning.
    _set_harming(true);
    co_await _play_and_wait("boom");
    queue_free();
}

eng::Task StandInAttack::_play_and_wait(const char* name) {
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    // A scene without the animation goes on at once instead of waiting for a signal that would not
    // come.
    if (!anim || !anim->has_animation(name)) co_return;
    anim->play(name);
    // The signal reports whichever animation has ended, so the wait repeats until the name is the
    // right one.
    for (;;) {
        eng::Array args = co_await eng::wait_signal(anim, "animation_finished");
        if (!args.empty() && args[0].to_string() == name) co_return;
    }
}

eng::Task StandInAttack::_burst(eng::Timer* timer) {
    if (timer->is_stopped()) timer->start();
    co_await eng::wait_signal(timer, "timeout");
    if (Audio* audio = Audio::singleton())
        for (const eng::Value& s : burst_sounds) audio->play_sfx(s.to_string());
    VarsGlobal* vars = VarsGlobal::singleton();
    // Without global state, or without the key, the normal speeds are used.
    const bool easiest = vars && vars->game_data.get("difficulty_base", 1).to_int() == EASIEST;
    for (const eng::Value& vx : easiest ? burst_speeds_easy : burst_speeds) {
        auto* piece = dynamic_cast<eng::RigidBody2D*>(FuncsScenes::instance(_burst_piece, burst_scene));
        // No piece, or one that is not a rigid body, ends the loop, as every piece comes from the
        // same scene.
        if (!piece) break;
        piece->set_position(get_global_position());
        // The rise is negated because up is negative y: with the default range, the piece starts
        // at between 40 and 80 px/s upward.
        piece->set_linear_velocity(eng::Vector2(vx.to_real(), -eng::global_random().randf_range(burst_rise.x, burst_rise.y)));
        // The pieces go to the room and not under this node, so they outlive it.
        FuncsScenes::add_to_room_deferred(piece);
    }
    hide();
    // Hidden and harmless, the node stays for burst_linger seconds before it goes.
    _set_harming(false);
    co_await eng::wait(burst_linger, false);
    queue_free();
}

eng::Task StandInAttack::_spawn_after(eng::Timer* timer) {
    timer->start();
    co_await eng::wait_signal(timer, "timeout");
    // If the scene cannot be made, the attack still goes away below.
    if (eng::Node* made = FuncsScenes::instance(_spawn, spawn_scene)) {
        if (auto* placed = dynamic_cast<eng::Node2D*>(made)) placed->set_position(get_global_position());
        if (!spawn_group.empty()) made->add_to_group(spawn_group, true);
        FuncsScenes::add_to_room_deferred(made);
    }
    queue_free();
}

ENG_REGISTER_SCRIPT(StandInAttack, "src/game_objects/enemies_weapons/stand_in_attack");

} // namespace qv
