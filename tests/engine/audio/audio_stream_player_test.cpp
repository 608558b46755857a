/*
 * Drives the audio player nodes through a running scene tree and compares what they report with
 * what the null back end recorded. Stepping the tree advances the sounds in frames of 1/60 s, so
 * positions, ends and `finished` signals fall on predictable frames. A play() that reaches the
 * server leaves a PlaybackRecord holding its path, bus, volumes, times and way of ending, and most
 * checks read that. The fixture shares the audio server and the resource file system with the
 * whole process, so it sets both up afresh for each test and takes them down afterwards.
 */
#include "engine/audio/audio_stream_player.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/core/log.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "tests/support/audio_files.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

using End = PlaybackRecord::End;

// A content tree with sounds of known lengths, a fresh audio server on the null back end, and a
// running tree. Times are in frames of 1/60 s.
class AudioPlayerTest : public TreeFixture {
protected:
    // The files must exist before ResourceFS opens the folder, and the server is reset before the
    // tree that plays on it is built.
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        write_bytes(dir.file("sfx/one_second.wav"), make_wav(1.0));
        write_text(dir.file("sfx/loop.res.json"),
                   R"({"type": "AudioStream", "props": {"path": "sfx/one_second.wav", "loop": true}})");
        ASSERT_EQ(ResourceFS::init(dir.str()), Error::OK);
        AudioServer::get().reset();
        TreeFixture::SetUp();
    }
    // Runs in the reverse order of SetUp: the tree goes first, while the server its players use is
    // still in its test state, and the resource cache is emptied before its file system shuts
    // down.
    void TearDown() override {
        TreeFixture::TearDown();
        AudioServer::get().reset();
        ResourceLoader::clear_cache();
        ResourceFS::shutdown();
    }

    // P lets the same helper build the 2D player. A null stream leaves the player without one, and
    // a null parent puts it under the root.
    template <class P = AudioStreamPlayer>
    P* player(const char* stream, Node* parent = nullptr) {
        P* p = make<P>("Player", parent ? parent : root());
        if (stream) p->set_stream_path(stream);
        return p;
    }

    // Counts a player's `finished` emissions on a node of the tree; finished_count(i) reads the
    // i-th counter made.
    void count_finished(Node* p) {
        auto* counter = make<Node>("Counter", root());
        counter->set_meta("n", 0);
        p->connect("finished", Callable::from_function(counter, [counter](std::span<const Value>) -> Value {
                       counter->set_meta("n", counter->get_meta("n").to_int() + 1);
                       return {};
                   }));
        counters.push_back(counter);
    }
    // at() throws when a test asks for a counter it did not make, rather than reading past the
    // vector.
    int64_t finished_count(size_t i = 0) const { return counters.at(i)->get_meta("n").to_int(); }

    NullAudioBackend& null() { return *AudioServer::get().get_null_backend(); }
    // The newest start, not necessarily a sound that is still playing. A seek also adds a record,
    // so after one this is the restarted sound.
    const PlaybackRecord& last_record() {
        EXPECT_FALSE(null().records().empty());
        return null().records().back();
    }

    TempDir dir{"qv_audio_player"};
    // Not owned here: the nodes belong to the tree, so the pointers hold until
    // TreeFixture::TearDown().
    std::vector<Node*> counters;
};

TEST_F(AudioPlayerTest, RecordsWhatPlayedWhereAndWhen) {
    auto* p = player("sfx/one_second.wav");
    p->set_bus("Effects");
    p->set_volume_db(-3);
    // Six frames are 0.1 s, which makes the start time differ from zero. With 30 more frames of
    // sound the end falls at 0.6 s.
    tree->step_frames(6);
    p->play();
    EXPECT_TRUE(p->is_playing());
    tree->step_frames(30);
    p->set_volume_db(-9);
    p->stop();
    EXPECT_FALSE(p->is_playing());

    ASSERT_EQ(null().records().size(), 1u);
    const PlaybackRecord& r = last_record();
    EXPECT_EQ(r.path, "res://sfx/one_second.wav");
    EXPECT_EQ(r.bus, "Effects");
    // The record keeps the volume at the start and the latest one apart: -3 was set before play(),
    // -9 while the sound ran.
    EXPECT_EQ(r.volume_db, -3);
    EXPECT_EQ(r.last_volume_db, -9);
    EXPECT_FALSE(r.missing);
    EXPECT_FALSE(r.loop);
    EXPECT_NEAR(r.start_time, 0.1, 1e-9);
    EXPECT_NEAR(r.end_time, 0.6, 1e-9);
    EXPECT_EQ(r.end, End::STOPPED);
    EXPECT_EQ(null().count_starts("sfx/one_second.wav"), 1u);
    EXPECT_EQ(null().active_count(), 0u);
}

