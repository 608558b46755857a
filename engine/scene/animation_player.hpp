#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/animation.hpp"
#include "engine/scene/node.hpp"

namespace eng {

// Plays named Animations on the nodes under `root_node` (its parent by default), advanced with
// the tree's scaled delta, so the player's pause mode and the global time scale apply.
//
// - play(name) of the animation already playing lets it run on (with the new speed, so
//   play_backwards turns it round where it is); play of one that ended starts it again; play of
//   one stopped without reset goes on from where it was held.
// - Method keys fire once each when the play head crosses or lands on them, in time order (in
//   reverse order when playing backwards), however large the step. A key at the starting point
//   fires on the first step. Seeking fires none.
// - animation_finished(name) only for animations that reach their end (not looping ones, not on
//   stop). With a queue, finished comes first, then animation_changed(old, new), then the next
//   animation starts.
// - A "RESET" animation is the rest pose: reset_to_rest() applies it at time 0.
class AnimationPlayer : public Node {
    ENG_CLASS(AnimationPlayer, Node)
public:
    enum class ProcessMode { PHYSICS = 0, IDLE = 1, MANUAL = 2 };

    AnimationPlayer();
    ~AnimationPlayer() override;
    static void bind_members(ClassBinder<AnimationPlayer>& b);

    Error add_animation(const StringName& name, const Ref<Animation>& animation);
    void remove_animation(const StringName& name);
    void rename_animation(const StringName& name, const StringName& new_name);
    bool has_animation(const StringName& name) const;
    Ref<Animation> get_animation(const StringName& name) const;
    std::vector<StringName> get_animation_list() const;
    // Name -> Animation, for scene files.
    Dictionary get_animations() const;
    void set_animations(const Dictionary& animations);

    // An empty name plays the assigned animation. `custom_blend` is accepted for scene
    // compatibility; poses are not blended.
    void play(const StringName& name = StringName(), double custom_blend = -1, double custom_speed = 1.0,
              bool from_end = false);
    void play_backwards(const StringName& name = StringName(), double custom_blend = -1);
    // `reset`: back to the start of the animation, its pose applied; otherwise held where it is.
    // Clears the queue.
    void stop(bool reset = true);
    bool is_playing() const { return _playing; }
    // Plays `name` after the current one ends (at once when nothing plays).
    void queue(const StringName& name);
    void clear_queue() { _queue.clear(); }
    std::vector<StringName> get_queue() const { return {_queue.begin(), _queue.end()}; }

    // The playing animation, or "" when stopped. Setting it plays; "" or "[stop]" stops.
    StringName get_current_animation() const;
    void set_current_animation(const StringName& name);
    // The last animation played or assigned; kept after it stops.
    StringName get_assigned_animation() const { return _assigned; }
    void set_assigned_animation(const StringName& name);
    double get_current_animation_position() const { return _position; }
    double get_current_animation_length() const;
    double get_playing_speed() const { return _playing ? _speed * _custom_speed : 0.0; }

    double get_speed_scale() const { return _speed; }
    void set_speed_scale(double speed) { _speed = speed; }

    // Moves the play head. `update` applies the value tracks there; method keys never fire.
    void seek(double seconds, bool update = false);
    // Steps playback by `delta` seconds (times the speeds), as the tree would.
    void advance(double delta);

    NodePath get_root_path() const { return _root; }
    void set_root_path(const NodePath& root) { _root = root; }
    Node* get_root_node() const;
    StringName get_autoplay() const { return _autoplay; }
    void set_autoplay(const StringName& name) { _autoplay = name; }
    ProcessMode get_playback_process_mode() const { return _mode; }
    void set_playback_process_mode(ProcessMode mode);

    // Applies the "RESET" animation at time 0. False when there is none.
    bool reset_to_rest();
    // How many times the current playback reached its end (each lap of a looping one).
    int64_t get_cycle_count() const { return _cycles; }

    void _notification(int what) override;

private:
    struct Crossing {
        double time;
        int64_t track;
        int64_t key;
    };

    Ref<Animation> _current_anim() const;
    void _start(const StringName& name, double speed, bool from_end);
    void _update_processing();
    // The node a track drives, or null (logged once per track).
    Object* _track_node(const Animation& anim, int64_t track);
    // Sets value tracks to their pose at `time`: the blended ones, the stepped ones (not
    // trigger tracks), or both.
    void _apply_pose(const Animation& anim, double time, bool continuous, bool discrete);
    // Keys of enabled tracks the head passes going from one end of [lo, hi] to the other, in
    // travel order. The end it starts from counts only when `include_start`.
    void _collect(const Animation& anim, double lo, double hi, bool include_start, bool backwards,
                  std::vector<Crossing>& out) const;
    // Fires method keys and sets crossed discrete and trigger keys. False when a callback
    // changed the playback (or freed the player).
    bool _fire(const Animation& anim, const std::vector<Crossing>& crossings, bool backwards, uint64_t serial);
    void _report_once(const Animation& anim, int64_t track, const std::string& problem);
    void _finish(const StringName& name);

    std::map<StringName, Ref<Animation>> _animations;
    std::deque<StringName> _queue;
    std::set<std::pair<uint64_t, int64_t>> _reported_missing; // animation id, track
    StringName _assigned;
    StringName _autoplay;
    NodePath _root = NodePath("..");
    ProcessMode _mode = ProcessMode::IDLE;
    double _position = 0;
    double _speed = 1.0;
    double _custom_speed = 1.0;
    int64_t _cycles = 0;
    // Bumped by every play, stop and seek, so a method key that changes the playback ends the
    // step that fired it.
    uint64_t _serial = 0;
    bool _playing = false;
    bool _fresh = false; // the next step includes the keys at the starting point
};

} // namespace eng
