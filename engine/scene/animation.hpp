#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/node_path.hpp"
#include "engine/core/ref_counted.hpp"

namespace eng {

// Keyframed data an AnimationPlayer plays. Tracks are addressed by a node path relative to the
// player's root node, with the property as sub-names ("Sprite:frame", ".:modulate:a").
//
// - Value tracks: keys of time -> value with a transition (an ease curve: 1 linear, above 1
//   eases in, between 0 and 1 eases out, below 0 in-out). CONTINUOUS blends numbers, Vector2,
//   Rect2 and Color between keys; bools, texts, objects and node paths always step. DISCRETE
//   sets the pose when a key is crossed. TRIGGER sets a crossed key's own value, and only
//   during playback.
// - Method tracks: keys of time -> {"method": name, "args": [...]}, called on the track's node.
//   A signal key is a method key calling "emit_signal" with the signal name first.
//
// Scene files author it through the "tracks" property: an Array of Dictionaries such as
//   {"type": "value", "path": "Sprite:frame", "update": "discrete", "keys": [[0.0, 0], [0.1, 1, 1.0]]}
//   {"type": "method", "path": ".", "keys": [[0.5, "play_snd", ["woosh"]]]}
// with optional "enabled": false. Bad entries are logged, naming the track, and skipped.
class Animation : public Resource {
    ENG_CLASS(Animation, Resource)
public:
    enum TrackType { TYPE_VALUE = 0, TYPE_METHOD = 1 };
    enum UpdateMode { UPDATE_CONTINUOUS = 0, UPDATE_DISCRETE = 1, UPDATE_TRIGGER = 2 };

    struct Key {
        double time = 0;
        Value value;
        double transition = 1.0;
    };
    struct Track {
        TrackType type = TYPE_VALUE;
        NodePath path;
        UpdateMode update = UPDATE_CONTINUOUS;
        bool enabled = true;
        std::vector<Key> keys; // sorted by time
        // Keys are written as plain values ([2, 2] is a list); the first player to drive the
        // track gives them its property's type once, so they blend as what they are.
        bool keys_typed = false;
    };

    static void bind_members(ClassBinder<Animation>& b);

    double get_length() const { return _length; }
    void set_length(double length);
    bool has_loop() const { return _loop; }
    void set_loop(bool loop) { _loop = loop; }
    double get_step() const { return _step; }
    void set_step(double step) { _step = step < 0 ? 0 : step; }

    int64_t add_track(TrackType type, int64_t at_position = -1);
    void remove_track(int64_t track);
    int64_t get_track_count() const { return int64_t(_tracks.size()); }
    TrackType track_get_type(int64_t track) const;
    void track_set_path(int64_t track, const NodePath& path);
    NodePath track_get_path(int64_t track) const;
    // The first track with that path, or -1.
    int64_t find_track(const NodePath& path) const;
    // Converts every key of a value track to `type` (a list of two numbers to a Vector2, a colour
    // text to a Color, ...) by the scene files' rules, once. False, with the first bad key in
    // `error`, when one cannot be.
    bool track_type_keys(int64_t track, ValueType type, std::string& error);
    void track_set_enabled(int64_t track, bool enabled);
    bool track_is_enabled(int64_t track) const;
    void value_track_set_update_mode(int64_t track, UpdateMode mode);
    UpdateMode value_track_get_update_mode(int64_t track) const;

    // A key at the time of an existing one replaces it. Returns the key's index, or -1.
    int64_t track_insert_key(int64_t track, double time, const Value& value, double transition = 1.0);
    // Method keys: the value is {"method": name, "args": [...]}.
    int64_t method_track_insert_key(int64_t track, double time, const StringName& method, const Array& args = {});
    void track_remove_key(int64_t track, int64_t key);
    int64_t track_get_key_count(int64_t track) const;
    Value track_get_key_value(int64_t track, int64_t key) const;
    double track_get_key_time(int64_t track, int64_t key) const;
    double track_get_key_transition(int64_t track, int64_t key) const;
    void track_set_key_value(int64_t track, int64_t key, const Value& value);
    void track_set_key_transition(int64_t track, int64_t key, double transition);
    // Moves a key, keeping keys in time order.
    void track_set_key_time(int64_t track, int64_t key, double time);
    // The key at or before `time`, or -1 when `time` comes before the first key.
    int64_t track_find_key(int64_t track, double time) const;
    StringName method_track_get_name(int64_t track, int64_t key) const;
    Array method_track_get_params(int64_t track, int64_t key) const;

    // The pose of a value track at `time`: blended for CONTINUOUS tracks of blendable values,
    // otherwise the key at or before it (the first key before that).
    Value value_track_interpolate(int64_t track, double time) const;
    // Whether the track's values blend (its mode is CONTINUOUS and its keys can be interpolated).
    bool value_track_is_continuous(int64_t track) const;

    const Track* get_track(int64_t track) const;

    Array get_tracks() const;
    void set_tracks(const Array& tracks);
    void clear();

private:
    bool _valid(int64_t track, const char* what) const;
    bool _valid_key(int64_t track, int64_t key, const char* what) const;
    std::string _label() const;
    int64_t _insert(Track& t, Key key);

    double _length = 1.0;
    bool _loop = false;
    double _step = 0.1;
    std::vector<Track> _tracks;
};

} // namespace eng
