/*
 * Moves a play head along keyframed animations and writes the result onto nodes found from a root
 * path. Process notifications feed advance(), which moves the position, collects the stepped keys
 * it crossed, writes blended poses, fires the crossed keys in time order and, at an end, hands
 * over to the queue. The library and the queue work by name, so the animation is looked up afresh
 * when needed. Setters, methods and signals can run code that frees the player or redirects it.
 * Starting, stop() and seek() therefore bump _serial, and a step gives up once its own copy no
 * longer matches.
 */
#include "engine/scene/animation_player.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"

namespace eng {

ENG_REGISTER_CLASS(AnimationPlayer);

namespace {

// Asks the object registry by id instead of using a pointer, because after a callback the player
// itself may be gone and reading any member would then be invalid.
bool alive(ObjectID id) { return ObjectDB::get(id) != nullptr; }

// Laps of a looping animation walked key by key in one step; a step longer than this (a huge
// delta on a tiny loop) skips the rest rather than spin.
constexpr int MAX_LAPS_PER_STEP = 1000;
// Play heads that land a rounding error away from a key or an end count as on it.
constexpr double TIME_EPSILON = 1e-9;

// Built on first call, so it does not depend on the order in which static objects of different
// source files are constructed.
const StringName& reset_name() {
    static const StringName name("RESET");
    return name;
}

} // namespace

AnimationPlayer::AnimationPlayer() = default;
AnimationPlayer::~AnimationPlayer() = default;

void AnimationPlayer::bind_members(ClassBinder<AnimationPlayer>& b) {
    b.property("root_node", &AnimationPlayer::get_root_path, &AnimationPlayer::set_root_path);
    b.property("animations", &AnimationPlayer::get_animations, &AnimationPlayer::set_animations);
    b.property("autoplay", &AnimationPlayer::get_autoplay, &AnimationPlayer::set_autoplay);
    b.property("playback_speed", &AnimationPlayer::get_speed_scale, &AnimationPlayer::set_speed_scale);
    b.property("playback_process_mode", &AnimationPlayer::get_playback_process_mode,
               &AnimationPlayer::set_playback_process_mode);
    b.property("current_animation", &AnimationPlayer::get_current_animation, &AnimationPlayer::set_current_animation);
    b.property("assigned_animation", &AnimationPlayer::get_assigned_animation,
               &AnimationPlayer::set_assigned_animation);
    b.property_readonly("current_animation_position", &AnimationPlayer::get_current_animation_position);
    b.property_readonly("current_animation_length", &AnimationPlayer::get_current_animation_length);
    b.method("add_animation", &AnimationPlayer::add_animation);
    b.method("remove_animation", &AnimationPlayer::remove_animation);
    b.method("rename_animation", &AnimationPlayer::rename_animation);
    b.method("has_animation", &AnimationPlayer::has_animation);
    b.method("get_animation", &AnimationPlayer::get_animation);
    b.method("play", &AnimationPlayer::play, {Value(""), Value(-1.0), Value(1.0), Value(false)});
    b.method("play_backwards", &AnimationPlayer::play_backwards, {Value(""), Value(-1.0)});
    b.method("stop", &AnimationPlayer::stop, {Value(true)});
    b.method("is_playing", &AnimationPlayer::is_playing);
    b.method("queue", &AnimationPlayer::queue);
    b.method("clear_queue", &AnimationPlayer::clear_queue);
    b.method("seek", &AnimationPlayer::seek, {Value(false)});
    b.method("advance", &AnimationPlayer::advance);
    b.method("get_playing_speed", &AnimationPlayer::get_playing_speed);
    b.method("reset_to_rest", &AnimationPlayer::reset_to_rest);
    b.signal("animation_started", {"anim_name"});
    b.signal("animation_finished", {"anim_name"});
    b.signal("animation_changed", {"old_name", "new_name"});
}

// ---------------------------------------------------------------- the library

Error AnimationPlayer::add_animation(const StringName& name, const Ref<Animation>& animation) {
    if (name.empty() || !animation) {
        log_error(cat("AnimationPlayer '", get_name(), "': add_animation needs a name and an animation"));
        return Error::ERR_INVALID_PARAMETER;
    }
    // Replaces an animation of the same name. If that name is playing, the next step picks up the
    // new animation at the current position.
    _animations[name] = animation;
    return Error::OK;
}

void AnimationPlayer::remove_animation(const StringName& name) {
    auto it = _animations.find(name);
    if (it == _animations.end()) {
        log_error(cat("AnimationPlayer '", get_name(), "': no animation '", name, "' to remove"));
        return;
    }
    // stop(false) empties the whole queue, so removing the assigned animation drops everything
    // waiting behind it. Removing another one only takes out its own entries.
    if (_assigned == name) {
        stop(false);
        _assigned = StringName();
        _position = 0;
    }
    std::erase(_queue, name);
    _animations.erase(it);
}

void AnimationPlayer::rename_animation(const StringName& name, const StringName& new_name) {
    auto it = _animations.find(name);
    // A new name already in use is refused, including the animation's own, so a rename cannot
    // overwrite an entry.
    if (it == _animations.end() || new_name.empty() || _animations.count(new_name)) {
        log_error(cat("AnimationPlayer '", get_name(), "': cannot rename '", name, "' to '", new_name, "'"));
        return;
    }
    // This reference keeps the animation alive between the erase and the insert under the new
    // name.
    Ref<Animation> anim = it->second;
    _animations.erase(it);
    _animations[new_name] = anim;
    // Playback and queue hold names, not animations. Updating both lets a running animation carry
    // on at its position without a restart or a signal.
    if (_assigned == name) _assigned = new_name;
    for (StringName& q : _queue)
        if (q == name) q = new_name;
}

bool AnimationPlayer::has_animation(const StringName& name) const { return _animations.count(name) != 0; }

Ref<Animation> AnimationPlayer::get_animation(const StringName& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? Ref<Animation>() : it->second;
}

std::vector<StringName> AnimationPlayer::get_animation_list() const {
    std::vector<StringName> out;
    for (const auto& [name, anim] : _animations) out.push_back(name);
    return out;
}

Dictionary AnimationPlayer::get_animations() const {
    Dictionary d;
    for (const auto& [name, anim] : _animations) d.set(Value(name), Value(static_cast<const Object*>(anim.get())));
    return d;
}

// Replaces the library and drops the queue. The assigned name and position stay, so if the new
// dictionary has an animation of that name, play() can go on from the held position.
void AnimationPlayer::set_animations(const Dictionary& animations) {
    if (_playing) stop(false);
    _animations.clear();
    _queue.clear();
    for (const auto& [key, value] : animations) {
        Ref<Animation> anim(value);
        if (key.to_string().empty() || !anim) {
            log_error(cat("AnimationPlayer '", get_name(), "': animation '", key.to_string(),
                          "' is not an Animation resource"));
            continue;
        }
        _animations[key.to_string_name()] = anim;
    }
}

// Null when nothing is assigned or the name is not in the library. The returned reference also
// keeps the animation alive while a caller such as advance() runs callbacks that may remove it.
Ref<Animation> AnimationPlayer::_current_anim() const { return get_animation(_assigned); }

// ---------------------------------------------------------------- playback control

void AnimationPlayer::play(const StringName& name, double custom_blend, double custom_speed, bool from_end) {
    (void)custom_blend;
    StringName n = name.empty() ? _assigned : name;
    if (n.empty()) {
        log_error(cat("AnimationPlayer '", get_name(), "': play() with no animation assigned"));
        return;
    }
    Ref<Animation> anim = get_animation(n);
    if (!anim) {
        log_error(cat("AnimationPlayer '", get_name(), "': no animation '", n, "'"));
        return;
    }
    bool backwards = custom_speed < 0;
    // Playing the assigned animation again does not restart it. While running, only the speed
    // changes; held midway, it goes on from there; held at the end it was heading for, it falls
    // through to _start(). With length 2 and a forward play, a hold at 1.2 resumes at 1.2, while a
    // hold at 2 starts again from 0.
    if (n == _assigned && !from_end) {
        if (_playing) {
            _custom_speed = custom_speed; // runs on, perhaps turned round
            return;
        }
        double len = anim->get_length();
        // A loop has no end to be stuck at, so it resumes from any position.
        bool at_end = anim->has_loop() ? false : (backwards ? _position <= 0 : _position >= len);
        if (!at_end) {
            // Held by stop(false) or a seek: go on from there.
            _custom_speed = custom_speed;
            _playing = true;
            // Fresh makes the first step count a key lying exactly at the start. That is wanted at
            // the edge the run sets out from, but a resume midway must leave such a key out, as it
            // may have fired before the hold.
            _fresh = backwards ? _position >= len : _position <= 0;
            // If this call came from a callback inside advance(), the new serial makes that outer
            // step stop instead of carrying on with old data.
            ++_serial;
            _update_processing();
            emit_signal("animation_started", n);
            return;
        }
    }
    _start(n, custom_speed, from_end);
}

// Sets all playback state before emitting the signal, so a handler sees the new animation as
// playing and may itself stop or replace it.
void AnimationPlayer::_start(const StringName& name, double speed, bool from_end) {
    Ref<Animation> anim = get_animation(name);
    _assigned = name;
    _custom_speed = speed;
    // Backwards always starts from the end; a backwards play from 0 would end at once.
    _position = (from_end || speed < 0) ? anim->get_length() : 0.0;
    _playing = true;
    // The first advance() then shows the stepped poses of the starting point and fires a key lying
    // exactly on it.
    _fresh = true;
    _cycles = 0;
    ++_serial;
    _update_processing();
    emit_signal("animation_started", name);
}

// Passing from_end skips the resume branch in play(), so each call restarts at the end, even when
// the animation is already running backwards.
void AnimationPlayer::play_backwards(const StringName& name, double custom_blend) {
    play(name, custom_blend, -1.0, true);
}

// Without reset the position is held, so a later play() can resume. With reset the head returns to
// 0 and value tracks take their pose there, but method and trigger keys do not run. Neither form
// emits animation_finished, and the animation stays assigned.
void AnimationPlayer::stop(bool reset) {
    _queue.clear();
    _playing = false;
    _fresh = false;
    ++_serial;
    _update_processing();
    if (!reset) return;
    _position = 0;
    if (Ref<Animation> anim = _current_anim()) _apply_pose(*anim, 0.0, true, true);
}

void AnimationPlayer::queue(const StringName& name) {
    if (!has_animation(name)) {
        log_error(cat("AnimationPlayer '", get_name(), "': cannot queue missing animation '", name, "'"));
        return;
    }
    // Only _finish() takes names off the queue, so an idle player has to start at once. For the
    // same reason a name queued behind a looping animation of nonzero length waits for as long as
    // it loops.
    if (!_playing) {
        play(name);
        return;
    }
    _queue.push_back(name);
}

StringName AnimationPlayer::get_current_animation() const { return _playing ? _assigned : StringName(); }

// Reading this property back gives an empty name when stopped, and writing that empty name stops
// the player, holding its position and clearing the queue.
void AnimationPlayer::set_current_animation(const StringName& name) {
    if (name.empty() || name == "[stop]") {
        stop(false);
        return;
    }
    play(name);
}

// While playing, this switches animation through play(). Otherwise it only selects: no pose is
// written, and choosing the name already assigned keeps the position.
void AnimationPlayer::set_assigned_animation(const StringName& name) {
    if (_playing) {
        play(name);
        return;
    }
    if (!has_animation(name)) {
        log_error(cat("AnimationPlayer '", get_name(), "': no animation '", name, "'"));
        return;
    }
    if (name != _assigned) {
        _assigned = name;
        _position = 0;
        _cycles = 0;
    }
}

double AnimationPlayer::get_current_animation_length() const {
    Ref<Animation> anim = _current_anim();
    return anim ? anim->get_length() : 0.0;
}

// Jumps without firing the keys passed over and without changing whether the player runs. With
// update, value tracks take their pose at the new time, but method and trigger keys still do not
// run.
void AnimationPlayer::seek(double seconds, bool update) {
    Ref<Animation> anim = _current_anim();
    if (!anim) {
        log_error(cat("AnimationPlayer '", get_name(), "': seek with no animation assigned"));
        return;
    }
    double len = anim->get_length();
    // With length 2, a loop turns 5 into 1 and -0.5 into 1.5, while a non-looping animation clamps
    // them to 2 and 0. The length check keeps an empty loop from wrapping by zero.
    if (anim->has_loop() && len > 0) seconds = fposmod(seconds, len);
    else seconds = clamp(seconds, 0.0, len);
    _position = seconds;
    _fresh = false;
    // A seek made from a callback ends the step in progress, so its remaining crossed keys do not
    // fire after the jump.
    ++_serial;
    if (update) _apply_pose(*anim, _position, true, true);
}

// Writes the pose at time 0 of the animation named by reset_name(), leaving the assigned
// animation, position and queue alone. False means the library has no such animation.
bool AnimationPlayer::reset_to_rest() {
    Ref<Animation> anim = get_animation(reset_name());
    if (!anim) return false;
    _apply_pose(*anim, 0.0, true, true);
    return true;
}

void AnimationPlayer::set_playback_process_mode(ProcessMode mode) {
    _mode = mode;
    _update_processing();
}

// Has to run after every change of _playing or _mode. At most one of the two callbacks is on, and
// both are off while stopped.
void AnimationPlayer::_update_processing() {
    set_process_internal(_playing && _mode == ProcessMode::IDLE);
    set_physics_process_internal(_playing && _mode == ProcessMode::PHYSICS);
}

// ---------------------------------------------------------------- tracks

Node* AnimationPlayer::get_root_node() const { return get_node_or_null(_root); }

// Tracks are resolved again on every step, so an unfiltered error would repeat each frame. The key
// is animation and track index: once a track has been reported, a different problem on it stays
// silent too.
void AnimationPlayer::_report_once(const Animation& anim, int64_t track, const std::string& problem) {
    if (!_reported_missing.insert({anim.get_instance_id().id, track}).second) return;
    const Animation::Track* t = anim.get_track(track);
    StringName name;
    // An animation does not know its library name, so it is searched for by identity. The name
    // stays empty when the player does not hold it.
    for (const auto& [n, a] : _animations)
        if (a.get() == &anim) name = n;
    log_error(cat("AnimationPlayer '", get_name(), "', animation '", name, "', track ", track, " (",
                  t ? t->path.str() : std::string(), "): ", problem));
}

// Resolves a track to the object it drives, or reports the problem and returns null so the caller
// skips that track. Nothing is cached, so nodes may be moved or replaced between steps.
Object* AnimationPlayer::_track_node(const Animation& anim, int64_t track) {
    const Animation::Track* t = anim.get_track(track);
    if (!t) return nullptr;
    Node* root = get_root_node();
    if (!root) {
        _report_once(anim, track, cat("root node '", _root.str(), "' not found"));
        return nullptr;
    }
    Node* node = t->path.get_name_count() == 0 ? root : root->get_node_or_null(t->path.get_as_node_path());
    if (!node) {
        _report_once(anim, track, "node not found");
        return nullptr;
    }
    // Only the first sub-name is checked: for "modulate:a" the node must have "modulate", and "a"
    // is left to set_indexed(). Method tracks need no property.
    if (t->type == Animation::TYPE_VALUE && (t->path.get_subname_count() == 0 || !node->has_property(t->path.get_subname(0)))) {
        _report_once(anim, track, cat(node->get_class_name(), " has no such property"));
        return nullptr;
    }
    // Keys are typed only when the path names a whole property. For "modulate:a" the property is a
    // Color but the keys are plain numbers, so converting them to the property's type would be
    // wrong.
    if (t->type == Animation::TYPE_VALUE && !t->keys_typed && t->path.get_subname_count() == 1) {
        const PropertyInfo* p = node->get_class_info().find_property(t->path.get_subname(0));
        const ValueType type = p ? p->type : ValueType::NIL;
        if (type == ValueType::VECTOR2 || type == ValueType::VECTOR3 || type == ValueType::RECT2 ||
            type == ValueType::COLOR) {
            // The resource is shared; typing its keys once serves every player of it.
            std::string error;
            if (!const_cast<Animation&>(anim).track_type_keys(track, type, error)) {
                _report_once(anim, track, error);
                return nullptr;
            }
        }
    }
    return node;
}

// The two flags choose which tracks are written: seek() and stop() ask for both kinds, a fresh
// start for stepped ones only, and an ordinary step for blended ones only, since _fire() handles
// the stepped keys. Trigger tracks are left out throughout.
void AnimationPlayer::_apply_pose(const Animation& anim, double time, bool continuous, bool discrete) {
    ObjectID self = get_instance_id();
    for (int64_t i = 0; i < anim.get_track_count(); ++i) {
        const Animation::Track* t = anim.get_track(i);
        if (!t || t->type != Animation::TYPE_VALUE || !t->enabled || t->keys.empty()) continue;
        if (anim.value_track_is_continuous(i) ? !continuous : (!discrete || t->update == Animation::UPDATE_TRIGGER))
            continue;
        Object* node = _track_node(anim, i);
        if (!node) continue;
        std::vector<StringName> property = t->path.subnames();
        Value v = anim.value_track_interpolate(i, time);
        node->set_indexed(property, v);
        // The setter may have freed the player, and the next pass would use its members.
        if (!alive(self)) return;
    }
}

// Appends the stepped and method keys between lo and hi. The edge the head leaves is normally left
// out and the edge it reaches is counted: with a key at 0.1, the step from 0 to 0.1 takes it and
// the step from 0.1 to 0.2 does not. include_start adds the leaving edge for a first step or a new
// lap.
void AnimationPlayer::_collect(const Animation& anim, double lo, double hi, bool include_start, bool backwards,
                               std::vector<Crossing>& out) const {
    // Window edges sit a rounding error past the play head, so a key the head reaches within
    // rounding (0.1 after six steps of 1/60) counts as landed on, and consecutive windows
    // still neither overlap nor leave gaps.
    size_t first = out.size();
    for (int64_t i = 0; i < anim.get_track_count(); ++i) {
        const Animation::Track* t = anim.get_track(i);
        if (!t->enabled) continue;
        if (t->type == Animation::TYPE_VALUE && anim.value_track_is_continuous(i)) continue;
        for (size_t k = 0; k < t->keys.size(); ++k) {
            double time = t->keys[k].time;
            bool in;
            if (backwards) in = time >= lo - TIME_EPSILON && (include_start ? time <= hi + TIME_EPSILON : time < hi - TIME_EPSILON);
            else in = (include_start ? time >= lo - TIME_EPSILON : time > lo + TIME_EPSILON) && time <= hi + TIME_EPSILON;
            if (in) out.push_back({time, i, int64_t(k)});
        }
    }
    // Sorts only what this call added. Laps must stay in order: a key at 0.1 in the second lap
    // fires after one at 0.9 in the first. At equal times the lower track goes first in both
    // directions.
    std::stable_sort(out.begin() + std::ptrdiff_t(first), out.end(), [backwards](const Crossing& a, const Crossing& b) {
        if (a.time != b.time) return backwards ? a.time > b.time : a.time < b.time;
        return a.track < b.track;
    });
}

// Runs the crossed keys in order. False means the player is gone or was started, stopped or sought
// by a callback, and the caller must then return without touching members.
bool AnimationPlayer::_fire(const Animation& anim, const std::vector<Crossing>& crossings, bool backwards,
                            uint64_t serial) {
    ObjectID self = get_instance_id();
    for (const Crossing& c : crossings) {
        // Callbacks may edit the animation: look everything up again.
        const Animation::Track* t = anim.get_track(c.track);
        if (!t || !t->enabled || c.key >= int64_t(t->keys.size())) continue;
        Object* node = _track_node(anim, c.track);
        if (!node) continue;
        if (t->type == Animation::TYPE_METHOD) {
            const Dictionary* d = t->keys[size_t(c.key)].value.as_dictionary();
            if (!d) continue;
            // Method name and arguments go into locals first, because the call may edit the track
            // and leave d pointing at a key that no longer exists.
            StringName method = d->get(Value("method")).to_string_name();
            Array args = d->get(Value("args")).to_array();
            if (method == "emit_signal") {
                if (args.empty()) {
                    _report_once(anim, c.track, "emit_signal key without a signal name");
                    continue;
                }
                StringName signal = args[0].to_string_name();
                // The first argument is the signal name and the rest are passed on: ["hit", 3]
                // emits "hit" with 3. The empty check above is what keeps the size minus one from
                // going below zero.
                std::span<const Value> rest(args.raw().data() + 1, args.size() - 1);
                node->emit_signalv(signal, rest);
            } else {
                node->callv(method, args.raw());
            }
        } else {
            // The pose just past the key: moving backwards that is the key before it.
            size_t k = size_t(c.key);
            if (backwards && t->update != Animation::UPDATE_TRIGGER && k > 0) --k;
            std::vector<StringName> property = t->path.subnames();
            Value v = t->keys[k].value;
            node->set_indexed(property, v);
        }
        // The order matters: _serial may only be read once the player is known to exist.
        if (!alive(self) || _serial != serial) return false;
    }
    return true;
}

// ---------------------------------------------------------------- stepping

void AnimationPlayer::advance(double delta) {
    if (!_playing) return;
    Ref<Animation> anim = _current_anim();
    if (!anim) {
        _playing = false;
        _update_processing();
        return;
    }
    // These copies are taken before any outside code runs. The id and serial detect a change, and
    // the name lets the finish signal report the animation that ended.
    ObjectID self = get_instance_id();
    uint64_t serial = _serial;
    StringName name = _assigned;
    // Both factors set the direction: a scale of 2 with a custom speed of -1 turns a delta of 0.1
    // into a move of -0.2.
    double speed = _speed * _custom_speed;
    double d = delta * speed;
    bool backwards = speed < 0;
    double len = anim->get_length();
    // Cleared before any callback, so one that starts another animation can set it again without
    // this step wiping it.
    bool fresh = std::exchange(_fresh, false);
    if (fresh) {
        // Stepped tracks show the pose of the starting point at once, even with no key there
        // (playing backwards from the end, or on from a sought point).
        _apply_pose(*anim, _position, false, true);
        if (!alive(self) || _serial != serial) return;
    }
    std::vector<Crossing> crossings;
    bool ended = false;

    // A loop without length is treated as a single run. In the lap walk its room would be 0 on
    // each lap, and the remaining time would not shrink.
    if (!anim->has_loop() || len <= 0) {
        double from = _position;
        double to = clamp(from + d, 0.0, len);
        if (backwards) {
            if (to <= TIME_EPSILON) to = 0.0;
            _collect(*anim, to, from, fresh, true, crossings);
            ended = to <= 0.0;
        } else {
            // Snapping to the exact end makes the comparison below reliable, so a head at
            // 0.9999999999 of length 1 ends now and not a frame later.
            if (to >= len - TIME_EPSILON) to = len;
            _collect(*anim, from, to, fresh, false, crossings);
            ended = to >= len;
        }
        _position = to;
    } else {
        // Walk lap by lap so every key crossed fires, in order. The start and end of a lap are
        // one instant: keys at 0 and at the length both fire at the wrap.
        double remaining = std::abs(d);
        double pos = _position;
        bool include_start = fresh;
        for (int lap = 0; lap <= MAX_LAPS_PER_STEP; ++lap) {
            double room = backwards ? pos : len - pos;
            // A move that exactly fills the room is not caught here: it wraps at once, so the head
            // rests at the start of the next lap. On the last permitted lap the move is cut to the
            // room left.
            if (remaining + TIME_EPSILON < room || lap == MAX_LAPS_PER_STEP) {
                double to = backwards ? pos - std::min(remaining, room) : pos + std::min(remaining, room);
                if (backwards) _collect(*anim, to, pos, include_start, true, crossings);
                else _collect(*anim, pos, to, include_start, false, crossings);
                pos = to;
                break;
            }
            if (backwards) _collect(*anim, 0.0, pos, include_start, true, crossings);
            else _collect(*anim, pos, len, include_start, false, crossings);
            // A wrap within the rounding tolerance can leave slightly less than nothing, hence the
            // floor at zero.
            remaining = std::max(0.0, remaining - room);
            pos = backwards ? len : 0.0;
            include_start = true;
            ++_cycles;
        }
        _position = pos;
    }

    // Blended properties are written before the keys fire, so called methods and signal handlers
    // see the pose of the new position.
    _apply_pose(*anim, _position, true, false);
    if (!alive(self) || _serial != serial) return;
    if (!_fire(*anim, crossings, backwards, serial)) return;
    if (!ended) return;
    // Cleared before the signal, so a finish handler sees a stopped player, and a play() or
    // queue() from it starts at once.
    _playing = false;
    ++_cycles;
    _update_processing();
    _finish(name);
}

// Handlers of either signal may start something themselves, and that takes precedence. If the
// finish handler does, the queue is left for the next finish. If the change handler does, the name
// already popped is dropped.
void AnimationPlayer::_finish(const StringName& name) {
    ObjectID self = get_instance_id();
    emit_signal("animation_finished", name);
    if (!alive(self) || _playing || _queue.empty()) return;
    StringName next = _queue.front();
    _queue.pop_front();
    emit_signal("animation_changed", name, next);
    if (!alive(self) || _playing) return;
    play(next);
}

void AnimationPlayer::_notification(int what) {
    Node::_notification(what);
    switch (what) {
    case NOTIFICATION_READY:
        if (!_autoplay.empty()) {
            if (has_animation(_autoplay)) play(_autoplay);
            else log_error(cat("AnimationPlayer '", get_name(), "': autoplay animation '", _autoplay, "' not found"));
        }
        break;
    case NOTIFICATION_INTERNAL_PROCESS:
        // The mode is checked again so that a tick of the other kind cannot move the head a second
        // time in one frame.
        if (_mode == ProcessMode::IDLE) advance(get_process_delta_time());
        break;
    case NOTIFICATION_INTERNAL_PHYSICS_PROCESS:
        if (_mode == ProcessMode::PHYSICS) advance(get_physics_process_delta_time());
        break;
    default: break;
    }
}

} // namespace eng
