/*
 * Turns input events into state that can be asked for at any time: keys, pointer, touches, joypads
 * and named actions. Device events enter at push_device_event, which tells the listeners first;
 * injected ones enter at parse_input_event, where both paths meet. There the state is updated
 * before the scene tree gets the event, so handlers see the new state. For actions, each bound
 * input becomes a hold, and _recount derives pressed, strength and the edge stamps from the list
 * of holds. The "just pressed" and "just released" queries only compare those stamps with the
 * current step or frame.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

ENG_REGISTER_CLASS(Input);

namespace {

// Stamps for "now": inside a step its own number, between steps the number of the step to come.
uint64_t physics_stamp() {
    SceneTree* t = SceneTree::get_singleton();
    // Stamps start at 1 because 0 in an ActionState means the edge has never happened. Between
    // steps, with the counter at 41, a press is stamped 42: it reads as just pressed throughout
    // step 42 and no longer in step 43.
    if (!t) return 1;
    return t->is_in_physics_frame() ? t->get_physics_frame() : t->get_physics_frame() + 1;
}

uint64_t idle_stamp() {
    SceneTree* t = SceneTree::get_singleton();
    if (!t) return 1;
    // The same rule on the frame counter. A press during a physics step is outside an idle frame,
    // so it gets that step's number as its physics stamp and the coming frame's number here.
    return t->is_in_idle_frame() ? t->get_frame() : t->get_frame() + 1;
}

// Chooses which of the two stamps a query compares. Without a tree the answer is false and the
// idle stamps are used.
bool in_physics() {
    SceneTree* t = SceneTree::get_singleton();
    return t && t->is_in_physics_frame();
}

} // namespace

Input& Input::get() {
    // Never deleted, so no destructor of another static can find it gone at exit, and the
    // callbacks that capture `this` in the constructor stay valid.
    static Input* input = new Input(); // lives as long as the process
    return *input;
}

Input::Input() {
    // Joypad events go in through push_device_event, not parse_input_event, so device listeners
    // get them like any other hardware input.
    _joypads = std::make_unique<Joypads>([this](const Ref<InputEvent>& e) { push_device_event(e); },
                                         [this](int device, bool connected) { _on_joy_connection(device, connected); });
}

void Input::bind_members(ClassBinder<Input>& b) {
    b.method("is_action_pressed", &Input::is_action_pressed);
    b.method("is_action_just_pressed", &Input::is_action_just_pressed);
    b.method("is_action_just_released", &Input::is_action_just_released);
    b.method("get_action_strength", &Input::get_action_strength);
    b.method("is_action_physically_pressed", &Input::is_action_physically_pressed);
    // The braces hold defaults for the trailing arguments, here strength and further down the
    // vibration's duration. They repeat the defaults in the header, so change both together.
    b.method("action_press", &Input::action_press, {1.0});
    b.method("action_release", &Input::action_release);
    b.method("is_key_pressed", &Input::is_key_pressed);
    b.method("is_mouse_button_pressed", &Input::is_mouse_button_pressed);
    b.method("is_joy_button_pressed", &Input::is_joy_button_pressed);
    b.method("get_joy_axis", &Input::get_joy_axis);
    b.method("get_joy_name", &Input::get_joy_name);
    b.method("get_joy_guid", &Input::get_joy_guid);
    b.method("start_joy_vibration", &Input::start_joy_vibration, {0.0});
    b.method("stop_joy_vibration", &Input::stop_joy_vibration);
    b.method("parse_input_event", &Input::parse_input_event);
    b.signal("joy_connection_changed", {"device", "connected"});
}

// ---------------------------------------------------------------- actions

const Input::ActionState* Input::_state(const StringName& action) const {
    // An entry appears only once an action has been held or released, so null simply means
    // "nothing has happened yet" and callers answer false or 0. Lookup must not create entries, or
    // the check for unknown names would run only once per name for the wrong reason.
    auto it = _actions.find(action);
    if (it != _actions.end()) return &it->second;
    // Asking about an action the map does not have is almost always a typo: say so, once.
    if (!InputMap::get().has_action(action) && _noted_unknown.insert(action).second)
        log_debug(cat("Input: no action \"", action, "\" in the input map"));
    return nullptr;
}

bool Input::is_action_pressed(const StringName& action) const {
    const ActionState* s = _state(action);
    return s && s->pressed;
}

bool Input::is_action_just_pressed(const StringName& action) const {
    const ActionState* s = _state(action);
    if (!s) return false;
    // Does not look at `pressed`, so a tap that went down and up before the frame ran is still
    // seen. The stamp alone decides.
    return in_physics() ? s->pressed_physics == physics_stamp() : s->pressed_idle == idle_stamp();
}

bool Input::is_action_just_released(const StringName& action) const {
    const ActionState* s = _state(action);
    if (!s) return false;
    return in_physics() ? s->released_physics == physics_stamp() : s->released_idle == idle_stamp();
}

double Input::get_action_strength(const StringName& action) const {
    const ActionState* s = _state(action);
    return s && s->pressed ? s->strength : 0.0;
}

double Input::get_action_raw_strength(const StringName& action) const {
    const ActionState* s = _state(action);
    return s && s->pressed ? s->raw : 0.0;
}

double Input::get_axis(const StringName& negative, const StringName& positive) const {
    // Ranges from -1 to 1, and opposite inputs cancel: 0.75 on positive and 0.25 on negative give
    // 0.5, both at full give 0.
    return get_action_strength(positive) - get_action_strength(negative);
}

bool Input::is_action_physically_pressed(const StringName& action) const {
    const ActionState* s = _state(action);
    if (!s) return false;
    // Reads the holds themselves and ignores `counts`, so a key that is still down after
    // action_release reads as held here while is_action_pressed says false.
    return std::any_of(s->holds.begin(), s->holds.end(), [](const Hold& h) { return h.source.kind != SRC_CODE; });
}

void Input::action_press(const StringName& action, double strength) {
    // Clamping would let NaN through, hence the finite test; anything not finite counts as a full
    // press. A strength of 0 is still a press, because holding depends on the hold being there,
    // not on its strength.
    strength = std::isfinite(strength) ? std::clamp(strength, 0.0, 1.0) : 1.0;
    // All code shares this one source, so pressing twice from code makes one hold, and a single
    // action_release ends it.
    _hold(action, Hold{Source{SRC_CODE, 0, 0}, strength, strength, true});
}

void Input::action_release(const StringName& action) {
    ActionState& s = _actions[action];
    std::erase_if(s.holds, [](const Hold& h) { return h.source.kind == SRC_CODE; });
    // Device holds are muted, not erased: is_action_physically_pressed still needs them, and a
    // muted hold keeps further motion of the same stick from reading as a new press.
    for (Hold& h : s.holds) h.counts = false;
    _recount(s);
}

void Input::_hold(const StringName& action, const Hold& hold) {
    ActionState& s = _actions[action];
    // At most one hold per source. For a device hold already in the list, `counts` is left as it
    // is, so one muted by action_release stays muted until _let_go removes it and the input is
    // pressed afresh.
    auto it = std::find_if(s.holds.begin(), s.holds.end(), [&](const Hold& h) { return h.source == hold.source; });
    if (it == s.holds.end()) {
        s.holds.push_back(hold);
    } else {
        // Already held: a stronger or weaker push, never a new press.
        it->strength = hold.strength;
        it->raw = hold.raw;
        if (hold.source.kind == SRC_CODE) it->counts = true;
    }
    _recount(s);
}

void Input::_let_go(const StringName& action, const Source& source) {
    // Uses find so that a release never creates an entry. Removing a muted hold gives no second
    // release edge, since _recount finds `pressed` already false.
    auto it = _actions.find(action);
    if (it == _actions.end()) return;
    ActionState& s = it->second;
    size_t before = s.holds.size();
    std::erase_if(s.holds, [&](const Hold& h) { return h.source == source; });
    if (s.holds.size() != before) _recount(s);
}

// Must run after every change to the holds; this is where `pressed` and the stamps change.
// Strength is the strongest counting hold, not the sum: a key at 1.0 with a stick at 0.4 gives
// 1.0, and letting the key go leaves 0.4 with no edge, as the action is still held.
void Input::_recount(ActionState& s) {
    bool held = false;
    double strength = 0, raw = 0;
    for (const Hold& h : s.holds) {
        if (!h.counts) continue;
        held = true;
        strength = std::max(strength, h.strength);
        raw = std::max(raw, h.raw);
    }
    s.strength = strength;
    s.raw = raw;
    // Edges are stamped only when the held state flips. A press and release within one frame sets
    // both pairs of stamps to the same numbers, so both queries answer true in that frame.
    if (held && !s.pressed) {
        s.pressed = true;
        s.pressed_physics = physics_stamp();
        s.pressed_idle = idle_stamp();
    } else if (!held && s.pressed) {
        s.pressed = false;
        s.released_physics = physics_stamp();
        s.released_idle = idle_stamp();
    }
}

// ---------------------------------------------------------------- devices

bool Input::is_key_pressed(uint32_t code) const { return _keys.count(code & KEY_CODE_MASK) != 0; }

bool Input::is_physical_key_pressed(uint32_t code) const { return _physical_keys.count(code & KEY_CODE_MASK) != 0; }

bool Input::is_mouse_button_pressed(int button) const {
    int mask = mouse_button_mask(button);
    // A button without a mask bit gives 0 and reads as not pressed.
    return mask && (_mouse_mask & mask);
}

void Input::set_mouse_mode(MouseMode mode) {
    // Remembered even without a backend, so headless runs read back the mode they set.
    _mouse_mode = mode;
    if (_backend) _backend->set_mouse_mode(mode);
}

bool Input::is_joy_button_pressed(int device, int button) const {
    // find is used at both levels, so asking about a device or button that has sent nothing
    // answers false and adds no entry.
    auto d = _joy_buttons.find(device);
    if (d == _joy_buttons.end()) return false;
    auto b = d->second.find(button);
    return b != d->second.end() && b->second;
}

double Input::get_joy_axis(int device, int axis) const {
    auto d = _joy_axes.find(device);
    if (d == _joy_axes.end()) return 0.0;
    auto a = d->second.find(axis);
    return a == d->second.end() ? 0.0 : a->second;
}

std::vector<int> Input::get_connected_joypads() const { return _joypads->get_connected(); }

bool Input::is_joy_known(int device) const { return _joypads->is_mapped(device); }

std::string Input::get_joy_name(int device) const {
    const JoyDeviceInfo* info = _joypads->get_info(device);
    return info ? info->name : "";
}

std::string Input::get_joy_guid(int device) const {
    const JoyDeviceInfo* info = _joypads->get_info(device);
    return info ? info->guid : "";
}

Error Input::add_joy_mapping(const std::string& line, bool update_existing) {
    return _joypads->add_mapping(line, update_existing);
}

void Input::remove_joy_mapping(const std::string& guid) { _joypads->remove_mapping(guid); }

void Input::restore_joy_mapping(const std::string& guid) { _joypads->restore_mapping(guid); }

std::string Input::get_joy_mapping(const std::string& guid) const { return _joypads->get_mapping(guid); }

void Input::start_joy_vibration(int device, double weak, double strong, double duration) {
    // A magnitude that is not finite becomes 0, so bad numbers give no shaking; 1.5 becomes 1. A
    // duration that is negative or not finite becomes 0, which means until stopped.
    auto clean = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    Vibration v;
    v.weak = clean(weak);
    v.strong = clean(strong);
    v.duration = std::isfinite(duration) && duration > 0 ? duration : 0.0;
    v.start_usec = clock().ticks_usec();
    // The request is recorded whether or not a backend exists, and the strength and duration
    // queries answer from this record, not from the hardware.
    _vibrations[device] = v;
    if (_backend) _backend->start_joy_vibration(device, v.weak, v.strong, v.duration);
}

void Input::stop_joy_vibration(int device) {
    _vibrations.erase(device);
    if (_backend) _backend->stop_joy_vibration(device);
}

bool Input::_vibration_running(const Vibration& v) const {
    // A duration of 0 runs until the entry is erased. Otherwise seconds are compared with elapsed
    // microseconds: 0.5 s runs while fewer than 500000 have passed. Entries that ran out stay in
    // the map, so readers must ask here first.
    if (v.duration <= 0) return true;
    return double(clock().ticks_usec() - v.start_usec) < v.duration * 1e6;
}

Vector2 Input::get_joy_vibration_strength(int device) const {
    auto it = _vibrations.find(device);
    if (it == _vibrations.end() || !_vibration_running(it->second)) return Vector2();
    return Vector2(it->second.weak, it->second.strong);
}

double Input::get_joy_vibration_duration(int device) const {
    auto it = _vibrations.find(device);
    if (it == _vibrations.end() || !_vibration_running(it->second)) return 0.0;
    // The full length that was requested, not the time left.
    return it->second.duration;
}

void Input::_on_joy_connection(int device, bool connected) {
    // The device's entries are dropped before anyone is told, so listeners and signal handlers
    // asking about its buttons, axes or rumble get the empty answers.
    if (!connected) {
        _joy_buttons.erase(device);
        _joy_axes.erase(device);
        _vibrations.erase(device);
    }
    // Iterates over a copy, since a callback may add or remove listeners. One removed during the
    // loop is still called for this change.
    std::vector<Listener> listeners = _listeners;
    for (const Listener& l : listeners)
        if (l.on_connection) l.on_connection(device, connected);
    emit_signal("joy_connection_changed", device, connected);
}

// ---------------------------------------------------------------- events

void Input::push_device_event(const Ref<InputEvent>& event) {
    if (!event) return;
    std::vector<Listener> listeners = _listeners; // a listener may remove itself
    // Runs before the state is updated, so a listener that queries Input here sees the state from
    // before the event.
    for (const Listener& l : listeners)
        if (l.on_event) l.on_event(event);
    parse_input_event(event);
}

int Input::add_device_listener(EventListener on_event, ConnectionListener on_connection) {
    // Ids count up from 1 and are not handed out again, so a stale id cannot remove somebody
    // else's listener.
    int id = _next_listener++;
    _listeners.push_back(Listener{id, std::move(on_event), std::move(on_connection)});
    return id;
}

void Input::remove_device_listener(int id) {
    std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

void Input::parse_input_event(const Ref<InputEvent>& event) {
    if (!event) return;
    _update_state(*event);
    if (SceneTree* tree = SceneTree::get_singleton()) tree->input_event(event);

    // The made-up touch follows once the mouse event is fully handled. It goes through
    // parse_input_event, so device listeners see the mouse event but not the touch. The recursion
    // ends after one level, because a touch or drag is not a mouse event.
    if (!_touch_from_mouse) return;
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get());
        mb && mb->get_button_index() == MOUSE_BUTTON_LEFT) {
        parse_input_event(InputEventScreenTouch::make(0, mb->get_position(), mb->is_pressed()));
    } else if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(event.get());
               mm && (mm->get_button_mask() & mouse_button_mask(MOUSE_BUTTON_LEFT))) {
        parse_input_event(InputEventScreenDrag::make(0, mm->get_position(), mm->get_relative()));
    }
}

// Each branch records one kind of event. Keys, mouse buttons and joypad buttons go on to
// _update_actions at the end; the other branches return, either because they drive no actions here
// or because they have handled them already.
void Input::_update_state(const InputEvent& event) {
    if (auto* k = dynamic_cast<const InputEventKey*>(&event)) {
        // Key repeats change no state and make no press, though parse_input_event still hands them
        // to the tree.
        if (k->is_echo()) return;
        if (k->get_scancode() != KEY_NONE) {
            if (k->is_pressed()) _keys.insert(k->get_scancode());
            else _keys.erase(k->get_scancode());
        }
        if (k->get_physical_scancode() != KEY_NONE) {
            // The physical set is kept apart from the scancode set, and a key event may carry
            // either code or both.
            if (k->is_pressed()) _physical_keys.insert(k->get_physical_scancode());
            else _physical_keys.erase(k->get_physical_scancode());
        }
    } else if (auto* mb = dynamic_cast<const InputEventMouseButton*>(&event)) {
        int bit = mouse_button_mask(mb->get_button_index());
        _mouse_mask = mb->is_pressed() ? (_mouse_mask | bit) : (_mouse_mask & ~bit);
        _mouse_position = mb->get_position();
    } else if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(&event)) {
        _mouse_position = mm->get_position();
        return;
    } else if (auto* jb = dynamic_cast<const InputEventJoypadButton*>(&event)) {
        _joy_buttons[jb->get_device()][jb->get_button_index()] = jb->is_pressed();
    } else if (auto* jm = dynamic_cast<const InputEventJoypadMotion*>(&event)) {
        _joy_axes[jm->get_device()][jm->get_axis()] = jm->get_axis_value();
        _update_axis_actions(*jm);
        return;
    } else if (auto* t = dynamic_cast<const InputEventScreenTouch*>(&event)) {
        if (t->is_pressed()) _touches[t->get_index()] = t->get_position();
        else _touches.erase(t->get_index());
        return;
    } else if (auto* d = dynamic_cast<const InputEventScreenDrag*>(&event)) {
        _touches[d->get_index()] = d->get_position();
        return;
    } else if (auto* a = dynamic_cast<const InputEventAction*>(&event)) {
        // An action event acts like code calling action_press or action_release, so a released one
        // also mutes keys and buttons that still hold the action.
        if (a->is_pressed()) action_press(a->get_action(), a->get_strength());
        else action_release(a->get_action());
        return;
    }
    _update_actions(event);
}

void Input::_update_actions(const InputEvent& event) {
    // The source identifies the input itself, not the binding. The release must build the same one
    // as the press did, or _let_go would not find the hold.
    Source source{SRC_KEY, 0, 0};
    if (auto* k = dynamic_cast<const InputEventKey*>(&event)) {
        source = Source{SRC_KEY, 0, int64_t(k->get_scancode())};
    } else if (auto* mb = dynamic_cast<const InputEventMouseButton*>(&event)) {
        source = Source{SRC_MOUSE, 0, mb->get_button_index()};
    } else if (auto* jb = dynamic_cast<const InputEventJoypadButton*>(&event)) {
        source = Source{SRC_JOY_BUTTON, jb->get_device(), jb->get_button_index()};
    } else {
        return;
    }
    const InputMap& map = InputMap::get();
    if (!event.is_pressed()) {
        // Whatever the bindings say now: an action bound to this input a moment ago lets go too.
        std::vector<StringName> names;
        for (const auto& [name, s] : _actions) names.push_back(name);
        // Release goes by source alone, over every action with state. Asking the map instead would
        // leave an action stuck if its binding was changed while the button was down.
        for (const StringName& name : names) _let_go(name, source);
        return;
    }
    // One press can hold several actions, each with its own hold from the same source.
    for (const StringName& action : map.get_actions()) {
        ActionMatch m = map.event_get_action_status(event, action);
        if (m.matched && m.pressed) _hold(action, Hold{source, m.strength, m.raw_strength, true});
    }
}

void Input::_update_axis_actions(const InputEventJoypadMotion& event) {
    const InputMap& map = InputMap::get();
    int device = event.get_device();
    int axis = event.get_axis();
    std::vector<StringName> names = map.get_actions();
    // Actions no longer in the map may still have a hold from this axis, so they are visited too
    // and can be let go.
    for (const auto& [name, s] : _actions)
        if (!map.has_action(name)) names.push_back(name);
    for (const StringName& action : names) {
        // Each side of the axis is its own input.
        bool side_held[2] = {false, false};
        double strength[2] = {0, 0}, raw[2] = {0, 0};
        // Taken per action, so the same stick position may hold one action and not another.
        double deadzone = map.action_get_deadzone(action);
        for (const auto& binding : map.get_action_list(action)) {
            auto* jm = dynamic_cast<const InputEventJoypadMotion*>(binding.get());
            if (!jm) continue;
            ActionMatch m = jm->match_binding(event, deadzone);
            if (!m.matched || !m.pressed) continue;
            // The side comes from the sign of the binding's axis value, not the event's: 0 for
            // negative, 1 for positive. Several bindings on one side merge into the strongest.
            int side = jm->get_axis_value() < 0 ? 0 : 1;
            side_held[side] = true;
            strength[side] = std::max(strength[side], m.strength);
            raw[side] = std::max(raw[side], m.raw_strength);
        }
        for (int side = 0; side < 2; ++side) {
            // Packs axis and side into one code: axis 1 gives 2 for its negative side and 3 for
            // its positive one. A stick that jumps from full left to full right in one event thus
            // lets go of the first side and holds the second, with no centre event needed. Only
            // codes of this event's axis are touched, so holds from other axes stay.
            Source source{SRC_JOY_AXIS, device, int64_t(axis) * 2 + side};
            if (side_held[side]) _hold(action, Hold{source, strength[side], raw[side], true});
            else _let_go(action, source);
        }
    }
}

// ---------------------------------------------------------------- set-up

void Input::set_backend(InputBackend* backend) { _backend = backend; }

void Input::reset() {
    // Dropping the entries stamps no release edges: afterwards is_action_just_released answers
    // false for every action. Listeners and the backend are kept, so a recorder added earlier goes
    // on receiving events after a reset.
    _actions.clear();
    _noted_unknown.clear();
    _keys.clear();
    _physical_keys.clear();
    _mouse_mask = 0;
    _mouse_position = Vector2();
    _mouse_mode = MouseMode::VISIBLE;
    _touch_from_mouse = false;
    _touches.clear();
    _joy_buttons.clear();
    _joy_axes.clear();
    _vibrations.clear();
    _joypads->clear();
}

} // namespace eng
