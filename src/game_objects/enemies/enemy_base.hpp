#pragma once

#include <string>

#include "engine/core/node_path.hpp"
#include "engine/core/object.hpp"
#include "engine/core/task.hpp"
#include "engine/core/vector2.hpp"
#include "engine/scene/node.hpp"

namespace eng {
class AnimationNodeStateMachinePlayback;
class Node2D;
class Timer;
} // namespace eng

namespace qv {

// The component every enemy and boss carries as its child `EnemyBase`: the logical state (also
// the name of the animation that shows it), the facing, what the enemy asks about the player, and
// the death hook. It holds no statistics: those are the hurt box's.
class EnemyBase : public eng::Node {
    ENG_CLASS(EnemyBase, eng::Node)
public:
    static constexpr const char* SCENE = "src/game_objects/enemies/enemy_base";
    static constexpr const char* GROUP = "enemies";
    static constexpr const char* DEAD = "dead";

    // --- settings of each enemy scene, resolved from the component
    eng::NodePath node_facing;
    eng::NodePath anim_player;
    bool auto_dead_state = true;
    eng::NodePath hurtbox;
    bool auto_facing_on_ready = true;

    // --- state; other code may write `state` directly (no animation, no signal)
    std::string state = "idle";
    std::string prev_state = "idle";
    int64_t facing = 1;

    EnemyBase() { set_name("EnemyBase"); }
    static void bind_members(eng::ClassBinder<EnemyBase>& b);
    void _ready() override;

    void change_state(const std::string& new_state, bool forced = false, bool anim_travel = false);
    void change_direction(const std::string& opt = "inverse", bool use_cooldown = true, bool force = false);
    eng::Vector2 get_player_position(eng::Vector2 add_offset = {}) const;
    // Infinite without a player, so near-or-far choices read her as far away.
    double get_player_distance() const;
    bool is_player_up() const;

    bool is_dead() const { return state == DEAD; }
    // Whether the first run-out of TimerFacingTo has ended the start-up.
    bool is_started() const { return _started; }
    eng::Node* get_node_parent() const { return _root.get(); }
    eng::Node2D* get_node_facing() const;
    eng::Node* get_anim_player() const { return _anim.get(); }
    bool is_animation_tree() const { return _is_animation_tree; }
    // What `hurtbox` leads to, or null.
    eng::Node* get_hurtbox() const;

    // Hooked to the hurt box's `defeated` (with `auto_dead_state`): after the enemy's own reactions.
    void _on_death();

private:
    eng::Task _finish_start_up();
    // A set path that leads nowhere is a content fault of the enemy's scene.
    eng::Node* _resolve(const eng::NodePath& path, const char* field) const;
    void _content_error(const char* field, const std::string& what) const;
    // The facing as it stands, onto the root's `direction` and the facing node's mirror.
    void _apply_facing();
    eng::Timer* _cooldown() const;
    eng::AnimationNodeStateMachinePlayback* _playback() const;

    eng::ObjectRef<eng::Node> _root;
    eng::ObjectRef<eng::Node> _facing_node;
    eng::ObjectRef<eng::Node> _anim;
    eng::ObjectRef<eng::Timer> _cooldown_timer;
    bool _is_animation_tree = false;
    bool _started = false;
};

} // namespace qv
