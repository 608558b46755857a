#include "engine/platform/midi_player.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/core/log.hpp"
#include "engine/io/resource_fs.hpp"
#include "tests/support/audio_files.hpp"
#include "tests/support/midi_writer.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

struct Heard {
    int frame, type, channel, note;
};

// What a player reported, with the frame it came in.
struct Listener {
    SceneTree* tree = nullptr;
    std::vector<Heard> heard;
    std::vector<int> finished;
};

std::vector<uint8_t> two_notes() {
    MidiWriter w(60.0); // a beat is a second
    w.program(0, 0, 12);
    w.note(0, 0, 60, 0.5, 0.25);
    w.note(0, 0, 62, 1.0, 0.5, 90);
    w.end_at(2.0);
    return w.bytes();
}

class MidiPlayerTest : public TreeFixture {
protected:
    void SetUp() override {
        if (!MidiPlayer::is_available()) GTEST_SKIP() << "no FluidSynth library here";
        ASSERT_TRUE(dir.ok());
        write_bytes(dir.file("music/two_notes.mid"), two_notes());
        ASSERT_EQ(ResourceFS::init(dir.str()), Error::OK);
        AudioServer::get().reset();
        _font = MidiPlayer::get_soundfont_path();
        TreeFixture::SetUp();
        listener.tree = tree.get();
    }
    void TearDown() override {
        if (!tree) return;
        TreeFixture::TearDown();
        MidiPlayer::set_soundfont_path(_font);
        AudioServer::get().reset();
        ResourceFS::shutdown();
    }
    MidiPlayer* player(const std::string& file) {
        auto* p = make<MidiPlayer>("Midi", root());
        p->set_file(file);
        Listener* l = &listener;
        p->connect("midi_event", Callable::from_function(p, [l](std::span<const Value> a) {
            l->heard.push_back({int(l->tree->get_frame()), int(a[0].to_int()), int(a[1].to_int()), int(a[2].to_int())});
            return Value();
        }));
        p->connect("finished", Callable::from_function(p, [l](std::span<const Value>) {
            l->finished.push_back(int(l->tree->get_frame()));
            return Value();
        }));
        return p;
    }
    bool has_soundfont() const { return std::filesystem::exists(MidiPlayer::get_soundfont_path()); }

    TempDir dir{"qv_midi_player"};
    Listener listener;
    std::string _font;
};

// Events come in the frame whose time reaches them: the player's clock is the samples rendered.
TEST_F(MidiPlayerTest, ReportsEveryEventInOrderAtItsTimeThenFinishes) {
    MidiPlayer* p = player("music/two_notes.mid");
    p->play();
    EXPECT_TRUE(p->is_playing());
    tree->step_frames(150);

    const std::vector<Heard> want = {
        {1, MidiPlayer::PROGRAM_CHANGE, 0, 12}, {30, MidiPlayer::NOTE_ON, 0, 60}, {45, MidiPlayer::NOTE_OFF, 0, 60},
        {60, MidiPlayer::NOTE_ON, 0, 62},       {90, MidiPlayer::NOTE_OFF, 0, 62},
    };
    ASSERT_EQ(listener.heard.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(listener.heard[i].frame, want[i].frame, 1);
        EXPECT_EQ(listener.heard[i].type, want[i].type);
        EXPECT_EQ(listener.heard[i].channel, want[i].channel);
        EXPECT_EQ(listener.heard[i].note, want[i].note);
    }
    ASSERT_EQ(listener.finished.size(), 1u);
    EXPECT_NEAR(listener.finished[0], 120, 1); // the track's end at 2 s
    EXPECT_FALSE(p->is_playing());
}

TEST_F(MidiPlayerTest, StopEndsWithoutFinishedAndPlayStartsOver) {
    MidiPlayer* p = player("music/two_notes.mid");
    p->play();
    tree->step_frames(40); // past the first note-on
    p->stop();
    EXPECT_FALSE(p->is_playing());
    const size_t heard = listener.heard.size();
    tree->step_frames(150);
    EXPECT_EQ(listener.heard.size(), heard);
    EXPECT_TRUE(listener.finished.empty());

    listener.heard.clear();
    p->play();
    tree->step_frames(35);
    ASSERT_GE(listener.heard.size(), 2u); // from the top: the program change, then the first note
    EXPECT_EQ(listener.heard[0].type, MidiPlayer::PROGRAM_CHANGE);
    EXPECT_EQ(listener.heard[1].note, 60);
}

TEST_F(MidiPlayerTest, HoldsWhileTheTreeIsPaused) {
    MidiPlayer* p = player("music/two_notes.mid");
    p->play();
    tree->step_frames(20);
    tree->set_pause(true);
    tree->step_frames(100);
    EXPECT_EQ(listener.heard.size(), 1u); // only the program change at 0
    tree->set_pause(false);
    tree->step_frames(12);
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[1].note, 60);
}

struct BadFile {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;
};