// Frames from play() to `finished`, for where the sound starts.
struct FinishCase {
    double from;
    // The time left divided by the frame length: from 0.75 in a 1 s sound, 0.25 s remain, which is
    // 15 frames.
    int frames;
};

// GoogleTest finds this overload by argument type and uses it to name the parameter in failures;
// without it the struct would print as raw bytes.
void PrintTo(const FinishCase& c, std::ostream* os) { *os << "from " << c.from; }

// TreeFixture already supplies the test base class, so the parameter comes in through
// WithParamInterface and not through TestWithParam, which would bring in a second one.
class AudioPlayerFinish : public AudioPlayerTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(AudioPlayerFinish, FinishedComesAtTheEndOfTheStream) {
    auto* p = player("sfx/one_second.wav");
    count_finished(p);
    p->play(GetParam().from);
    // Stops one frame short of the end, so that a signal coming too early is caught as well as one
    // coming late. For the start past the end this steps zero frames.
    tree->step_frames(GetParam().frames - 1);
    EXPECT_EQ(finished_count(), 0);
    EXPECT_TRUE(p->is_playing());
    tree->step_frame();
    EXPECT_EQ(finished_count(), 1);
    EXPECT_FALSE(p->is_playing());
    EXPECT_EQ(p->get_playback_position(), 0.0);
    EXPECT_EQ(last_record().end, End::FINISHED);
    // One and a half seconds more, enough for a repeated signal to show if the ended voice were
    // still being stepped.
    tree->step_frames(90);
    EXPECT_EQ(finished_count(), 1);
}

INSTANTIATE_TEST_SUITE_P(From, AudioPlayerFinish,
                         ::testing::Values(FinishCase{0.0, 60}, FinishCase{0.75, 15},
                                           FinishCase{5.0, 1} /* past the end: the first step */));

TEST_F(AudioPlayerTest, PositionAdvancesWithTheFrames) {
    auto* p = player("sfx/one_second.wav");
    p->play(0.25);
    tree->step_frames(15);
    // 0.25 at the start plus 15 frames of 1/60 s gives 0.5.
    EXPECT_NEAR(p->get_playback_position(), 0.5, 1e-9);
    p->seek(0.1);
    EXPECT_NEAR(p->get_playback_position(), 0.1, 1e-9);
    EXPECT_EQ(null().records().size(), 2u); // a seek restarts the sound there
}

TEST_F(AudioPlayerTest, LoopingStreamsWrapAndNeverFinish) {
    auto* p = make<AudioStreamPlayer>("Loop", root());
    // The path has no extension, so it resolves to loop.res.json, which wraps the same one-second
    // file and turns looping on.
    p->set("stream", Value("sfx/loop"));
    count_finished(p);
    p->play();
    tree->step_frames(150);
    EXPECT_TRUE(p->is_playing());
    // 150 frames are 2.5 s; after two whole passes of the 1 s sound the position has wrapped to
    // 0.5.
    EXPECT_NEAR(p->get_playback_position(), 0.5, 1e-6);
    EXPECT_EQ(finished_count(), 0);
    EXPECT_TRUE(last_record().loop);
}

TEST_F(AudioPlayerTest, StopEndsWithoutFinished) {
    auto* p = player("sfx/one_second.wav");
    count_finished(p);
    p->play();
    tree->step_frames(10);
    p->stop();
    p->stop(); // twice is harmless
    // Two seconds, well beyond where the sound would have ended by itself, so a late `finished`
    // would be seen.
    tree->step_frames(120);
    EXPECT_EQ(finished_count(), 0);
    EXPECT_EQ(last_record().end, End::STOPPED);
}

TEST_F(AudioPlayerTest, MissingFileIsSilentAndSaysSoOnce) {
    LogCapture log;
    auto* p = player("sfx/not_recorded_yet.ogg");
    count_finished(p);
    p->play();
    // Even a missing file counts as playing until the next step, so callers see the same sequence
    // as with a real sound: playing first, then `finished`.
    EXPECT_TRUE(p->is_playing());
    EXPECT_TRUE(log.contains("no sound file at res://sfx/not_recorded_yet.ogg"));
    // Taken as a baseline after the first play; the second play must add no line that names the
    // file.
    size_t lines = log.count("not_recorded_yet");
    // A sound of unknown length ends at the first audio step, so a caller waiting for it
    // goes on.
    tree->step_frame();
    EXPECT_EQ(finished_count(), 1);
    EXPECT_FALSE(p->is_playing());
    p->play();
    tree->step_frame();
    EXPECT_EQ(log.count("not_recorded_yet"), lines) << "the debug line repeats on every play";
    EXPECT_TRUE(last_record().missing);
    // A sound not yet recorded is an expected state, so nothing above debug level may be logged
    // for it.
    for (const LogRecord& r : log.records()) EXPECT_EQ(r.level, LogLevel::Debug) << r.text;
}

