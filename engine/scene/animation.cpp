/*
 * Stores keyframe tracks and answers what value or method call belongs to a given time. Tracks and
 * keys are addressed by index; checked accessors log a bad index and return a neutral result. Keys
 * go in through one insert routine that keeps each track in time order, which the binary search in
 * track_find_key relies on, and value_track_interpolate builds on that search. get_tracks and
 * set_tracks convert between this storage and the nested arrays of scene files. Nothing here
 * touches a node: a caller reads the values and applies them.
 */
#include "engine/scene/animation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"
#include "engine/io/scene_format.hpp"
#include "engine/scene/easing.hpp"

namespace eng {

ENG_REGISTER_CLASS(Animation);

namespace {

// Keys closer than this are one key: times typed in a scene file or computed by code agree.
constexpr double KEY_TIME_EPSILON = 1e-6;

// These names must match the ones parse_update accepts, or saved tracks would not load again.
const char* update_name(Animation::UpdateMode m) {
    switch (m) {
    case Animation::UPDATE_DISCRETE: return "discrete";
    case Animation::UPDATE_TRIGGER: return "trigger";
    default: return "continuous";
    }
}

// Takes a name or a number from 0 to 2. `out` is left alone on failure.
bool parse_update(const Value& v, Animation::UpdateMode& out) {
    if (v.is_num()) {
        int64_t i = v.to_int();
        if (i < 0 || i > 2) return false;
        out = Animation::UpdateMode(i);
        return true;
    }
    std::string s = v.to_string();
    if (s == "continuous") out = Animation::UPDATE_CONTINUOUS;
    else if (s == "discrete") out = Animation::UPDATE_DISCRETE;
    else if (s == "trigger") out = Animation::UPDATE_TRIGGER;
    else return false;
    return true;
}

// The one form in which method keys are stored. method_track_get_name, method_track_get_params and
// get_tracks read the same two entries back.
Dictionary method_value(const StringName& method, const Array& args) {
    return Dictionary{{Value("method"), Value(method)}, {Value("args"), Value(args)}};
}

} // namespace

void Animation::bind_members(ClassBinder<Animation>& b) {
    b.property("length", &Animation::get_length, &Animation::set_length);
    b.property("loop", &Animation::has_loop, &Animation::set_loop);
    b.property("step", &Animation::get_step, &Animation::set_step);
    b.property("tracks", &Animation::get_tracks, &Animation::set_tracks);
    b.method("add_track", &Animation::add_track, {Value(-1)});
    b.method("remove_track", &Animation::remove_track);
    b.method("get_track_count", &Animation::get_track_count);
    b.method("track_get_type", &Animation::track_get_type);
    b.method("track_set_path", &Animation::track_set_path);
    b.method("track_get_path", &Animation::track_get_path);
    b.method("find_track", &Animation::find_track);
    b.method("track_set_enabled", &Animation::track_set_enabled);
    b.method("track_is_enabled", &Animation::track_is_enabled);
    b.method("value_track_set_update_mode", &Animation::value_track_set_update_mode);
    b.method("value_track_get_update_mode", &Animation::value_track_get_update_mode);
    b.method("track_insert_key", &Animation::track_insert_key, {Value(1.0)});
    b.method("method_track_insert_key", &Animation::method_track_insert_key, {Value(Array())});
    b.method("track_remove_key", &Animation::track_remove_key);
    b.method("track_get_key_count", &Animation::track_get_key_count);
    b.method("track_get_key_value", &Animation::track_get_key_value);
    b.method("track_get_key_time", &Animation::track_get_key_time);
    b.method("track_set_key_value", &Animation::track_set_key_value);
    b.method("track_set_key_time", &Animation::track_set_key_time);
    b.method("track_set_key_transition", &Animation::track_set_key_transition);
    b.method("track_find_key", &Animation::track_find_key);
    b.method("method_track_get_name", &Animation::method_track_get_name);
    b.method("method_track_get_params", &Animation::method_track_get_params);
    b.method("value_track_interpolate", &Animation::value_track_interpolate);
    b.method("clear", &Animation::clear);
}

// Names the animation in log messages, by resource name first, then by path.
std::string Animation::_label() const {
    if (!get_resource_name().empty()) return cat("Animation '", get_resource_name(), "'");
    if (!get_path().empty()) return cat("Animation '", get_path(), "'");
    return "Animation";
}

// Guards the indexing in the methods below. `what` is the name of the calling method, so the log
// shows which call had the wrong index.
bool Animation::_valid(int64_t track, const char* what) const {
    if (track >= 0 && track < get_track_count()) return true;
    log_error(cat(_label(), ": ", what, ": no track ", track, " (", _tracks.size(), " tracks)"));
    return false;
}

bool Animation::_valid_key(int64_t track, int64_t key, const char* what) const {
    // The track must be checked first, since the next line indexes _tracks with it.
    if (!_valid(track, what)) return false;
    if (key >= 0 && key < int64_t(_tracks[size_t(track)].keys.size())) return true;
    log_error(cat(_label(), ": ", what, ": track ", track, " (", _tracks[size_t(track)].path.str(), ") has no key ",
                  key));
    return false;
}

void Animation::set_length(double length) {
    // The negated comparison also refuses NaN, for which `length < 0` would be false. Keys beyond
    // a shortened length are left in place.
    if (!(length >= 0)) {
        log_error(cat(_label(), ": length must not be negative, got ", length));
        return;
    }
    _length = length;
}

// ---------------------------------------------------------------- tracks

int64_t Animation::add_track(TrackType type, int64_t at_position) {
    // The type can come from a script as a plain number, so it may be neither enumerator.
    if (type != TYPE_VALUE && type != TYPE_METHOD) {
        log_error(cat(_label(), ": unknown track type ", int(type)));
        return -1;
    }
    Track t;
    t.type = type;
    // Any position outside the list appends. Inserting at 1 among 3 tracks turns the old tracks 1
    // and 2 into 2 and 3, so indices held by callers must be looked up again.
    if (at_position < 0 || at_position > get_track_count()) at_position = get_track_count();
    _tracks.insert(_tracks.begin() + at_position, std::move(t));
    return at_position;
}

void Animation::remove_track(int64_t track) {
    if (!_valid(track, "remove_track")) return;
    _tracks.erase(_tracks.begin() + track);
}

Animation::TrackType Animation::track_get_type(int64_t track) const {
    // The fallback is also a real type, so only the log tells a missing track from a value track.
    if (!_valid(track, "track_get_type")) return TYPE_VALUE;
    return _tracks[size_t(track)].type;
}

void Animation::track_set_path(int64_t track, const NodePath& path) {
    if (_valid(track, "track_set_path")) _tracks[size_t(track)].path = path;
}

NodePath Animation::track_get_path(int64_t track) const {
    if (!_valid(track, "track_get_path")) return {};
    return _tracks[size_t(track)].path;
}

// Returns the first match. Paths are not required to be unique, so a later track with the same
// path is not found this way.
int64_t Animation::find_track(const NodePath& path) const {
    for (size_t i = 0; i < _tracks.size(); ++i)
        if (_tracks[i].path == path) return int64_t(i);
    return -1;
}

// Converts the key values of a track in place to the type of the property they drive, as scene
// files may spell a value in a simpler form. Keys already of that type are skipped, and keys_typed
// is set once the whole pass has succeeded.
bool Animation::track_type_keys(int64_t track, ValueType type, std::string& error) {
    if (!_valid(track, "track_type_keys")) return false;
    Track& t = _tracks[size_t(track)];
    if (t.keys_typed) return true;
    for (size_t k = 0; k < t.keys.size(); ++k) {
        if (t.keys[k].value.type() == type) continue;
        Value typed;
        if (convert_scene_value(t.keys[k].value, type, typed, error) != Error::OK) {
            // Puts the key's index in front of the converter's message. Keys before this one stay
            // converted, and with keys_typed still unset the next call goes through the track
            // again, skipping those.
            error = cat("key ", k, ": ", error);
            return false;
        }
        t.keys[k].value = typed;
    }
    t.keys_typed = true;
    return true;
}

void Animation::track_set_enabled(int64_t track, bool enabled) {
    if (_valid(track, "track_set_enabled")) _tracks[size_t(track)].enabled = enabled;
}

bool Animation::track_is_enabled(int64_t track) const {
    return _valid(track, "track_is_enabled") && _tracks[size_t(track)].enabled;
}

void Animation::value_track_set_update_mode(int64_t track, UpdateMode mode) {
    if (!_valid(track, "value_track_set_update_mode")) return;
    // As with track types, a script can pass a number outside the enum.
    if (mode < UPDATE_CONTINUOUS || mode > UPDATE_TRIGGER) {
        log_error(cat(_label(), ": unknown update mode ", int(mode)));
        return;
    }
    _tracks[size_t(track)].update = mode;
}

Animation::UpdateMode Animation::value_track_get_update_mode(int64_t track) const {
    if (!_valid(track, "value_track_get_update_mode")) return UPDATE_CONTINUOUS;
    return _tracks[size_t(track)].update;
}

// The quiet counterpart of the checked getters: a bad index gives null without a log line. The
// pointer goes into _tracks, so adding or removing tracks invalidates it.
const Animation::Track* Animation::get_track(int64_t track) const {
    if (track < 0 || track >= get_track_count()) return nullptr;
    return &_tracks[size_t(track)];
}

// ---------------------------------------------------------------- keys

int64_t Animation::_insert(Track& t, Key key) {
    auto it = std::lower_bound(t.keys.begin(), t.keys.end(), key.time - KEY_TIME_EPSILON,
                               [](const Key& k, double time) { return k.time < time; });
    if (it != t.keys.end() && std::abs(it->time - key.time) < KEY_TIME_EPSILON) {
        *it = std::move(key);
        return int64_t(it - t.keys.begin());
    }
    it = t.keys.insert(it, std::move(key));
    return int64_t(it - t.keys.begin());
}

int64_t Animation::track_insert_key(int64_t track, double time, const Value& value, double transition) {
    if (!_valid(track, "track_insert_key")) return -1;
    // Refuses NaN as well as negative times. A NaN compares false with everything and would break
    // the ordering that the binary searches need.
    if (!(time >= 0)) {
        log_error(cat(_label(), ": track ", track, ": key time must not be negative, got ", time));
        return -1;
    }
    Track& t = _tracks[size_t(track)];
    if (t.type == TYPE_METHOD) {
        const Dictionary* d = value.as_dictionary();
        if (!d || d->get(Value("method")).to_string().empty()) {
            log_error(cat(_label(), ": track ", track, " (", t.path.str(),
                          "): a method key needs {\"method\": name, \"args\": [...]}"));
            return -1;
        }
        // The dictionary is rebuilt rather than stored as given, so "args" is an array and other
        // entries are dropped. Method keys take a transition of 1.0, whatever was passed.
        return _insert(t, Key{time, method_value(d->get(Value("method")).to_string_name(),
                                                 d->get(Value("args")).to_array()),
                              1.0});
    }
    return _insert(t, Key{time, value, transition});
}

// Wraps its arguments in the stored form and leaves the checks to track_insert_key. On a value
// track the dictionary would simply become the key's value.
int64_t Animation::method_track_insert_key(int64_t track, double time, const StringName& method, const Array& args) {
    return track_insert_key(track, time, method_value(method, args));
}

void Animation::track_remove_key(int64_t track, int64_t key) {
    if (!_valid_key(track, key, "track_remove_key")) return;
    auto& keys = _tracks[size_t(track)].keys;
    keys.erase(keys.begin() + key);
}

int64_t Animation::track_get_key_count(int64_t track) const {
    if (!_valid(track, "track_get_key_count")) return 0;
    return int64_t(_tracks[size_t(track)].keys.size());
}

Value Animation::track_get_key_value(int64_t track, int64_t key) const {
    if (!_valid_key(track, key, "track_get_key_value")) return {};
    return _tracks[size_t(track)].keys[size_t(key)].value;
}

double Animation::track_get_key_time(int64_t track, int64_t key) const {
    // A key can really be at time 0, so only the log tells it from a missing key.
    if (!_valid_key(track, key, "track_get_key_time")) return 0;
    return _tracks[size_t(track)].keys[size_t(key)].time;
}

double Animation::track_get_key_transition(int64_t track, int64_t key) const {
    if (!_valid_key(track, key, "track_get_key_transition")) return 1.0;
    return _tracks[size_t(track)].keys[size_t(key)].transition;
}

void Animation::track_set_key_value(int64_t track, int64_t key, const Value& value) {
    if (!_valid_key(track, key, "track_set_key_value")) return;
    Track& t = _tracks[size_t(track)];
    // Method keys get the same check and rebuilding as on insertion, so a replaced value keeps the
    // form the readers expect. Time and transition are unchanged.
    if (t.type == TYPE_METHOD) {
        const Dictionary* d = value.as_dictionary();
        if (!d || d->get(Value("method")).to_string().empty()) {
            log_error(cat(_label(), ": track ", track, " (", t.path.str(), "): a method key needs a method name"));
            return;
        }
        t.keys[size_t(key)].value =
            method_value(d->get(Value("method")).to_string_name(), d->get(Value("args")).to_array());
        return;
    }
    t.keys[size_t(key)].value = value;
}

void Animation::track_set_key_transition(int64_t track, int64_t key, double transition) {
    if (_valid_key(track, key, "track_set_key_transition")) _tracks[size_t(track)].keys[size_t(key)].transition = transition;
}

// Takes the key out and inserts it again, which keeps the order but may change its index. With
// keys at 0, 0.5 and 1, moving key 0 to 0.7 makes it key 1. Moving it onto another key's time
// replaces that key, so the track gets shorter.
void Animation::track_set_key_time(int64_t track, int64_t key, double time) {
    if (!_valid_key(track, key, "track_set_key_time")) return;
    // Checked before the erase, so a refused time does not lose the key.
    if (!(time >= 0)) {
        log_error(cat(_label(), ": track ", track, ": key time must not be negative, got ", time));
        return;
    }
    Track& t = _tracks[size_t(track)];
    // Copied first, because the erase destroys the element.
    Key k = t.keys[size_t(key)];
    t.keys.erase(t.keys.begin() + key);
    k.time = time;
    _insert(t, std::move(k));
}

// Finds the last key at or before `time`, or -1 when the time is before the first key or the track
// is empty. With keys at 0, 0.5 and 1, time 0.7 makes upper_bound stop at index 2, so the result
// is 1.
int64_t Animation::track_find_key(int64_t track, double time) const {
    if (!_valid(track, "track_find_key")) return -1;
    const auto& keys = _tracks[size_t(track)].keys;
    // The half epsilon lets a time that rounding left just short of a key still reach it:
    // 0.4999998 counts as 0.5.
    auto it = std::upper_bound(keys.begin(), keys.end(), time + KEY_TIME_EPSILON * 0.5,
                               [](double t, const Key& k) { return t < k.time; });
    return int64_t(it - keys.begin()) - 1;
}

StringName Animation::method_track_get_name(int64_t track, int64_t key) const {
    if (!_valid_key(track, key, "method_track_get_name")) return {};
    const Dictionary* d = _tracks[size_t(track)].keys[size_t(key)].value.as_dictionary();
    // A key whose value is not a dictionary, as on most value tracks, gives an empty name.
    return d ? d->get(Value("method")).to_string_name() : StringName();
}

Array Animation::method_track_get_params(int64_t track, int64_t key) const {
    if (!_valid_key(track, key, "method_track_get_params")) return {};
    const Dictionary* d = _tracks[size_t(track)].keys[size_t(key)].value.as_dictionary();
    return d ? d->get(Value("args")).to_array() : Array();
}

// Says whether the track can blend at all. The first key stands for the rest here;
// value_track_interpolate still tests each pair, since keys may differ in type.
bool Animation::value_track_is_continuous(int64_t track) const {
    const Track* t = get_track(track);
    if (!t || t->type != TYPE_VALUE || t->update != UPDATE_CONTINUOUS || t->keys.empty()) return false;
    const Value& v = t->keys.front().value;
    return can_interpolate(v, v);
}

Value Animation::value_track_interpolate(int64_t track, double time) const {
    if (!_valid(track, "value_track_interpolate")) return {};
    const Track& t = _tracks[size_t(track)];
    if (t.keys.empty()) return {};
    int64_t i = track_find_key(track, time);
    // Before the first key its value already holds.
    if (i < 0) return t.keys.front().value;
    const Key& a = t.keys[size_t(i)];
    // At or after the last key that key's value holds, with no blend towards the first key even if
    // the animation loops. Tracks that do not blend keep each key's value until the next.
    if (size_t(i) + 1 >= t.keys.size() || !value_track_is_continuous(track)) return a.value;
    const Key& b = t.keys[size_t(i) + 1];
    if (!can_interpolate(a.value, b.value)) return a.value;
    double span = b.time - a.time;
    // The share of the way from a to b: for keys at 0 and 2, time 0.5 gives 0.25 before easing.
    // Keys without a gap between them would divide by zero, so they go straight to b.
    double w = span > 0 ? (time - a.time) / span : 1.0;
    // The curve between two keys comes from the earlier one, so the last key's transition has no
    // effect here.
    return interpolate_value(a.value, b.value, ease(w, a.transition));
}

// ---------------------------------------------------------------- the scene-file form

Array Animation::get_tracks() const {
    Array out;
    for (const Track& t : _tracks) {
        Dictionary d;
        d.set("type", t.type == TYPE_METHOD ? "method" : "value");
        d.set("path", t.path.str());
        if (t.type == TYPE_VALUE) d.set("update", update_name(t.update));
        if (!t.enabled) d.set("enabled", false);
        Array keys;
        for (const Key& k : t.keys) {
            if (t.type == TYPE_METHOD) {
                const Dictionary* m = k.value.as_dictionary();
                // A method key is flattened from its stored dictionary to [time, name, args]. The
                // arguments are duplicated, so the returned list is not the array the key holds.
                keys.push_back(Array{k.time, m ? m->get(Value("method")) : Value(),
                                     m ? Value(m->get(Value("args")).to_array().duplicate()) : Value(Array())});
            } else if (k.transition != 1.0) {
                keys.push_back(Array{k.time, k.value, k.transition});
            } else {
                keys.push_back(Array{k.time, k.value});
            }
        }
        d.set("keys", keys);
        out.push_back(d);
    }
    return out;
}

// Replaces all tracks. A fault in a track's own fields skips that track and a fault in a key skips
// only that key; each is logged and loading goes on. After a skipped track, later ones get a lower
// index than in `tracks`, while messages use the position in `tracks`.
void Animation::set_tracks(const Array& tracks) {
    _tracks.clear();
    for (size_t i = 0; i < tracks.size(); ++i) {
        const Dictionary* d = tracks[i].as_dictionary();
        Track t;
        bool path_known = false;
        // Where a fault is, spelled only when there is one: a scene holds thousands of keys.
        auto where = [&] {
            std::string w = cat(_label(), ": track ", i);
            if (path_known) w += cat(" (", t.path.str(), ")");
            return w;
        };
        if (!d) {
            log_error(cat(where(), ": expected a dictionary, got ", value_type_name(tracks[i].type())));
            continue;
        }
        std::string type = d->get(Value("type"), Value("value")).to_string();
        if (type == "value") t.type = TYPE_VALUE;
        else if (type == "method") t.type = TYPE_METHOD;
        else {
            log_error(cat(where(), ": unknown type '", type, "' (value or method)"));
            continue;
        }
        Value path = d->get(Value("path"));
        if (path.type() != ValueType::STRING && path.type() != ValueType::NODE_PATH) {
            log_error(cat(where(), ": needs a \"path\""));
            continue;
        }
        t.path = path.to_node_path();
        path_known = true;
        // The part after the colon names the property to set. A method track calls the node
        // itself, so it needs none.
        if (t.type == TYPE_VALUE && t.path.get_subname_count() == 0) {
            log_error(cat(where(), ": a value track's path needs a property, as in \"Sprite:frame\""));
            continue;
        }
        if (const Value* u = d->find(Value("update"))) {
            if (!parse_update(*u, t.update)) {
                log_error(cat(where(), ": unknown update mode '", u->to_string(), "' (continuous, discrete or trigger)"));
                continue;
            }
        }
        if (const Value* e = d->find(Value("enabled"))) t.enabled = e->to_bool();
        Value keys_value = d->get(Value("keys"));
        // Leaving "keys" out is accepted; any other value that is not an array drops the track.
        if (!keys_value.is_nil() && !keys_value.as_array()) {
            log_error(cat(where(), ": \"keys\" must be an array"));
            continue;
        }
        Array keys = keys_value.to_array();
        for (size_t k = 0; k < keys.size(); ++k) {
            const Array* key = keys[k].as_array();
            auto kwhere = [&] { return cat(where(), ", key ", k); };
            // The order matters: null and empty are ruled out before element 0 is read. The
            // negated comparison also catches a NaN time.
            if (!key || key->empty() || !(*key)[0].is_num() || !((*key)[0].to_real() >= 0)) {
                log_error(cat(kwhere(), ": expected [time, ...] with a time of 0 or more"));
                continue;
            }
            double time = (*key)[0].to_real();
            if (t.type == TYPE_METHOD) {
                // The size is tested before element 1 is read. The arguments may be left out, so
                // [0.5, "hide"] is a call without arguments.
                if (key->size() < 2 || !(*key)[1].is_string() || (*key)[1].to_string().empty() || key->size() > 3 ||
                    (key->size() == 3 && !(*key)[2].as_array())) {
                    log_error(cat(kwhere(), ": expected [time, \"method\", [args...]]"));
                    continue;
                }
                Array args = key->size() == 3 ? (*key)[2].to_array() : Array();
                // Going through _insert means keys may stand in any order in the file; of two at
                // the same time the later one wins.
                _insert(t, Key{time, method_value((*key)[1].to_string_name(), args), 1.0});
            } else {
                if (key->size() < 2 || key->size() > 3 || (key->size() == 3 && !(*key)[2].is_num())) {
                    log_error(cat(kwhere(), ": expected [time, value] or [time, value, transition]"));
                    continue;
                }
                // A key such as [0.5, 10] gets 1.0, the value get_tracks leaves out.
                double transition = key->size() == 3 ? (*key)[2].to_real() : 1.0;
                _insert(t, Key{time, (*key)[1], transition});
            }
        }
        _tracks.push_back(std::move(t));
    }
}

// Removes the tracks only; length, loop and step keep their values.
void Animation::clear() { _tracks.clear(); }

} // namespace eng
