/*
 * Checks how sound lengths are read from WAV and Ogg bytes, and how AudioStream resources load,
 * cache and cope with missing files. The first half hands byte buffers, some of them damaged,
 * straight to audio_file_length(), which answers in seconds or -1 when it cannot tell. The second
 * half loads streams through a temporary content folder, where a stream may come from a sound file
 * or from a .res.json file that adds a loop flag or a declared length. A failed load still yields
 * a usable, silent stream.
 */
#include "engine/audio/audio_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "tests/support/audio_files.hpp"
#include "tests/support/temp_dir.hpp"

namespace eng {
namespace {

// Overwrites four bytes in little-endian order, as WAV headers store numbers: 8000 becomes 40 1f
// 00 00 in hex. The buffer is taken by value, so the caller's copy is unchanged; at + 4 must not
// exceed its size.
std::vector<uint8_t> with_u32_at(std::vector<uint8_t> b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    return b;
}

struct LengthCase {
    const char* name;
    std::vector<uint8_t> bytes;
    double seconds; // -1: unknown
};

std::vector<LengthCase> length_cases() {
    std::vector<uint8_t> wav = make_wav(1.5, 8000, 1);
    std::vector<uint8_t> odd_chunk = make_wav(0.5, 8000, 2);
    // A 3-byte "LIST" chunk (padded to 4) between the header and "fmt ".
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Byte 12 is just after "RIFF", the size and "WAVE". A reader that skipped 3 bytes of body
    // instead of the padded 4 would look for "fmt " one byte too early.
    odd_chunk.insert(odd_chunk.begin() + 12, list.begin(), list.end());
    std::vector<uint8_t> truncated_ogg = make_ogg("vorbis", 44100, 44100 * 3, 3);
    // Losing ten bytes makes the last page incomplete, so the length has to come from the page
    // before it: 2 s instead of 3.
    truncated_ogg.resize(truncated_ogg.size() - 10);
    // The WAV cuts follow the header layout: 30 bytes end inside the "fmt " chunk, 36 just before
    // "data". The rate is at byte 24 and the byte rate at 28; both are zeroed so that no division
    // can give a length. For Opus, 96312 less the pre-skip of 312 is 96000 samples, or 2 s at 48
    // kHz, whatever rate the header names.
    return {
        {"wav mono", wav, 1.5},
        {"wav stereo", make_wav(0.25, 44100, 2), 0.25},
        {"wav with a padded chunk first", odd_chunk, 0.5},
        // a streaming writer's open size: the rest of the file is data
        {"wav open data size", with_u32_at(wav, 40, 0xffffffffu), 1.5},
        {"wav cut in its header", std::vector<uint8_t>(wav.begin(), wav.begin() + 30), -1},
        {"wav without data", std::vector<uint8_t>(wav.begin(), wav.begin() + 36), -1},
        {"wav with no rate", with_u32_at(with_u32_at(wav, 28, 0), 24, 0), -1},
        {"vorbis", make_ogg("vorbis", 44100, 88200), 2.0},
        {"opus counts at 48 kHz after its pre-skip", make_ogg("opus", 44100, 96000 + 312, 2, 312), 2.0},
        {"ogg with its last page cut: the page before it", truncated_ogg, 2.0},
        {"ogg of something else", [] {
             // An Ogg page header has 27 bytes plus one for each segment; with a single segment
             // the codec's first packet starts at byte 28.
             std::vector<uint8_t> b = make_ogg("vorbis", 44100, 1000);
             b[28] = 'X'; // not "\x01vorbis" any more
             return b;
         }(),
         -1},
        {"ogg with headers only", make_ogg("vorbis", 44100, 0, 0), -1},
        {"not a sound", {'I', 'D', '3', 4, 0, 0, 0, 0}, -1},
        {"empty", {}, -1},
    };
}

TEST(AudioFileLength, ReadsHeadersOnly) {
    for (const LengthCase& c : length_cases()) EXPECT_NEAR(audio_file_length(c.bytes), c.seconds, 1e-9) << c.name;
}

TEST(AudioFileLength, SurvivesEveryTruncation) {
    // Each prefix of a real file must give a length or -1, never a read past the end.
    for (const std::vector<uint8_t>& full : {make_wav(0.1, 8000, 1), make_ogg("vorbis", 8000, 800, 2)})
        for (size_t n = 0; n <= full.size(); ++n) {
            double len = audio_file_length(std::span<const uint8_t>(full.data(), n));
            // A NaN fails both comparisons, so it is caught as well.
            EXPECT_TRUE(len == -1 || len >= 0) << n;
        }
}

class AudioStreamFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        write_bytes(dir.file("sfx/step.wav"), make_wav(0.75));
        write_text(dir.file("sfx/rain.res.json"),
                   R"({"format": 1, "type": "AudioStream", "props": {"path": "sfx/step.wav", "loop": true}})");
        // Names a sound file that does not exist, so the declared length is all there is to go on.
        write_text(dir.file("sfx/unmade.res.json"),
                   R"({"format": 1, "type": "AudioStream", "props": {"path": "sfx/unmade.ogg", "length": 2.5}})");
        ASSERT_EQ(ResourceFS::init(dir.str()), Error::OK);
    }
    void TearDown() override {
        ResourceLoader::clear_cache();
        ResourceFS::shutdown();
    }
    TempDir dir{"qv_audio_stream"};
};

