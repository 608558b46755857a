/*
 * Keeps an enemy's logical state, facing and animation in step, and answers its questions about
 * the player. _ready finds the parent, the node to mirror, the animation node and the hurt box
 * from the scene's settings, and logs a setting that does not fit instead of stopping. A timer
 * then ends the start-up and may turn the enemy to the player. After that the enemy calls
 * change_state and change_direction, which refuse once it is dead, except for a forced turn. Death
 * comes through _on_death, which tells the listeners first and changes the state last.
 */
#include "src/game_objects/enemies/enemy_base.hpp"

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/physics/collision_object2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/animation_tree.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/props/enemy_only_wall.hpp"
#include "src/game_objects/room/g_scenario.hpp"

namespace qv {

namespace {

// Looked up afresh on each call, so no pointer to a player is kept. Null without a VarsGlobal or a
// Node2D in its Player; callers must check.
eng::Node2D* player_node() {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? dynamic_cast<eng::Node2D*>(vars->Player.get()) : nullptr;
}

} // namespace

void EnemyBase::bind_members(eng::ClassBinder<EnemyBase>& b) {
    b.property("node_facing", &EnemyBase::node_facing);
    b.property("anim_player", &EnemyBase::anim_player);
    b.property("auto_dead_state", &EnemyBase::auto_dead_state);
    b.property("hurtbox", &EnemyBase::hurtbox);
    b.property("auto_facing_on_ready", &EnemyBase::auto_facing_on_ready);
    b.property("state", &EnemyBase::state);
    b.property("prev_state", &EnemyBase::prev_state);
    b.property("facing", &EnemyBase::facing);
    b.property_readonly("NodeParent", &EnemyBase::get_node_parent);
    b.property_readonly("NodeFacing", &EnemyBase::get_node_facing);
    b.property_readonly("AnimPlayer", &EnemyBase::get_anim_player);
    b.property_readonly("_is_animation_tree", &EnemyBase::is_animation_tree);
    // The defaults here and below repeat those in the header, which C++ callers get; change both
    // together, or the same short call will act differently by name and in C++.
    b.method("change_state", &EnemyBase::change_state, {eng::Value(false), eng::Value(false)});
    b.method("change_direction", &EnemyBase::change_direction,
             {eng::Value("inverse"), eng::Value(true), eng::Value(false)});
    b.method("get_player_position", &EnemyBase::get_player_position, {eng::Value(eng::Vector2())});
    b.method("get_player_distance", &EnemyBase::get_player_distance);
    b.method("is_player_up", &EnemyBase::is_player_up);
    b.method("get_hurtbox", &EnemyBase::get_hurtbox);
    b.method("_on_death", &EnemyBase::_on_death);
    b.signal("state_changed", {"state"});
    b.signal("enemy_defeated", {"NodeEnemy"});
}

eng::Node2D* EnemyBase::get_node_facing() const { return dynamic_cast<eng::Node2D*>(_facing_node.get()); }

void EnemyBase::_content_error(const char* field, const std::string& what) const {
    eng::Node* root = _root.get();
    const std::string scene = root && !root->get_filename().empty() ? root->get_filename()
                              : root                                ? root->get_path().str()
                                                                    : get_path().str();
    eng::log_error(eng::cat(scene, ": EnemyBase.", field, " ", what));
}

// An empty path means the setting is unused and passes silently; a set path that fails is logged.
// Callers get null for both and skip that feature.
eng::Node* EnemyBase::_resolve(const eng::NodePath& path, const char* field) const {
    if (path.is_empty()) return nullptr;
    eng::Node* n = get_node_or_null(path);
    if (!n) _content_error(field, eng::cat(path, " leads to no node"));
    return n;
}

void EnemyBase::_ready() {
    // Steps the enemy's own ready logic relies on: it runs after this, its children before it.
    _root = get_parent();
    if (eng::Node* root = _root.get(); root && !root->is_in_group(GROUP)) root->add_to_group(GROUP);
    // A body that walls stop is also stopped by the walls laid for enemies alone.
    if (auto* body = dynamic_cast<eng::CollisionObject2D*>(_root.get()); body && body->get_collision_mask_bit(0))
        body->set_collision_mask_bit(EnemyOnlyWall::LAYER_BIT, true);

    if (eng::Node* n = _resolve(node_facing, "node_facing")) {
        if (dynamic_cast<eng::Node2D*>(n)) _facing_node = n;
        else _content_error("node_facing", eng::cat(node_facing, " is a ", n->get_class_name(), ", which cannot be mirrored"));
    }
    // The kind of node decides how change_state shows a state: a tree is steered through its
    // playback, a player plays the animation of that name. With neither, _anim stays null and
    // states change without animation or signal.
    if (eng::Node* n = _resolve(anim_player, "anim_player")) {
        if (dynamic_cast<eng::AnimationTree*>(n)) {
            _anim = n;
            _is_animation_tree = true;
        } else if (dynamic_cast<eng::AnimationPlayer*>(n)) {
            _anim = n;
        } else {
            _content_error("anim_player", eng::cat(anim_player, " is a ", n->get_class_name(), ", no animation player or tree"));
        }
    }
    if (auto_dead_state) {
        if (eng::Node* hb = _resolve(hurtbox, "hurtbox")) {
            auto hook = eng::callable_mp(this, &EnemyBase::_on_death);
            if (!hb->has_signal("defeated")) _content_error("hurtbox", eng::cat(hurtbox, " is no hurt box"));
            else if (!hb->is_connected("defeated", hook)) hb->connect("defeated", hook);
        }
    }

    _cooldown_timer = get_node_as<eng::Timer>("TimerChangeDirCoolDown");
    if (!_cooldown_timer.get()) _content_error("TimerChangeDirCoolDown", "is missing: turns are never held back");
    _finish_start_up();
}

// _ready does not wait for this: the steps after the wait run when TimerFacingTo runs out. A timer
// already running is not restarted, so only its remaining time counts.
eng::Task EnemyBase::_finish_start_up() {
    auto* timer = get_node_as<eng::Timer>("TimerFacingTo");
    if (timer) {
        if (timer->is_stopped()) timer->start();
        co_await eng::wait_signal(timer, "timeout");
    } else {
        _content_error("TimerFacingTo", "is missing: the start-up ends at once");
    }
    _started = true;
    if (auto_facing_on_ready) change_direction("to_player");
}

eng::Timer* EnemyBase::_cooldown() const { return _cooldown_timer.get(); }

eng::AnimationNodeStateMachinePlayback* EnemyBase::_playback() const {
    auto* tree = dynamic_cast<eng::AnimationTree*>(_anim.get());
    return tree ? tree->get_playback() : nullptr;
}

// The new state is stored before the animation is looked for, so a missing animation leaves the
// state changed but sends no signal. DEAD is final here: even a forced call returns. Forcing
// replays the current state, and prev_state then equals state.
void EnemyBase::change_state(const std::string& new_state, bool forced, bool anim_travel) {
    if (is_dead() || (new_state == state && !forced)) return;
    prev_state = state;
    state = new_state;
    // Starting an animation may run code that frees this enemy; the reference then reads null and
    // no signal is sent from a freed object.
    eng::ObjectRef<EnemyBase> self(this);
    if (_is_animation_tree) {
        eng::AnimationNodeStateMachinePlayback* playback = _playback();
        if (!playback) return;
        if (anim_travel) playback->travel(eng::StringName(new_state));
        else playback->start(eng::StringName(new_state));
        if (self.get()) emit_signal("state_changed", new_state);
        return;
    }
    auto* player = dynamic_cast<eng::AnimationPlayer*>(_anim.get());
    if (!player || !player->has_animation(eng::StringName(new_state))) return;
    player->play(eng::StringName(new_state));
    if (self.get()) emit_signal("state_changed", new_state);
}

// An explicit "1" or "-1" neither asks nor starts the cool-down. The relative turns do: with
// use_cooldown false the check is skipped, yet the timer still starts and holds back the next
// ordinary turn. A held or unknown turn still reaches _apply_facing, which writes out the facing
// as it stands.
void EnemyBase::change_direction(const std::string& opt, bool use_cooldown, bool force) {
    // A late timer or coroutine of an enemy on its way out.
    if (!is_inside_tree()) return;
    if (is_dead() && !force) return;
    if (opt == "1" || opt == "-1") {
        facing = opt == "1" ? 1 : -1;
    } else if (opt == "inverse" || opt == "to_player" || opt == "to_player_inverse") {
        eng::Timer* cooldown = _cooldown();
        const bool free = !use_cooldown || !cooldown || cooldown->is_stopped();
        eng::Node2D* player = opt == "inverse" ? nullptr : player_node();
        // Without a player to face, the turn is dropped like one the cool-down holds.
        if (free && (opt == "inverse" || player)) {
            if (opt == "inverse") {
                facing = -facing;
            } else {
                const int64_t to_player = GScenario::get_facing_pointing_to(_root.get(), player);
                facing = opt == "to_player" ? to_player : -to_player;
            }
            if (cooldown) cooldown->start();
        }
    }
    _apply_facing();
}

void EnemyBase::_apply_facing() {
    if (eng::Node* root = _root.get(); root && root->has_property("direction")) {
        eng::Value dir = root->get("direction");
        if (dir.type() == eng::ValueType::VECTOR2) {
            eng::Vector2 v = dir.to_vector2();
            v.x = double(facing);
            root->set("direction", v);
        }
    }
    if (eng::Node2D* n = get_node_facing()) {
        eng::Vector2 s = n->get_scale();
        // The size is kept and only the sign follows facing, so repeated calls do not flip it
        // back: a scale x of -2 becomes 2 with facing 1 and stays -2 with facing -1. facing must
        // be 1 or -1, since it multiplies the scale.
        s.x = std::abs(s.x) * double(facing);
        n->set_scale(s);
    }
}

eng::Vector2 EnemyBase::get_player_position(eng::Vector2 add_offset) const {
    eng::Node2D* player = player_node();
    if (player) return player->get_global_position() + add_offset;
    // Nobody to aim at: the enemy's own place, so aims and chases stay put.
    auto* root = dynamic_cast<eng::Node2D*>(_root.get());
    // The offset counts here too: an enemy at (100, 50) with an offset of (0, -20) gets (100, 30).
    return (root ? root->get_global_position() : eng::Vector2()) + add_offset;
}

double EnemyBase::get_player_distance() const {
    eng::Node2D* player = player_node();
    auto* root = dynamic_cast<eng::Node2D*>(_root.get());
    if (!player || !root) return std::numeric_limits<double>::infinity();
    return root->get_global_position().distance_to(player->get_global_position());
}

bool EnemyBase::is_player_up() const {
    eng::Node2D* player = player_node();
    auto* root = dynamic_cast<eng::Node2D*>(_root.get());
    // y grows downwards, so a player at 80 is above a root at 120; equal heights do not count as
    // up.
    return player && root && player->get_global_position().y < root->get_global_position().y;
}

eng::Node* EnemyBase::get_hurtbox() const { return hurtbox.is_empty() ? nullptr : get_node_or_null(hurtbox); }

void EnemyBase::_on_death() {
    eng::Node* root = _root.get();
    eng::ObjectRef<EnemyBase> self(this);
    // Listeners still see the old state and the root among the living.
    emit_signal("enemy_defeated", root);
    // A listener may have freed this component or its root, so both are checked again before use.
    if (!self.get()) return;
    if ((root = _root.get()) && root->is_in_group(GROUP)) root->remove_from_group(GROUP);
    change_state(DEAD, true);
}

ENG_REGISTER_SCRIPT(EnemyBase, "src/game_objects/enemies/enemy_base");

} // namespace qv
