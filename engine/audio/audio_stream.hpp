#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/ref_counted.hpp"

namespace eng {

// A sound file by path (WAV or OGG, decoded by the back end when it plays) and how to play it.
// No sounds exist yet for most names, so a stream whose file is missing still loads: it plays as
// silence and says so once in the debug log.
//
// In scenes: `"stream": "assets/sfx/coin_get.ogg"` or `{"$load": ...}` on a player; a looping
// sound is a `*.res.json` of type AudioStream with `"loop": true`.
class AudioStream : public Resource {
    ENG_CLASS(AudioStream, Resource)
public:
    static void bind_members(ClassBinder<AudioStream>& b);

    // The sound file ("res://assets/sfx/coin_get.ogg"); the "path" property. A refused path is
    // kept as written and counts as missing.
    const std::string& get_stream_path() const { return _stream_path; }
    void set_stream_path(const std::string& path);

    bool has_loop() const { return _loop; }
    void set_loop(bool loop) { _loop = loop; }

    // Seconds: the file's own length when its header can be read; otherwise the length content
    // declares (for a sound not recorded yet); -1 when neither is known.
    double get_length() const;
    void set_length(double seconds);

    // No file at the path (or a refused path).
    bool is_missing() const { return _missing; }

    // The stream at a content path, through ResourceLoader (cached); a missing file gives a
    // silent stand-in that remembers the path. Never null.
    static Ref<AudioStream> load_or_silent(std::string_view path);

private:
    std::string _stream_path;
    bool _loop = false;
    bool _missing = true;
    double _declared_length = -1;
    mutable double _file_length = -1;
    mutable bool _length_read = false;
};

// The playing time of a WAV (PCM or any format with a byte rate) or an Ogg Vorbis or Opus file,
// read from its headers only; -1 when the bytes are none of these or are damaged.
double audio_file_length(std::span<const uint8_t> bytes);

} // namespace eng
