/*
 * Runs a graph of named states on top of an AnimationPlayer, where a state's name is also the name
 * of the animation it plays. The state machine holds just the graph, the playback object is a thin
 * handle that finds its tree by object id, and the tree keeps the running state. Requests such as
 * travel and start change flags and the pending path, then call _update, which process ticks call
 * as well. _update first settles which state is current, then starts its animation at most once
 * per switch, with _played marking that this was done. While the tree is inactive or outside the
 * scene tree the flags simply wait for the next _update that gets through.
 */
#include "engine/scene/animation_tree.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/scene/animation_player.hpp"

namespace eng {

ENG_REGISTER_CLASS(AnimationNodeStateMachine);
ENG_REGISTER_CLASS(AnimationNodeStateMachinePlayback);
ENG_REGISTER_CLASS(AnimationTree);

namespace {

// Immediate transitions that lead round in a circle would otherwise never settle.
constexpr int MAX_SWITCHES_PER_UPDATE = 64;

// Reads a mode from scene data: nil means immediate, the numbers 0 and 1 map to the enum, and
// other values must spell one of the two names. On false, `out` keeps its old value.
bool parse_mode(const Value& v, AnimationNodeStateMachine::SwitchMode& out) {
    if (v.is_nil()) {
        out = AnimationNodeStateMachine::SWITCH_MODE_IMMEDIATE;
        return true;
    }
    if (v.is_num()) {
        int64_t i = v.to_int();
        if (i != 0 && i != 1) return false;
        out = AnimationNodeStateMachine::SwitchMode(i);
        return true;
    }
    std::string s = v.to_string();
    if (s == "immediate") out = AnimationNodeStateMachine::SWITCH_MODE_IMMEDIATE;
    else if (s == "at_end") out = AnimationNodeStateMachine::SWITCH_MODE_AT_END;
    else return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------- the state machine

void AnimationNodeStateMachine::bind_members(ClassBinder<AnimationNodeStateMachine>& b) {
    b.property("states", &AnimationNodeStateMachine::get_states, &AnimationNodeStateMachine::set_states);
    b.property("transitions", &AnimationNodeStateMachine::get_transitions, &AnimationNodeStateMachine::set_transitions);
    b.property("start_state", &AnimationNodeStateMachine::get_start_state, &AnimationNodeStateMachine::set_start_state);
    b.method("add_state", &AnimationNodeStateMachine::add_state);
    b.method("remove_state", &AnimationNodeStateMachine::remove_state);
    b.method("has_state", &AnimationNodeStateMachine::has_state);
    b.method("add_transition", &AnimationNodeStateMachine::add_transition,
             {Value(SWITCH_MODE_IMMEDIATE), Value(false)});
    b.method("remove_transition", &AnimationNodeStateMachine::remove_transition);
}

// Adding a name that is already there changes nothing, so names stay unique and keep their first
// position.
void AnimationNodeStateMachine::add_state(const StringName& name) {
    if (name.empty()) {
        log_error("AnimationNodeStateMachine: a state needs a name");
        return;
    }
    if (!has_state(name)) _states.push_back(name);
}

void AnimationNodeStateMachine::remove_state(const StringName& name) {
    std::erase(_states, name);
    std::erase_if(_transitions, [&](const Transition& t) { return t.from == name || t.to == name; });
}

bool AnimationNodeStateMachine::has_state(const StringName& name) const {
    return std::find(_states.begin(), _states.end(), name) != _states.end();
}

// An existing pair is updated in place and keeps its position in the list. Position matters,
// because find_auto_advance takes the first match and find_path breaks ties by it.
bool AnimationNodeStateMachine::add_transition(const StringName& from, const StringName& to, SwitchMode mode,
                                               bool auto_advance) {
    if (!has_state(from) || !has_state(to) || from == to) {
        log_error(cat("AnimationNodeStateMachine: no transition possible from '", from, "' to '", to, "'"));
        return false;
    }
    for (Transition& t : _transitions) {
        if (t.from == from && t.to == to) {
            t.mode = mode;
            t.auto_advance = auto_advance;
            return true;
        }
    }
    _transitions.push_back({from, to, mode, auto_advance});
    return true;
}

void AnimationNodeStateMachine::remove_transition(const StringName& from, const StringName& to) {
    std::erase_if(_transitions, [&](const Transition& t) { return t.from == from && t.to == to; });
}

// The pointer leads into the transition vector, so it must not be kept across an edit of the
// machine.
const AnimationNodeStateMachine::Transition* AnimationNodeStateMachine::find_transition(const StringName& from,
                                                                                      const StringName& to) const {
    for (const Transition& t : _transitions)
        if (t.from == from && t.to == to) return &t;
    return nullptr;
}

const AnimationNodeStateMachine::Transition* AnimationNodeStateMachine::find_auto_advance(const StringName& from) const {
    for (const Transition& t : _transitions)
        if (t.from == from && t.auto_advance) return &t;
    return nullptr;
}

// Modes and auto_advance play no part in the search; an AT_END step counts the same as an
// immediate one. With transitions idle to run and run to jump, the path from idle to jump is [run,
// jump]; adding idle to jump makes it just [jump].
std::vector<StringName> AnimationNodeStateMachine::find_path(const StringName& from, const StringName& to) const {
    if (!has_state(from) || !has_state(to) || from == to) return {};
    // Breadth first, transitions in the order listed: the same data always gives the same path.
    std::unordered_map<StringName, StringName> came_from;
    std::deque<StringName> open{from};
    // The start maps to itself, which marks it as visited so that no transition back to it is
    // followed. The map serves both as the visited set and as the trail back.
    came_from[from] = from;
    while (!open.empty()) {
        StringName s = open.front();
        open.pop_front();
        if (s == to) break;
        for (const Transition& t : _transitions) {
            if (t.from != s || came_from.count(t.to)) continue;
            came_from[t.to] = s;
            open.push_back(t.to);
        }
    }
    if (!came_from.count(to)) return {};
    std::vector<StringName> path;
    // Walks the trail from the goal back to the start, leaving the start out, so the list comes
    // out reversed.
    for (StringName s = to; s != from; s = came_from[s]) path.push_back(s);
    std::reverse(path.begin(), path.end());
    return path;
}

Array AnimationNodeStateMachine::get_states() const {
    Array out;
    for (const StringName& s : _states) out.push_back(s);
    return out;
}

// Bad entries are logged and skipped while the rest are still taken. Existing transitions survive
// if both of their ends are in the new list.
void AnimationNodeStateMachine::set_states(const Array& states) {
    _states.clear();
    for (size_t i = 0; i < states.size(); ++i) {
        if (!states[i].is_string() || states[i].to_string().empty()) {
            log_error(cat("AnimationNodeStateMachine: state ", i, " is not a name"));
            continue;
        }
        add_state(states[i].to_string_name());
    }
    std::erase_if(_transitions, [&](const Transition& t) { return !has_state(t.from) || !has_state(t.to); });
}

// Modes are written as the names parse_mode reads, so the result can be handed back to
// set_transitions.
Array AnimationNodeStateMachine::get_transitions() const {
    Array out;
    for (const Transition& t : _transitions)
        out.push_back(Array{t.from, t.to, t.mode == SWITCH_MODE_AT_END ? "at_end" : "immediate", t.auto_advance});
    return out;
}

// Replaces the whole list. Rows are checked against the states present now, so states have to be
// set first. For a pair listed twice, the later row's mode and flag win, at the earlier row's
// position.
void AnimationNodeStateMachine::set_transitions(const Array& transitions) {
    _transitions.clear();
    for (size_t i = 0; i < transitions.size(); ++i) {
        const Array* t = transitions[i].as_array();
        SwitchMode mode = SWITCH_MODE_IMMEDIATE;
        // The null test comes first, since an entry that is not an array has no size to read. Two
        // to four elements are accepted, mode and auto_advance being optional.
        if (!t || t->size() < 2 || t->size() > 4 || !parse_mode(t->get(2), mode)) {
            log_error(cat("AnimationNodeStateMachine: transition ", i,
                          " must be [from, to, \"immediate\" or \"at_end\", auto_advance]"));
            continue;
        }
        StringName from = (*t)[0].to_string_name(), to = (*t)[1].to_string_name();
        if (!has_state(from) || !has_state(to) || from == to) {
            log_error(cat("AnimationNodeStateMachine: transition ", i, " joins unknown states '", from, "' and '", to,
                          "'"));
            continue;
        }
        add_transition(from, to, mode, t->get(3).to_bool());
    }
}

// ---------------------------------------------------------------- playback

void AnimationNodeStateMachinePlayback::bind_members(ClassBinder<AnimationNodeStateMachinePlayback>& b) {
    b.method("travel", &AnimationNodeStateMachinePlayback::travel);
    b.method("start", &AnimationNodeStateMachinePlayback::start);
    b.method("stop", &AnimationNodeStateMachinePlayback::stop);
    b.method("get_current_node", &AnimationNodeStateMachinePlayback::get_current_node);
    b.method("is_playing", &AnimationNodeStateMachinePlayback::is_playing);
    b.method("get_travel_path", &AnimationNodeStateMachinePlayback::get_travel_path);
}

// Looks the tree up by id on each call rather than holding a pointer, so a script may keep this
// object after the tree is gone. Requests then do nothing, and queries return an empty or false
// result.
AnimationTree* AnimationNodeStateMachinePlayback::_tree() const {
    return dynamic_cast<AnimationTree*>(ObjectDB::get(_owner));
}

void AnimationNodeStateMachinePlayback::travel(const StringName& state) {
    if (AnimationTree* t = _tree()) t->_travel(state);
}

void AnimationNodeStateMachinePlayback::start(const StringName& state) {
    if (AnimationTree* t = _tree()) t->_start(state);
}

void AnimationNodeStateMachinePlayback::stop() {
    if (AnimationTree* t = _tree()) t->_stop();
}

StringName AnimationNodeStateMachinePlayback::get_current_node() const {
    AnimationTree* t = _tree();
    return t ? t->_current : StringName();
}

bool AnimationNodeStateMachinePlayback::is_playing() const {
    AnimationTree* t = _tree();
    return t && t->_playing;
}

Array AnimationNodeStateMachinePlayback::get_travel_path() const {
    Array out;
    if (AnimationTree* t = _tree())
        for (const StringName& s : t->_path) out.push_back(s);
    return out;
}

// ---------------------------------------------------------------- the tree

AnimationTree::AnimationTree()
    : _machine(Ref<AnimationNodeStateMachine>::make()), _playback(Ref<AnimationNodeStateMachinePlayback>::make()) {
    // Links the handle to this tree; without the id, _tree() would find nothing and every request
    // would be dropped.
    _playback->_owner = get_instance_id();
}

AnimationTree::~AnimationTree() = default;

void AnimationTree::bind_members(ClassBinder<AnimationTree>& b) {
    b.property("anim_player", &AnimationTree::get_animation_player_path, &AnimationTree::set_animation_player_path);
    b.property("tree_root", &AnimationTree::get_tree_root, &AnimationTree::set_tree_root);
    // These three forward to the machine held at the moment, so assigning tree_root afterwards
    // replaces what they set.
    b.property("states", &AnimationTree::get_states, &AnimationTree::set_states);
    b.property("transitions", &AnimationTree::get_transitions, &AnimationTree::set_transitions);
    b.property("start_state", &AnimationTree::get_start_state, &AnimationTree::set_start_state);
    b.property("playback_process_mode", &AnimationTree::get_playback_process_mode,
               &AnimationTree::set_playback_process_mode);
    b.property("active", &AnimationTree::is_active, &AnimationTree::set_active);
    b.property_readonly("parameters/playback", &AnimationTree::_get_playback_value);
    b.method("get_playback", &AnimationTree::get_playback);
}

Value AnimationTree::_get_playback_value() const { return Value(static_cast<const Object*>(_playback.get())); }

// Null is refused and the old machine kept, because the rest of the class uses _machine without
// checking it. The current state and pending path are left alone; _update deals with a path step
// that the new machine lacks.
void AnimationTree::set_tree_root(const Ref<AnimationNodeStateMachine>& machine) {
    if (!machine) {
        log_error(cat("AnimationTree '", get_name(), "': tree_root must be a state machine"));
        return;
    }
    _machine = machine;
}

AnimationPlayer* AnimationTree::get_animation_player() const {
    return dynamic_cast<AnimationPlayer*>(get_node_or_null(_player_path));
}

void AnimationTree::set_playback_process_mode(ProcessMode mode) {
    _mode = mode;
    _update_processing();
}

// At most one of the two ticks is on, and neither while inactive. Must run after each change of
// _active or _mode.
void AnimationTree::_update_processing() {
    set_process_internal(_active && _mode == ProcessMode::IDLE);
    set_physics_process_internal(_active && _mode == ProcessMode::PHYSICS);
}

// Outside the scene tree just the flag and the processing change; the ready notification does the
// first start later.
void AnimationTree::set_active(bool active) {
    if (active == _active) return;
    _active = active;
    _update_processing();
    if (!is_inside_tree()) return;
    AnimationPlayer* player = get_animation_player();
    if (!active) {
        // Resuming is planned only if the player is really running this state's animation. One
        // that had ended, or a different one played directly on the player, is not brought back.
        _resume = _playing && player && player->is_playing() && player->get_assigned_animation() == _current;
        if (_resume) player->stop(false);
        return;
    }
    // A tree that is not playing, whether never started or stopped by request, begins at the start
    // state when turned on.
    if (!_playing && !get_start_state().empty()) {
        _start(get_start_state());
        return;
    }
    if (_resume && player) {
        // Goes on from where the pose was held.
        ObjectID self = get_instance_id();
        // Cleared before play, which may run callbacks that call back into this tree.
        _resume = false;
        player->play(_current);
        // Callbacks during play may free this node, so its id is checked before members are
        // touched again.
        if (!ObjectDB::get(self)) return;
        if (AnimationPlayer* p = get_animation_player()) _cycles_at_play = p->get_cycle_count();
    }
    // Also drops a planned resume when the player can't be found. The _update that follows carries
    // out travels requested while inactive.
    _resume = false;
    _update();
}

// An unknown state is logged and leaves playback as it was. Travelling to the current state
// cancels the remaining path without restarting the animation.
void AnimationTree::_travel(const StringName& state) {
    if (!_machine->has_state(state)) {
        log_error(cat("AnimationTree '", get_name(), "': no state '", state, "' to travel to"));
        return;
    }
    if (!_playing || _current.empty()) {
        _start(state);
        return;
    }
    if (state == _current) {
        _path.clear();
        return;
    }
    std::vector<StringName> path = _machine->find_path(_current, state);
    if (path.empty()) {
        _start(state);
        return;
    }
    _path.assign(path.begin(), path.end());
    if (_active) _update();
}

// Only records the request; _update does the playing. An immediate auto-advance out of `state` is
// taken before anything plays, so the animation that starts may be that of a later state.
void AnimationTree::_start(const StringName& state) {
    if (!_machine->has_state(state)) {
        log_error(cat("AnimationTree '", get_name(), "': no state '", state, "' to start"));
        return;
    }
    _path.clear();
    _current = state;
    _playing = true;
    _played = false;
    _restart = true;
    _resume = false;
    if (_active) _update();
}

// _current is kept, so get_current_node still names the state after a stop. The player is halted,
// holding its pose, only if it is on this state's animation; another one played on it directly
// runs on.
void AnimationTree::_stop() {
    _path.clear();
    _resume = false;
    if (!_playing) return;
    _playing = false;
    if (!_active) return;
    AnimationPlayer* player = get_animation_player();
    if (player && player->get_assigned_animation() == _current) player->stop(false);
}

// Until _played is set, the player still shows the previous state's animation, so its status says
// nothing about this one. A looping animation keeps playing, so a lap is seen by the count: with a
// count of 3 noted at play, the state has ended once it reads 4.
bool AnimationTree::_current_ended(AnimationPlayer* player) const {
    if (!_played) return false;
    return player->get_assigned_animation() != _current || !player->is_playing() ||
           player->get_cycle_count() > _cycles_at_play;
}

void AnimationTree::_update() {
    if (!_active || !_playing || !is_inside_tree()) return;
    AnimationPlayer* player = get_animation_player();
    if (!player) {
        // Logged once per node, not on every tick. _played stays as it was, so the state is still
        // started once a player turns up.
        if (!_reported_player) log_error(cat("AnimationTree '", get_name(), "': no AnimationPlayer at '", _player_path.str(), "'"));
        _reported_player = true;
        return;
    }
    ObjectID self = get_instance_id();
    // Settles the state before playing anything, so states passed through immediately are never
    // heard of by the player. For path [run, jump] with an immediate step to run and an AT_END
    // step to jump, the first pass moves to run and the second breaks, since run has not been
    // played yet. A later update, after run has ended, moves on to jump.
    for (int i = 0; i < MAX_SWITCHES_PER_UPDATE; ++i) {
        if (!_path.empty()) {
            const AnimationNodeStateMachine::Transition* t = _machine->find_transition(_current, _path.front());
            if (!t) {
                // The machine was edited under the travel: jump to where it was going.
                _current = _path.back();
                _path.clear();
                _played = false;
                continue;
            }
            // Waiting here also holds back auto-advance: a pending travel takes precedence until
            // its path is used up.
            if (t->mode == AnimationNodeStateMachine::SWITCH_MODE_AT_END && !_current_ended(player)) break;
            _current = _path.front();
            _path.pop_front();
            _played = false;
            continue;
        }
        const AnimationNodeStateMachine::Transition* a = _machine->find_auto_advance(_current);
        if (a && (a->mode == AnimationNodeStateMachine::SWITCH_MODE_IMMEDIATE || _current_ended(player))) {
            _current = a->to;
            _played = false;
            continue;
        }
        break;
    }
    // The usual tick ends here: no switch was made and the animation is already running.
    if (_played) return;
    // Set before play so that a callback calling back into _update doesn't start the same state
    // again.
    _played = true;
    // A copy, because play takes its name by reference and a callback may change _current
    // meanwhile.
    StringName state = _current;
    // The flag is used up even when the player is on another animation. When it is on this one,
    // play alone would let it run on or continue from where it was held, so the head is moved to 0
    // first.
    if (std::exchange(_restart, false) && player->get_assigned_animation() == state) {
        player->stop(false);
        player->seek(0);
    }
    player->play(state);
    if (!ObjectDB::get(self)) return;
    // The player is looked up again, as callbacks may have removed it. The count noted here is the
    // baseline _current_ended compares with.
    if (AnimationPlayer* p = get_animation_player()) _cycles_at_play = p->get_cycle_count();
}

void AnimationTree::_notification(int what) {
    Node::_notification(what);
    switch (what) {
    case NOTIFICATION_READY:
        // A start requested before the node was ready is not overridden; the next process tick
        // plays it.
        if (_active && !_playing && !get_start_state().empty()) _start(get_start_state());
        break;
    case NOTIFICATION_INTERNAL_PROCESS:
        // The mode is checked again so that a tick of the other kind never drives the player.
        if (_mode == ProcessMode::IDLE) _update();
        break;
    case NOTIFICATION_INTERNAL_PHYSICS_PROCESS:
        if (_mode == ProcessMode::PHYSICS) _update();
        break;
    default: break;
    }
}

} // namespace eng
