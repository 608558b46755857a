#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/message_queue.hpp"
#include "engine/core/object.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/input_recording.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/scene_tree.hpp"
#include "tests/fuzz/fuzz_target.hpp"

namespace {

// Longer recordings are only read and written: stepping a tree through them costs too much time
// per input.
constexpr uint64_t MAX_PLAYED_FRAMES = 600;

size_t count(const eng::InputRecording& r, eng::InputRecording::Entry::Kind kind) {
    size_t n = 0;
    for (const auto& e : r.entries) n += e.kind == kind;
    return n;
}

// The recording played into a fresh tree, as devices would send it, and recorded again.
eng::InputRecording replayed(const eng::InputRecording& recording) {
    eng::Input::get().reset();
    eng::InputRecording again;
    {
        eng::SceneTree tree;
        eng::InputRecorder recorder(tree);
        eng::InputPlayer player(tree, recording);
        player.play_to_end();
        QV_FUZZ_CHECK(player.is_done());
        again = recorder.get_recording();
    }
    eng::Input::get().reset();
    eng::MessageQueue::get().clear();
    return again;
}

void check(std::string_view text) {
    eng::InputRecording recording;
    recording.frames = 7; // what a refusal must leave alone
    std::string error;
    const eng::Error e = eng::InputRecording::from_text(text, recording, error);
    if (e != eng::Error::OK) {
        QV_FUZZ_CHECK(e == eng::Error::ERR_FILE_UNRECOGNIZED || e == eng::Error::ERR_FILE_CORRUPT);
        QV_FUZZ_CHECK(!error.empty());
        QV_FUZZ_CHECK(recording.frames == 7 && recording.entries.empty());
        return;
    }
    uint64_t last = 0;
    for (const auto& entry : recording.entries) {
        QV_FUZZ_CHECK(entry.frame >= last && entry.frame < recording.frames);
        QV_FUZZ_CHECK(entry.kind != eng::InputRecording::Entry::Kind::EVENT || entry.event.is_valid());
        last = entry.frame;
    }

    const std::string written = recording.to_text();
    eng::InputRecording reread;
    QV_FUZZ_CHECK(eng::InputRecording::from_text(written, reread, error) == eng::Error::OK);
    QV_FUZZ_CHECK(reread.to_text() == written);

    if (recording.frames > MAX_PLAYED_FRAMES) return;
    using Kind = eng::InputRecording::Entry::Kind;
    const eng::InputRecording once = replayed(recording);
    QV_FUZZ_CHECK(once.frames == recording.frames);
    QV_FUZZ_CHECK(count(once, Kind::EVENT) == count(recording, Kind::EVENT));
    QV_FUZZ_CHECK(count(once, Kind::JOY_CONNECTED) == count(recording, Kind::JOY_CONNECTED));
    QV_FUZZ_CHECK(count(once, Kind::JOY_DISCONNECTED) <= count(recording, Kind::JOY_DISCONNECTED));
    const eng::InputRecording twice = replayed(once);
    QV_FUZZ_CHECK(twice.to_text() == once.to_text());
}

} // namespace

// An input recording from anywhere: it is refused with a reason and nothing written, or it
// writes out as text that reads back the same, and playing it feeds every event once, at its
// frame. Pads get the numbers free at the time, so a recording played and recorded again is
// played and recorded alike after that. Either way no object is left behind.
QV_FUZZ_TARGET(input_recording) {
    // Process-wide objects: made before any object is counted.
    static const bool ready = (eng::Engine::get(), eng::Input::get(), eng::InputMap::get(), true);
    (void)ready;
    const size_t objects_before = eng::ObjectDB::live_count();
    check(std::string_view(reinterpret_cast<const char*>(data), size));
    QV_FUZZ_CHECK(eng::ObjectDB::live_count() == objects_before);
    return 0;
}
