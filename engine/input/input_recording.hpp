#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/input/input_event.hpp"

namespace eng {

class SceneTree;

// Device input of a session, frame by frame, for replays and replay tests. A text file:
//   {
//     "format": "qv-input-recording",
//     "version": 1,
//     "frames": 240,
//     "entries": [
//       {"frame": 0, "joy_connected": {"device": 0, "name": "Pad", "guid": "0300..."}},
//       {"frame": 12, "event": {"type": "key", "scancode": 88, "pressed": true}},
//       {"frame": 30, "joy_disconnected": 0}
//     ]
//   }
// "frame" counts frames from the start of the recording: an entry at frame n is fed just before
// frame n + 1 runs, as device events are. Events are written as event_to_value writes them.
// Frames never go back, and "frames" is at least one past the last entry.
struct InputRecording {
    static constexpr const char* FORMAT = "qv-input-recording";
    static constexpr int VERSION = 1;

    struct Entry {
        enum class Kind { EVENT, JOY_CONNECTED, JOY_DISCONNECTED };
        uint64_t frame = 0;
        Kind kind = Kind::EVENT;
        Ref<InputEvent> event;
        int device = 0;
        std::string name, guid;
    };
    std::vector<Entry> entries;
    uint64_t frames = 0;

    std::string to_text() const;
    // ERR_FILE_UNRECOGNIZED for another kind of file or a newer version, ERR_FILE_CORRUPT for
    // anything malformed; `error` says where ("entry 3: ..."). `out` is untouched on error.
    static Error from_text(std::string_view text, InputRecording& out, std::string& error);

    Error save(std::string_view path) const;
    // As from_text, with the path in front of the message, which is also logged.
    static Error load(std::string_view path, InputRecording& out, std::string* error = nullptr);
};

// Records what devices send while it lives, counting frames of `tree` from now.
class InputRecorder {
public:
    explicit InputRecorder(SceneTree& tree);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void stop();
    bool is_recording() const { return _listener != 0; }
    // "frames" is the frames stepped so far.
    InputRecording get_recording() const;

private:
    uint64_t _now() const;

    SceneTree& _tree;
    uint64_t _start;
    int _listener = 0;
    InputRecording _recording;
};

// Feeds a recording into a tree, as devices would.
class InputPlayer {
public:
    InputPlayer(SceneTree& tree, InputRecording recording);

    // The entries due before the tree's next frame. Call before each step.
    void feed();
    // feed() and step_frame() until every frame of the recording ran.
    void play_to_end();
    bool is_done() const;

private:
    SceneTree& _tree;
    InputRecording _recording;
    uint64_t _start;
    size_t _next = 0;
    std::map<int, int> _devices; // recorded device -> the one it got now
};

} // namespace eng
