/*
 * Animates properties, feeds values to methods and makes delayed calls on other objects, from a
 * list of items. The interpolate_* methods check their input and queue through _add(); start()
 * turns on an internal notification, which passes the scaled delta to advance(), and that runs
 * _step() over the items and then ends or repeats the round. Items hold their targets by instance
 * id and are found again by uid, because writes and signals run outside code that may free a
 * target, change the list or free the tween itself. After such a call, alive(self) has to be
 * checked before a member is touched again.
 */
#include "engine/scene/tween.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"

namespace eng {

ENG_REGISTER_CLASS(Tween);

namespace {

// Works from an id alone, so it can be asked about a tween whose `this` may already be gone.
bool alive(ObjectID id) { return ObjectDB::get(id) != nullptr; }

// Clocks that land a rounding error short of an end (0.2 after twelve steps of 1/60) are on it.
constexpr double TIME_EPSILON = 1e-9;

// "modulate:a" parses as a node named "modulate" with a sub-name; for a tween both parts are
// the property chain. Slashes belong to the property's name ("shader_param/dissolve_value").
bool property_chain(const NodePath& path, std::vector<StringName>& out) {
    if (path.is_absolute()) return false;
    out.clear();
    // "a/b:c" has the names a and b and the sub-name c, and ends up as two links, "a/b" and "c". A
    // path with only sub-names skips this join.
    if (path.get_name_count() > 0) {
        std::string first;
        for (size_t i = 0; i < path.get_name_count(); ++i) {
            if (i) first.push_back('/');
            first += path.get_name(i).str();
        }
        out.emplace_back(first);
    }
    out.insert(out.end(), path.subnames().begin(), path.subnames().end());
    // Refusing an empty chain is what lets interpolate_property() read `path[0]`.
    return !out.empty();
}

// Builds the key under which a property item is matched and reported: {"modulate", "a"} gives
// "modulate:a".
std::string chain_text(const std::vector<StringName>& chain) {
    std::string out;
    for (size_t i = 0; i < chain.size(); ++i) {
        if (i) out.push_back(':');
        out += chain[i].str();
    }
    return out;
}

// Lets a caller write ":modulate:a" and still match the key "modulate:a". An empty key passes
// through unchanged.
StringName clean_key(const StringName& key) {
    const std::string& s = key.str();
    if (!s.empty() && s.front() == ':') return StringName(s.substr(1));
    return key;
}

// Keeps whole-number arguments from turning a real property into steps: 1 -> 0 on an alpha
// means a fade, not a jump at the end.
void match_property_type(const Value& current, Value& v) {
    // Only INT to REAL is converted. A nil start value stays nil, which interpolate_property()
    // relies on to tell that none was given.
    if (current.type() == ValueType::REAL && v.type() == ValueType::INT) v = v.to_real();
}

} // namespace

Tween::Tween() = default;
Tween::~Tween() = default;

void Tween::bind_members(ClassBinder<Tween>& b) {
    b.property("repeat", &Tween::is_repeat, &Tween::set_repeat);
    b.property("playback_speed", &Tween::get_speed_scale, &Tween::set_speed_scale);
    b.property("tween_process_mode", &Tween::get_tween_process_mode, &Tween::set_tween_process_mode);
    b.method("interpolate_property", &Tween::interpolate_property,
             {Value(TRANS_LINEAR), Value(EASE_IN_OUT), Value(0.0)});
    b.method("interpolate_method", &Tween::interpolate_method, {Value(TRANS_LINEAR), Value(EASE_IN_OUT), Value(0.0)});
    b.vararg_method("interpolate_callback", &Tween::_bound_interpolate_callback);
    b.method("start", &Tween::start);
    // The default empty key here and below selects all items of the given object.
    b.method("stop", &Tween::stop, {Value("")});
    b.method("stop_all", &Tween::stop_all);
    b.method("resume", &Tween::resume, {Value("")});
    b.method("resume_all", &Tween::resume_all);
    b.method("remove", &Tween::remove, {Value("")});
    b.method("remove_all", &Tween::remove_all);
    b.method("reset", &Tween::reset, {Value("")});
    b.method("reset_all", &Tween::reset_all);
    b.method("is_active", &Tween::is_active);
    b.method("set_active", &Tween::set_active);
    b.method("seek", &Tween::seek);
    b.method("tell", &Tween::tell);
    b.method("get_runtime", &Tween::get_runtime);
    b.signal("tween_started", {"object", "key"});
    b.signal("tween_step", {"object", "key", "elapsed", "value"});
    b.signal("tween_completed", {"object", "key"});
    b.signal("tween_all_completed");
}

Value Tween::_bound_interpolate_callback(std::span<const Value> args) {
    if (args.size() < 3) {
        log_error(cat("Tween '", get_name(), "': interpolate_callback takes an object, a delay and a method"));
        return false;
    }
    Array rest;
    // Arguments from the fourth on go to the method: (obj, 0.5, "hit", 3, 4) calls hit(3, 4) after
    // 0.5 s.
    for (size_t i = 3; i < args.size(); ++i) rest.push_back(args[i]);
    return interpolate_callbackv(args[0].to_object(), args[1].to_real(), args[2].to_string_name(), rest);
}

// ---------------------------------------------------------------- adding

bool Tween::_add(Item item) {
    // A duration of 0 is accepted: such an item jumps to its end value in the first step that
    // reaches its delay.
    if (item.duration < 0 || item.delay < 0) {
        log_error(cat("Tween '", get_name(), "': '", item.key, "' has a negative duration or delay"));
        return false;
    }
    if (int(item.trans) < 0 || item.trans >= TRANS_COUNT || int(item.ease) < 0 || item.ease >= EASE_COUNT) {
        log_error(cat("Tween '", get_name(), "': '", item.key, "' has an unknown transition or easing"));
        return false;
    }
    // Uids are handed out in rising order, so one kept across a handler cannot match an item
    // queued later. Each item has its own allocation, so an Item pointer survives growth of the
    // vector but not the erasing of that item.
    item.uid = _next_uid++;
    _items.push_back(std::make_unique<Item>(std::move(item)));
    return true;
}

bool Tween::interpolate_property(Object* object, const NodePath& property, const Value& from, const Value& to,
                                 double duration, TransitionType trans, EaseType ease, double delay) {
    if (!object) {
        log_error(cat("Tween '", get_name(), "': interpolate_property on a null object"));
        return false;
    }
    Item item;
    item.kind = Kind::PROPERTY;
    if (!property_chain(property, item.path)) {
        log_error(cat("Tween '", get_name(), "': '", property.str(), "' is not a property path"));
        return false;
    }
    item.key = StringName(chain_text(item.path));
    if (!object->has_property(item.path[0])) {
        log_error(cat("Tween '", get_name(), "': ", object->get_class_name(), " has no property '", item.path[0], "'"));
        return false;
    }
    // Read for its type, not as the start value; with a nil `from` the start value is read when
    // the item begins, after its delay.
    Value current = object->get_indexed(item.path);
    item.given_from = from;
    item.to = to;
    match_property_type(current, item.given_from);
    match_property_type(current, item.to);
    // With no start value given, the present one stands in for the type check. _resolve_from()
    // checks again at the start, since the property may hold another type by then.
    const Value& probe = from.is_nil() ? current : item.given_from;
    if (!can_interpolate(probe, item.to)) {
        log_error(cat("Tween '", get_name(), "': cannot interpolate '", item.key, "' from ",
                      value_type_name(probe.type()), " to ", value_type_name(item.to.type())));
        return false;
    }
    item.target = object->get_instance_id();
    item.duration = duration;
    item.delay = delay;
    item.trans = trans;
    item.ease = ease;
    return _add(std::move(item));
}

bool Tween::interpolate_method(Object* object, const StringName& method, const Value& from, const Value& to,
                               double duration, TransitionType trans, EaseType ease, double delay) {
    if (!object) {
        log_error(cat("Tween '", get_name(), "': interpolate_method on a null object"));
        return false;
    }
    if (!object->has_method(method)) {
        log_error(cat("Tween '", get_name(), "': ", object->get_class_name(), " has no method '", method, "'"));
        return false;
    }
    // A method has no current value to fall back on or to take a type from, so `from` is checked
    // as given and whole numbers are not converted.
    if (!can_interpolate(from, to)) {
        log_error(cat("Tween '", get_name(), "': cannot interpolate '", method, "' from ", value_type_name(from.type()),
                      " to ", value_type_name(to.type())));
        return false;
    }
    Item item;
    item.kind = Kind::METHOD;
    item.target = object->get_instance_id();
    item.method = method;
    item.key = method;
    item.given_from = from;
    item.to = to;
    item.duration = duration;
    item.delay = delay;
    item.trans = trans;
    item.ease = ease;
    return _add(std::move(item));
}

bool Tween::interpolate_callbackv(Object* object, double delay, const StringName& method, const Array& args) {
    if (!object) {
        log_error(cat("Tween '", get_name(), "': interpolate_callback on a null object"));
        return false;
    }
    if (!object->has_method(method)) {
        log_error(cat("Tween '", get_name(), "': ", object->get_class_name(), " has no method '", method, "'"));
        return false;
    }
    Item item;
    item.kind = Kind::CALLBACK;
    item.target = object->get_instance_id();
    item.method = method;
    item.key = method;
    item.args = args;
    // The delay is the only timing a callback takes; duration, transition and easing keep the Item
    // defaults.
    item.delay = delay;
    return _add(std::move(item));
}

// ---------------------------------------------------------------- control

Tween::Item* Tween::_find(uint64_t uid) {
    // Null means the item was erased, so callers test the result after any call that can run
    // outside code.
    for (auto& it : _items)
        if (it->uid == uid) return it.get();
    return nullptr;
}

void Tween::_erase(uint64_t uid) {
    std::erase_if(_items, [uid](const std::unique_ptr<Item>& it) { return it->uid == uid; });
}

// Collects the matching uids first and looks each up again before calling `fn`, so a change to the
// list during the walk cannot break the iteration. The result says whether anything matched, not
// what `fn` achieved; a null object matches nothing.
template <class F>
bool Tween::_for_matching(Object* object, const StringName& key, F&& fn) {
    if (!object) return false;
    ObjectID id = object->get_instance_id();
    StringName k = clean_key(key);
    std::vector<uint64_t> uids;
    for (auto& it : _items)
        if (it->target == id && (k.empty() || it->key == k)) uids.push_back(it->uid);
    for (uint64_t uid : uids)
        if (Item* it = _find(uid)) fn(*it);
    return !uids.empty();
}

void Tween::set_active(bool active) {
    _active = active;
    _update_processing();
}

// Turns on at most one of the two notifications. It has to run after any change to `_active` or
// `_mode`, since both decide which one.
void Tween::_update_processing() {
    set_process_internal(_active && _mode == ProcessMode::IDLE);
    set_physics_process_internal(_active && _mode == ProcessMode::PHYSICS);
}

void Tween::set_tween_process_mode(ProcessMode mode) {
    _mode = mode;
    _update_processing();
}

bool Tween::start() {
    set_active(true);
    return true;
}

bool Tween::stop(Object* object, const StringName& key) {
    // Holds just the matching items; their clocks stand still while the tween itself goes on
    // processing.
    return _for_matching(object, key, [](Item& it) { it.active = false; });
}

bool Tween::stop_all() {
    // Leaves the items' own flags and clocks alone, so start() continues from the same point, and
    // an item held by stop() stays held.
    set_active(false);
    return true;
}

bool Tween::resume(Object* object, const StringName& key) {
    bool found = _for_matching(object, key, [](Item& it) { it.active = true; });
    // After stop_all() the item flag alone would not be enough, as nothing would be stepping the
    // tween.
    if (found) set_active(true);
    return found;
}

bool Tween::resume_all() {
    for (auto& it : _items) it->active = true;
    set_active(true);
    return true;
}

bool Tween::remove(Object* object, const StringName& key) {
    std::vector<uint64_t> uids;
    // Erasing waits until the walk is over, so no item is destroyed while a reference to it is in
    // use.
    _for_matching(object, key, [&](Item& it) { uids.push_back(it.uid); });
    for (uint64_t uid : uids) _erase(uid);
    return !uids.empty();
}

bool Tween::remove_all() {
    _items.clear();
    set_active(false);
    return true;
}

bool Tween::_resolve_from(Item& item, Object* target) {
    if (!item.from.is_nil() || item.kind == Kind::CALLBACK) return true;
    if (!item.given_from.is_nil()) {
        item.from = item.given_from;
        return true;
    }
    Value current = target->get_indexed(item.path);
    if (!can_interpolate(current, item.to)) {
        log_error(cat("Tween '", get_name(), "': '", item.key, "' now holds ", value_type_name(current.type()),
                      ", which cannot be interpolated"));
        return false;
    }
    item.from = current;
    return true;
}

void Tween::_write(Item& item, Object* target, const Value& value) {
    if (item.kind == Kind::PROPERTY) target->set_indexed(item.path, value);
    else target->call(item.method, value);
}

bool Tween::reset(Object* object, const StringName& key) {
    std::vector<uint64_t> uids;
    bool found = _for_matching(object, key, [&](Item& it) {
        // Clearing `started` makes the next run emit tween_started again. `active` is not touched,
        // so a stopped item is rewound but stays stopped.
        it.elapsed = 0;
        it.started = false;
        it.finished = false;
        uids.push_back(it.uid);
    });
    // Written after the walk: a setter may touch this tween.
    ObjectID self = get_instance_id();
    for (uint64_t uid : uids) {
        Item* it = _find(uid);
        // An item with a delay writes nothing at time 0, so its target is left as it is until the
        // delay has passed.
        if (!it || it->kind == Kind::CALLBACK || it->delay > 0) continue;
        Object* target = ObjectDB::get(it->target);
        // With neither a given nor a resolved start value there is nothing to go back to; the
        // start value will be read when the item begins.
        if (!target || (it->from.is_nil() && it->given_from.is_nil())) continue;
        if (!_resolve_from(*it, target)) continue;
        Value from = it->from;
        _write(*it, target, from);
        if (!alive(self)) return found;
    }
    return found;
}

bool Tween::reset_all() {
    // Copied out first, because the setters that reset() runs may change `_items`. Two items with
    // the same target and key are simply rewound twice.
    std::vector<std::pair<ObjectID, StringName>> keys;
    for (auto& it : _items) keys.emplace_back(it->target, it->key);
    ObjectID self = get_instance_id();
    for (const auto& [target, key] : keys) {
        if (Object* o = ObjectDB::get(target)) reset(o, key);
        if (!alive(self)) break;
    }
    return true;
}

// Sets all items, stopped ones included, to the same absolute time and writes the matching values.
// It emits none of the tween's signals itself and does not change whether the tween is active.
bool Tween::seek(double time) {
    if (time < 0) time = 0;
    std::vector<uint64_t> uids;
    for (auto& it : _items) uids.push_back(it->uid);
    ObjectID self = get_instance_id();
    for (uint64_t uid : uids) {
        Item* it = _find(uid);
        if (!it) continue;
        Object* target = ObjectDB::get(it->target);
        if (!target) {
            _erase(uid);
            continue;
        }
        it->elapsed = time;
        // Cleared even when seeking to the end or beyond, so that the next step still completes a
        // property or method item and emits its signals.
        it->finished = false;
        it->started = time >= it->delay;
        // With a delay of 0.5, seeking to 0.5 leaves the call pending for the next step, while
        // seeking to 1.0 marks it finished.
        if (it->kind == Kind::CALLBACK) {
            // A callback sought past is not called late.
            it->finished = time > it->delay;
            continue;
        }
        if (!it->started || !_resolve_from(*it, target)) continue;
        double end = it->delay + it->duration;
        // A delay of 1 and a duration of 2 sought to 2 give (2 - 1) / 2 = 0.5. Testing the end
        // first also keeps a zero duration away from the division, since `end` then equals the
        // delay.
        Value v = time >= end ? it->to
                              : interpolate_value(it->from, it->to,
                                                  ease_value(it->trans, it->ease, (time - it->delay) / it->duration));
        _write(*it, target, v);
        if (!alive(self)) return true;
    }
    return true;
}

// The furthest clock among the items, delays included; 0 when the list is empty.
double Tween::tell() const {
    double t = 0;
    for (const auto& it : _items) t = std::max(t, it->elapsed);
    return t;
}

// The time at which the last item ends: 0.5 + 1.0 beside 0 + 1.2 gives 1.5.
double Tween::get_runtime() const {
    double t = 0;
    for (const auto& it : _items) t = std::max(t, it->delay + it->duration);
    return t;
}

// ---------------------------------------------------------------- stepping

bool Tween::_step(double delta, bool& completed_any, double& overshoot) {
    // Returns false only when the tween was freed during the step, and the caller must then leave
    // without touching a member. The uids are a snapshot, so items queued by a handler wait for
    // the next step.
    ObjectID self = get_instance_id();
    std::vector<uint64_t> uids;
    for (auto& it : _items)
        if (it->active && !it->finished) uids.push_back(it->uid);

    for (uint64_t uid : uids) {
        Item* it = _find(uid);
        // An earlier item's handler in this same step may have removed, stopped or finished this
        // one.
        if (!it || !it->active || it->finished) continue;
        ObjectID target_id = it->target;
        Object* target = ObjectDB::get(target_id);
        if (!target) {
            _erase(uid);
            continue;
        }
        it->elapsed += delta;
        if (it->elapsed + TIME_EPSILON < it->delay) continue;

        if (!it->started) {
            it->started = true;
            // Callbacks have no start value and do not emit tween_started.
            if (it->kind != Kind::CALLBACK) {
                if (!_resolve_from(*it, target)) {
                    _erase(uid);
                    continue;
                }
                StringName key = it->key;
                emit_signal("tween_started", target, key);
                if (!alive(self)) return false;
                // The signal handler may have erased the item or freed the target, so both
                // pointers are fetched again before use.
                it = _find(uid);
                target = ObjectDB::get(target_id);
                if (!it || !it->active || it->finished) continue;
                if (!target) {
                    _erase(uid);
                    continue;
                }
            }
        }

        double end = it->delay + it->duration;
        // The tolerance lets a clock that is a rounding error short finish now instead of one step
        // late.
        bool done = it->elapsed + TIME_EPSILON >= end;
        // Copied because the completion signal still needs the key after handlers may have erased
        // the item.
        StringName key = it->key;
        double over = it->elapsed - end;
        if (it->kind == Kind::CALLBACK) {
            // Set before the call, so that a callback which resets this tween clears the flag and
            // the check below sees it.
            it->finished = true;
            StringName method = it->method;
            Array args = it->args;
            target->callv(method, args.raw());
        } else {
            // The last write is `to` itself, not a computed value near it. A zero duration is
            // always `done` here, so it never reaches the division.
            Value v = done ? it->to
                           : interpolate_value(it->from, it->to,
                                               ease_value(it->trans, it->ease, (it->elapsed - it->delay) / it->duration));
            if (done) it->finished = true;
            // The elapsed time reported leaves out the delay and any overrun: delay 0.5, duration
            // 1.0 and a clock at 1.6 report 1.0. The lower bound covers an item let in just short
            // of its delay by the tolerance.
            double since = clamp(it->elapsed - it->delay, 0.0, it->duration);
            _write(*it, target, v);
            if (!alive(self)) return false;
            if (Object* t = ObjectDB::get(target_id)) {
                emit_signal("tween_step", t, key, since, v);
                if (!alive(self)) return false;
            }
        }
        if (!alive(self)) return false;
        if (!done) continue;
        // A handler may have reset or removed it meanwhile; only a still-finished one completes.
        it = _find(uid);
        if (it && !it->finished) continue;
        completed_any = true;
        // The smallest overrun belongs to the item that ended last, which is where the round
        // ended: overruns of 0.03 and 0.01 leave 0.01.
        overshoot = std::min(overshoot, over);
        // Erased before the signal, so a handler finds the list without it. A repeating tween
        // keeps the item for the next round.
        if (it && !_repeat) _erase(uid);
        if (Object* t = ObjectDB::get(target_id)) {
            emit_signal("tween_completed", t, key);
            if (!alive(self)) return false;
        }
    }
    return true;
}

void Tween::advance(double delta) {
    // The negated test turns NaN into 0 as well as negative values. A delta of 0 still steps, so
    // items without a delay start and write their first value.
    if (!(delta > 0)) delta = 0;
    ObjectID self = get_instance_id();
    // A repeating tween carries the time past its end into the next round, so its period stays
    // exact; the cap only guards a tiny runtime against a huge step.
    for (int round = 0; round < 64; ++round) {
        bool completed_any = false;
        double overshoot = std::numeric_limits<double>::infinity();
        if (!_step(delta, completed_any, overshoot)) return;
        // A handler may have stopped the tween during the step; what is left then waits for the
        // next start.
        if (!_active) return;
        // Items held by stop() count as unfinished, so they keep the tween active and the round
        // open.
        bool unfinished = std::any_of(_items.begin(), _items.end(), [](const auto& it) { return !it->finished; });
        if (unfinished) return;
        // An empty list ends up here too: a tween started with no items switches itself off
        // without emitting tween_all_completed.
        if (!completed_any) {
            // Everything left went with its freed targets.
            _items.clear();
            set_active(false);
            return;
        }
        if (!_repeat) {
            // Cleared and switched off before the signal, so that a handler can queue new items
            // and call start() without having them wiped here.
            _items.clear();
            set_active(false);
            emit_signal("tween_all_completed");
            return;
        }
        emit_signal("tween_all_completed");
        if (!alive(self) || !_active || !_repeat) return;
        // Only the clocks and flags are rewound; the resolved start values stay, so the rounds
        // match.
        for (auto& it : _items) {
            it->elapsed = 0;
            it->started = false;
            it->finished = false;
        }
        // With a runtime of 0 another round would use up no time and repeat until the cap. Without
        // a positive overrun the next round waits for the next delta.
        if (get_runtime() <= 0 || !(overshoot > 0)) return;
        // A 1.0 s round that reached 1.03 begins the next one with a delta of 0.03.
        delta = overshoot;
    }
}

void Tween::_notification(int what) {
    Node::_notification(what);
    switch (what) {
    case NOTIFICATION_INTERNAL_PROCESS:
        // At a speed of 2 a frame of 0.016 s moves the clocks by 0.032. A negative product is held
        // at 0 by advance(), so it does not play backwards.
        if (_mode == ProcessMode::IDLE) advance(get_process_delta_time() * _speed);
        break;
    case NOTIFICATION_INTERNAL_PHYSICS_PROCESS:
        if (_mode == ProcessMode::PHYSICS) advance(get_physics_process_delta_time() * _speed);
        break;
    default: break;
    }
}

} // namespace eng