std::vector<BadFile> bad_files() {
    std::vector<uint8_t> good = two_notes();
    std::vector<BadFile> cases;
    cases.push_back({"not_midi", {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'}, "no MIDI header"});
    cases.push_back({"header_only", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1}, "header cut short"});
    std::vector<uint8_t> cut(good.begin(), good.end() - 6);
    cases.push_back({"track_cut", cut, "runs past the end"});
    std::vector<uint8_t> more_tracks = good;
    more_tracks[10] = 0, more_tracks[11] = 2; // format 0 claiming two tracks
    cases.push_back({"two_tracks_format0", more_tracks, "tracks for format 0"});
    std::vector<uint8_t> smpte = good;
    smpte[12] = 0xe7; // frames per second instead of ticks per beat
    cases.push_back({"smpte", smpte, "time division"});
    // A track whose first event has no status byte.
    std::vector<uint8_t> no_status = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xe0,
                                      'M', 'T', 'r', 'k', 0, 0, 0, 7, 0, 60, 100, 0, 0xff, 0x2f, 0};
    cases.push_back({"no_status", no_status, "no status"});
    std::vector<uint8_t> high_data = no_status;
    high_data[23] = 0x90, high_data[24] = 0xc0; // note-on, key 192
    high_data[21] = 8;
    high_data.insert(high_data.begin() + 25, 100);
    cases.push_back({"data_above_127", high_data, "above 127"});
    std::vector<uint8_t> long_delta = no_status;
    for (int i = 22; i < 26; ++i) long_delta[size_t(i)] = 0xff; // a delta of more than four bytes
    cases.push_back({"long_delta", long_delta, "bad delta"});
    return cases;
}

TEST(MidiFileCheck, TakesWhatTheWriterMakesAndRefusesDamage) {
    std::string why;
    EXPECT_TRUE(MidiPlayer::check_file(two_notes(), why)) << why;
    MidiWriter multi;
    multi.note(0, 0, 60, 0, 1);
    multi.note(3, 9, 36, 0.5, 0.1); // format 1, four tracks
    EXPECT_TRUE(MidiPlayer::check_file(multi.bytes(), why)) << why;
    for (const BadFile& c : bad_files()) {
        SCOPED_TRACE(c.name);
        why.clear();
        EXPECT_FALSE(MidiPlayer::check_file(c.bytes, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST_F(MidiPlayerTest, AFileItCannotPlayFinishesAtTheFirstFrameWithADebugLine) {
    for (const BadFile& c : bad_files()) write_bytes(dir.file(std::string("music/") + c.name + ".mid"), c.bytes);
    std::vector<std::string> files = {"music/missing.mid"};
    for (const BadFile& c : bad_files()) files.push_back(std::string("music/") + c.name + ".mid");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        LogCapture log;
        listener.finished.clear();
        MidiPlayer* p = player(file);
        p->play();
        EXPECT_TRUE(log.contains(file)) << "no debug line names the file";
        tree->step_frame();
        EXPECT_EQ(listener.finished.size(), 1u);
        EXPECT_FALSE(p->is_playing());
        tree->step_frames(5);
        EXPECT_EQ(listener.finished.size(), 1u);
        EXPECT_TRUE(listener.heard.empty());
        p->queue_free();
        tree->step_frame();
    }
}

TEST_F(MidiPlayerTest, WithoutASoundfontItIsSilentAndStillReportsEvents) {
    MidiPlayer::set_soundfont_path(dir.file("no_such.sf2"));
    MidiPlayer* p = player("music/two_notes.mid");
    p->play();
    tree->step_frames(130);
    EXPECT_EQ(listener.heard.size(), 5u);
    EXPECT_EQ(listener.finished.size(), 1u);
    ASSERT_NE(AudioServer::get().get_null_backend(), nullptr);
    EXPECT_TRUE(AudioServer::get().get_null_backend()->records().empty());
}

TEST_F(MidiPlayerTest, SoundsAsAGeneratedVoiceOnTheMusicBus) {
    if (!has_soundfont()) GTEST_SKIP() << "no soundfont at " << MidiPlayer::get_soundfont_path();
    MidiPlayer* p = player("music/two_notes.mid");
    p->set_volume_db(-6.0);
    p->play();
    tree->step_frames(60);
    NullAudioBackend* null = AudioServer::get().get_null_backend();
    ASSERT_NE(null, nullptr);
    ASSERT_EQ(null->records().size(), 1u);
    const PlaybackRecord& r = null->records()[0];
    EXPECT_TRUE(r.generated);
    EXPECT_FALSE(r.missing);
    EXPECT_EQ(r.bus, "Music");
    EXPECT_EQ(r.path, "res://music/two_notes.mid");
    EXPECT_DOUBLE_EQ(r.volume_db, -6.0);
    EXPECT_EQ(r.end, PlaybackRecord::End::PLAYING);
    // A second of samples went out, and the first note made them louder than nothing.
    EXPECT_NEAR(double(r.generated_frames), 60 * MidiPlayer::MIX_RATE / 60.0, 1.0);
    EXPECT_GT(r.peak, 0.01f);

    p->set_volume_db(-12.0);
    EXPECT_DOUBLE_EQ(null->records()[0].last_volume_db, -12.0);
    tree->step_frames(70);
    EXPECT_EQ(null->records()[0].end, PlaybackRecord::End::STOPPED); // the file's end ends the voice
    EXPECT_EQ(listener.finished.size(), 1u);
}

TEST_F(MidiPlayerTest, AtSilentVolumeNoVoiceStartsAndEventsStillCome) {
    if (!has_soundfont()) GTEST_SKIP() << "no soundfont at " << MidiPlayer::get_soundfont_path();
    MidiPlayer* p = player("music/two_notes.mid");
    p->set_volume_db(MidiPlayer::SILENT_DB);
    p->play();
    tree->step_frames(40);
    EXPECT_TRUE(AudioServer::get().get_null_backend()->records().empty());
    EXPECT_EQ(listener.heard.size(), 2u);
    p->set_volume_db(0.0); // heard from here on
    tree->step_frame();
    ASSERT_EQ(AudioServer::get().get_null_backend()->records().size(), 1u);
}

} // namespace
} // namespace eng
