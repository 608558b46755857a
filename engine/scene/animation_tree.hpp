#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/ref_counted.hpp"
#include "engine/scene/node.hpp"

namespace eng {

class AnimationPlayer;
class AnimationTree;

// States (animation names) and the transitions between them. A transition switches at once
// (IMMEDIATE) or when the state's animation ends, or finishes a lap (AT_END); an auto-advance
// transition is taken by itself, the first listed winning.
//
// Scene files: "states": ["idle", "run"], "transitions": [["idle", "run", "immediate", false],
// ["atk", "idle", "at_end", true]], "start_state": "idle".
class AnimationNodeStateMachine : public Resource {
    ENG_CLASS(AnimationNodeStateMachine, Resource)
public:
    enum SwitchMode { SWITCH_MODE_IMMEDIATE = 0, SWITCH_MODE_AT_END = 1 };
    struct Transition {
        StringName from, to;
        SwitchMode mode = SWITCH_MODE_IMMEDIATE;
        bool auto_advance = false;
    };

    static void bind_members(ClassBinder<AnimationNodeStateMachine>& b);

    void add_state(const StringName& name);
    void remove_state(const StringName& name); // and its transitions
    bool has_state(const StringName& name) const;
    const std::vector<StringName>& get_state_list() const { return _states; }
    // Both states must exist. Replaces an existing transition between them.
    bool add_transition(const StringName& from, const StringName& to, SwitchMode mode = SWITCH_MODE_IMMEDIATE,
                        bool auto_advance = false);
    void remove_transition(const StringName& from, const StringName& to);
    const Transition* find_transition(const StringName& from, const StringName& to) const;
    const Transition* find_auto_advance(const StringName& from) const;
    const std::vector<Transition>& get_transition_list() const { return _transitions; }
    // The states after `from` on a shortest way to `to` (ending with `to`); empty without one.
    std::vector<StringName> find_path(const StringName& from, const StringName& to) const;

    StringName get_start_state() const { return _start; }
    void set_start_state(const StringName& name) { _start = name; }

    Array get_states() const;
    void set_states(const Array& states);
    Array get_transitions() const;
    void set_transitions(const Array& transitions);

private:
    std::vector<StringName> _states;
    std::vector<Transition> _transitions;
    StringName _start;
};

// The playback of an AnimationTree's state machine, as scripts reach it
// (`tree->get_playback()->travel("run")` or the "parameters/playback" property).
class AnimationNodeStateMachinePlayback : public RefCounted {
    ENG_CLASS(AnimationNodeStateMachinePlayback, RefCounted)
public:
    static void bind_members(ClassBinder<AnimationNodeStateMachinePlayback>& b);

    // Goes to `state` along the shortest chain of transitions, playing each state on the way
    // to its end where the transition out of it is AT_END (skipping it where IMMEDIATE). With no
    // way there, or when nothing plays, it jumps like start.
    void travel(const StringName& state);
    // Jumps to `state` and plays it from the beginning.
    void start(const StringName& state);
    void stop();
    StringName get_current_node() const;
    bool is_playing() const;
    Array get_travel_path() const;

private:
    friend class AnimationTree;
    AnimationTree* _tree() const;
    ObjectID _owner;
};

// Drives an AnimationPlayer (`anim_player`, relative to this node) from a state machine. While
// `active` is false it holds the player where it is and drives nothing; requests made meanwhile
// take effect when it turns active again.
class AnimationTree : public Node {
    ENG_CLASS(AnimationTree, Node)
public:
    enum class ProcessMode { PHYSICS = 0, IDLE = 1 };

    AnimationTree();
    ~AnimationTree() override;
    static void bind_members(ClassBinder<AnimationTree>& b);

    NodePath get_animation_player_path() const { return _player_path; }
    void set_animation_player_path(const NodePath& path) { _player_path = path; }
    AnimationPlayer* get_animation_player() const;
    bool is_active() const { return _active; }
    void set_active(bool active);
    Ref<AnimationNodeStateMachine> get_tree_root() const { return _machine; }
    void set_tree_root(const Ref<AnimationNodeStateMachine>& machine);
    ProcessMode get_playback_process_mode() const { return _mode; }
    void set_playback_process_mode(ProcessMode mode);
    AnimationNodeStateMachinePlayback* get_playback() const { return _playback.get(); }

    // Scene-file conveniences that edit the state machine.
    Array get_states() const { return _machine->get_states(); }
    void set_states(const Array& states) { _machine->set_states(states); }
    Array get_transitions() const { return _machine->get_transitions(); }
    void set_transitions(const Array& transitions) { _machine->set_transitions(transitions); }
    StringName get_start_state() const { return _machine->get_start_state(); }
    void set_start_state(const StringName& name) { _machine->set_start_state(name); }

    void _notification(int what) override;

private:
    friend class AnimationNodeStateMachinePlayback;
    Value _get_playback_value() const;
    void _travel(const StringName& state);
    void _start(const StringName& state);
    void _stop();
    // Takes whatever transitions are due and plays the state it lands on.
    void _update();
    bool _current_ended(AnimationPlayer* player) const;
    void _update_processing();

    NodePath _player_path;
    Ref<AnimationNodeStateMachine> _machine;
    Ref<AnimationNodeStateMachinePlayback> _playback;
    ProcessMode _mode = ProcessMode::IDLE;
    StringName _current;
    std::deque<StringName> _path;
    int64_t _cycles_at_play = 0;
    bool _active = false;
    bool _playing = false;
    bool _played = false;   // the current state's animation was started on the player
    bool _restart = false;  // start() asked for it from the beginning
    bool _resume = false;   // it was playing when the tree turned inactive
    bool _reported_player = false;
};

} // namespace eng