TEST_F(AudioStreamFiles, LoadsAFileWithItsLength) {
    Ref<AudioStream> s = AudioStream::load_or_silent("sfx/step.wav");
    EXPECT_FALSE(s->is_missing());
    EXPECT_EQ(s->get_stream_path(), "res://sfx/step.wav");
    EXPECT_DOUBLE_EQ(s->get_length(), 0.75);
    EXPECT_FALSE(s->has_loop());
    // Loaded again, it is the same cached stream.
    EXPECT_EQ(AudioStream::load_or_silent("res://sfx/step.wav"), s);
}

TEST_F(AudioStreamFiles, MissingFilesLoadAsSilenceWithADebugLine) {
    // In turn: a missing sound file, a name without an extension that matches nothing, a path
    // leading out of the content folder, and a resource that is not a sound.
    struct Case {
        const char* path;
        const char* logged;
    } cases[] = {{"sfx/none.ogg", "no sound file at res://sfx/none.ogg"},
                 {"sfx/none", "plays as silence"},
                 {"../outside.wav", "plays as silence"},
                 {"src/some_scene", "plays as silence"}};
    write_text(dir.file("src/some_scene.scene.json"), R"({"format": 1, "root": {"name": "A", "type": "Node"}})");
    for (const Case& c : cases) {
        // A new capture for each case, so a line logged for an earlier path cannot satisfy a later
        // one.
        LogCapture log;
        Ref<AudioStream> s = AudioStream::load_or_silent(c.path);
        ASSERT_TRUE(s) << c.path;
        EXPECT_TRUE(s->is_missing()) << c.path;
        EXPECT_EQ(s->get_length(), -1) << c.path;
        EXPECT_TRUE(log.contains(c.logged)) << c.path;
        for (const LogRecord& r : log.records())
            EXPECT_NE(r.level, LogLevel::Error) << c.path << ": " << r.text;
    }
}

TEST_F(AudioStreamFiles, ResourceFilesSetLoopAndDeclaredLength) {
    Ref<AudioStream> rain = AudioStream::load_or_silent("sfx/rain");
    EXPECT_TRUE(rain->has_loop());
    // The resource declares no length; 0.75 is read from the WAV file it points to.
    EXPECT_DOUBLE_EQ(rain->get_length(), 0.75);

    Ref<AudioStream> unmade = AudioStream::load_or_silent("sfx/unmade");
    EXPECT_TRUE(unmade->is_missing());
    EXPECT_DOUBLE_EQ(unmade->get_length(), 2.5); // declared, as no file says otherwise
}

TEST_F(AudioStreamFiles, TheFileLengthWinsOverADeclaredOne) {
    Ref<AudioStream> s = AudioStream::load_or_silent("sfx/step.wav");
    s->set_length(9.0);
    // The call with 9.0 is accepted without effect on the result, because the length read from the
    // file comes first.
    EXPECT_DOUBLE_EQ(s->get_length(), 0.75);
    LogCapture log;
    s->set_length(-1);
    s->set_length(std::nan(""));
    EXPECT_EQ(log.count("length must be"), 2u);
}

} // namespace
} // namespace eng