TEST_F(AudioPlayerTest, NoStreamPlaysNothing) {
    LogCapture log;
    auto* p = player(nullptr);
    p->play();
    EXPECT_FALSE(p->is_playing());
    EXPECT_TRUE(null().records().empty());
    EXPECT_TRUE(log.contains("no stream"));
}

// Whether a node's sound holds while the tree is paused.
struct PauseCase {
    PauseMode mode;
    // True if the position must stand still during the pause, false if the sound runs on and ends
    // in it.
    bool held;
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << "pause mode " << int(c.mode); }

class AudioPlayerPause : public AudioPlayerTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(AudioPlayerPause, PauseHoldsTheSoundWhereItWas) {
    auto* holder = make<Node>("Holder", root());
    // The mode is set on the parent and not on the player, so the test also covers the player
    // taking its mode from the node above it.
    holder->set_pause_mode(GetParam().mode);
    auto* p = player("sfx/one_second.wav", holder);
    count_finished(p);
    p->play();
    tree->step_frames(30);
    tree->set_pause(true);
    // The sound has 30 frames left when the pause begins. If it is not held, these 45 frames take
    // it past its end, so `finished` has already come when the last check runs.
    tree->step_frames(45);
    if (GetParam().held) {
        EXPECT_TRUE(p->is_playing()); // held, not stopped
        EXPECT_NEAR(p->get_playback_position(), 0.5, 1e-9);
        EXPECT_TRUE(null().is_paused(last_record().voice));
        tree->set_pause(false);
        // The held sound still owes its second half: 29 frames must not finish it and the 30th
        // must.
        tree->step_frames(29);
        EXPECT_EQ(finished_count(), 0);
        tree->step_frame();
    }
    EXPECT_EQ(finished_count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, AudioPlayerPause,
                         ::testing::Values(PauseCase{PauseMode::INHERIT, true}, PauseCase{PauseMode::STOP, true},
                                           PauseCase{PauseMode::PROCESS, false}));

TEST_F(AudioPlayerTest, StreamPausedHoldsToo) {
    auto* p = player("sfx/one_second.wav");
    p->play();
    tree->step_frames(12);
    p->set_stream_paused(true);
    tree->step_frames(100);
    EXPECT_TRUE(p->is_playing());
    // Twelve frames played give 0.2, and the 100 paused ones add nothing. The six after the pause
    // bring it to 0.3.
    EXPECT_NEAR(p->get_playback_position(), 0.2, 1e-9);
    p->set_stream_paused(false);
    tree->step_frames(6);
    EXPECT_NEAR(p->get_playback_position(), 0.3, 1e-9);
}

TEST_F(AudioPlayerTest, SlowMotionSlowsTheTimeline) {
    auto* p = player("sfx/one_second.wav");
    count_finished(p);
    Engine::get().set_time_scale(0.5);
    p->play();
    // At half speed a frame advances the sound by 1/120 s, so one second takes 120 frames instead
    // of 60.
    tree->step_frames(119);
    EXPECT_EQ(finished_count(), 0);
    tree->step_frame();
    EXPECT_EQ(finished_count(), 1);
}

TEST_F(AudioPlayerTest, AutoplayAndPlayBeforeEnteringStartOnEnter) {
    auto* a = new AudioStreamPlayer();
    a->set_autoplay(true);
    a->set_stream_path("sfx/one_second.wav");
    auto* b = new AudioStreamPlayer();
    b->set_stream_path("sfx/one_second.wav");
    // Outside a tree the request and its start position are kept, not played: no record appears
    // until add_child() brings the node in.
    b->play(0.5); // not in a tree yet
    EXPECT_FALSE(b->is_playing());
    EXPECT_TRUE(null().records().empty());
    root()->add_child(a);
    root()->add_child(b);
    EXPECT_TRUE(a->is_playing());
    EXPECT_TRUE(b->is_playing());
    EXPECT_DOUBLE_EQ(b->get_playback_position(), 0.5);
}

// Leaving the tree holds a sound like a pause does, whereas freeing the node ends it.
TEST_F(AudioPlayerTest, OutOfTheTreeTheSoundWaitsAndFreeingStopsIt) {
    auto* moved = player("sfx/one_second.wav");
    auto* freed = player("sfx/one_second.wav");
    auto* other_parent = make<Node>("Elsewhere", root());
    moved->set_autoplay(true); // must not start it over when it comes back
    moved->play();
    freed->play();
    tree->step_frames(12);
    root()->remove_child(moved);
    tree->step_frames(30);
    EXPECT_TRUE(moved->is_playing());
    // Still the 0.2 s from the 12 frames before removal; the 30 frames outside the tree do not
    // count.
    EXPECT_NEAR(moved->get_playback_position(), 0.2, 1e-9);
    other_parent->add_child(moved);
    tree->step_frames(6);
    EXPECT_NEAR(moved->get_playback_position(), 0.3, 1e-9);
    // One start for each player. Coming back under another parent has continued the old voice, and
    // autoplay has not begun a third.
    EXPECT_EQ(null().count_starts("sfx/one_second.wav"), 2u);

    freed->queue_free();
    tree->step_frame();
    EXPECT_EQ(null().active_count(), 1u);
    // Index 1 is the player started second. Only 49 frames have passed by now, fewer than the 60
    // of its sound, so its end can be due to nothing but the freeing.
    EXPECT_EQ(null().records()[1].end, End::STOPPED);
}

TEST_F(AudioPlayerTest, FinishedHandlersMayReplayOrFree) {
    auto* again = player("sfx/not_recorded.ogg");
    int replays = 0;
    again->connect("finished", Callable::from_function(again, [again, &replays](std::span<const Value>) -> Value {
                       // The missing file ends at the next audio step, so this runs again and
                       // again from within its own signal. The first two calls replay and the
                       // third does not, giving three starts in total.
                       if (++replays < 3) again->play();
                       return {};
                   }));
    auto* gone = player("sfx/one_second.wav");
    ObjectRef<Node> gone_ref(gone);
    gone->connect("finished", Callable::from_function(gone, [gone](std::span<const Value>) -> Value {
                      // Frees the emitting node inside its own signal, so neither the emission nor
                      // the server's step may touch the player afterwards.
                      gone->free();
                      return {};
                  }));
    again->play();
    gone->play(0.9);
    // Starting at 0.9 leaves 0.1 s, or six frames, so the player that frees itself gets there
    // within these ten.
    tree->step_frames(10);
    EXPECT_EQ(replays, 3);
    EXPECT_EQ(null().count_starts("sfx/not_recorded.ogg"), 3u);
    EXPECT_FALSE(gone_ref.is_valid());
}

TEST_F(AudioPlayerTest, BusAndVolumeFollowWhilePlaying) {
    LogCapture log;
    auto* p = player("sfx/one_second.wav");
    p->set_bus("Nowhere");
    p->play();
    // An unknown bus falls back to Master with a log line, so the sound is still heard.
    EXPECT_EQ(last_record().bus, "Master");
    EXPECT_TRUE(log.contains("no bus \"Nowhere\""));
    p->set_volume_db(std::nan(""));
    // NaN is refused and the old volume stays.
    EXPECT_EQ(p->get_volume_db(), 0.0);
    p->set_volume_db(-80);
    EXPECT_EQ(last_record().last_volume_db, -80);
}

TEST_F(AudioPlayerTest, PropertiesByNameAsScenesSetThem) {
    auto* p = new AudioStreamPlayer();
    p->set_name("FromScene");
    EXPECT_TRUE(p->set("stream", Value("sfx/one_second.wav")));
    EXPECT_TRUE(p->set("bus", Value("Voice")));
    EXPECT_TRUE(p->set("volume_db", Value(-6)));
    // Set outside the tree, this acts like play() there: the sound starts when the node is added,
    // with the bus and volume set before.
    EXPECT_TRUE(p->set("playing", Value(true)));
    root()->add_child(p);
    EXPECT_TRUE(p->get("playing").to_bool());
    EXPECT_EQ(last_record().bus, "Voice");
    EXPECT_EQ(last_record().volume_db, -6);
    Ref<AudioStream> s(p->get("stream"));
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->get_length(), 1.0);
    EXPECT_TRUE(p->has_signal("finished"));

    LogCapture log;
    p->set("stream", Value(12));
    EXPECT_TRUE(log.contains("stream must be a path or an AudioStream"));
    // A value of the wrong type is logged and leaves the earlier stream in place.
    EXPECT_TRUE(p->get("stream").to_object() != nullptr);
}

TEST_F(AudioPlayerTest, ThePlayerIn2DBehavesTheSame) {
    auto* p = player<AudioStreamPlayer2D>("sfx/one_second.wav");
    EXPECT_TRUE(p->is_class("Node2D"));
    count_finished(p);
    p->play(0.5);
    tree->step_frames(30);
    EXPECT_EQ(finished_count(), 1);
}

} // namespace
} // namespace eng
