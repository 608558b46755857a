// Silent clips: a Theora clip plays frame by frame on game time to its end at the stream's own
// rate, a long step skips frames without losing the end, every chroma layout comes out in the
// right colours, and whatever cannot be played ends at once with a debug line.

#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/callable.hpp"
#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/platform/shared_library.hpp"
#include "engine/platform/theora_codec.hpp"
#include "engine/platform/video_clip.hpp"
#include "engine/platform/video_player.hpp"
#include "tests/support/clip_writer.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

using qv::test::ClipChroma;
using qv::test::ClipFrame;
using qv::test::ClipOptions;
using qv::test::encode_clip;
using qv::test::solid_frame;

// Clips are encoded in memory by encode_clip, then either handed as bytes to a VideoClip or
// written to a temporary directory and played by a VideoPlayer inside the fixture's tree. Player
// tests move time forward by stepping the tree or calling advance, and judge the result by one
// sampled pixel, the count of frames shown and the fixture's count of "finished" signals. Damaged
// input is made by altering a good clip's bytes, so the fault sits at a known place. The VideoClip
// tests leave time out and read the decoded image and each frame's end time directly.
constexpr int W = 32, H = 18;
// Theora is lossy: a colour comes back within this of what went in.
constexpr double TOLERANCE = 0.05;

::testing::AssertionResult near(const Color& got, const Color& want) {
    // A tolerance of 0.05 is a little under 13 steps of 255, so full red passes at 243 (0.953) and
    // fails at 242 (0.949). Alpha is compared exactly because Theora carries none, so no coding
    // loss can touch it.
    if (std::abs(got.r - want.r) <= TOLERANCE && std::abs(got.g - want.g) <= TOLERANCE &&
        std::abs(got.b - want.b) <= TOLERANCE && got.a == want.a)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << "), want (" << want.r << ", " << want.g << ", " << want.b << ", "
                                         << want.a << ")";
}

// Three frames at 10 per second: red, green, blue, each with a white bar in its own column.
std::vector<uint8_t> rgb_bytes(const ClipOptions& options = {}) {
    // Colours are written as RGBA hex, so 0xff0000ff is opaque red. The last argument differs per
    // frame, which keeps each bar in a column of its own.
    return encode_clip(W, H, {solid_frame(W, H, 0xff0000ff, 1), solid_frame(W, H, 0x00ff00ff, 2), solid_frame(W, H, 0x0000ffff, 3)},
                       options);
}

// The first page's bytes at `at` of its packet (the identification header) replaced, with its
// checksum made good again, so only the header's values are wrong.
void patch_first_packet(std::vector<uint8_t>& clip, size_t at, const std::vector<uint8_t>& bytes) {
    // An Ogg page starts with 27 fixed bytes, the last of which counts the segments, followed by
    // one length byte per segment. More than 27 bytes are therefore needed before clip[26] and the
    // first length can be read. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_GT(clip.size(), 27u);
    ogg_page page;
    // The page points into the clip's own storage, so the patch and the new checksum land in the
    // vector without copying back.
    page.header = clip.data();
    page.header_len = 27 + clip[26];
    page.body = clip.data() + page.header_len;
    page.body_len = 0;
    // The body length is the sum of the segment lengths. A single 42-byte packet has one segment,
    // which gives a header of 28 bytes and a body of 42.
    for (int i = 0; i < clip[26]; ++i) page.body_len += clip[27 + size_t(i)];
    // Keeps the patch inside the first page, since writing past it would damage the next page,
    // whose checksum is not renewed here.
    ASSERT_LE(at + bytes.size(), size_t(page.body_len));
    std::copy(bytes.begin(), bytes.end(), page.body + at);
    // The checksum covers header and body, and libogg skips a page whose checksum does not match.
    // Without this call the decoder would never see the patched values, and the test would pass or
    // fail for another reason.
    ogg_page_checksum_set(&page);
}

// An Ogg file whose only stream is not video.
std::vector<uint8_t> ogg_without_video() {
    std::vector<uint8_t> out;
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    std::string text = "\x01" "not a picture in sight";
    // Value-initialising the packet zeroes the end flag, packet number and granule position, so
    // only the fields that differ need setting.
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(text.data());
    packet.bytes = long(text.size());
    packet.b_o_s = 1;
    ogg_stream_packetin(&stream, &packet);
    // libogg copies the packet's bytes on packetin, so the same struct and text can be submitted
    // again as the second, closing packet.
    packet.b_o_s = 0;
    packet.e_o_s = 1;
    packet.packetno = 1;
    ogg_stream_packetin(&stream, &packet);
    ogg_page page;
    // Flush forces out pages that are far from full, which pageout would hold back. The opening
    // packet gets a page of its own, as Ogg requires.
    while (ogg_stream_flush(&stream, &page)) {
        // The page points into the stream's buffers, which later calls may reuse, so its bytes are
        // copied before the next flush.
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
    ogg_stream_clear(&stream);
    return out;
}

// Owns the temporary directory and the signal count shared by the player tests. Tests that run
// several players in one body must set the count back to zero themselves.
class VideoPlayerTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        ASSERT_TRUE(dir.ok());
    }
    std::string write(const char* name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir.file(name);
        // EXPECT is used because ASSERT can only stand in a function returning void. A failed
        // write is reported, and the path is still returned.
        EXPECT_EQ(write_file_atomic(path, bytes), Error::OK);
        return path;
    }
    std::string rgb_clip() {
        const std::vector<uint8_t> bytes = rgb_bytes();
        EXPECT_FALSE(bytes.empty());
        return write("rgb.ogv", bytes);
    }
    VideoPlayer* player(const std::string& path) {
        auto* p = make<VideoPlayer>("Video", root());
        p->set_stream_path(path);
        // Connected before the caller can call play(), because an unplayable clip emits "finished"
        // inside play() itself and a later connection would miss it.
        p->connect("finished", Callable::from_function(nullptr, [this](std::span<const Value>) -> Value {
                       ++finished;
                       return {};
                   }, "video-finished"));
        return p;
    }
    // Away from the bars, which bleed into their neighbours' chroma.
    static Color pixel(VideoPlayer* p) { return p->get_video_texture()->get_image()->get_pixel(20, 9); }

    TempDir dir{"qv_video"};
    int finished = 0;
};

const Color RED(1, 0, 0, 1), GREEN(0, 1, 0, 1), BLUE(0, 0, 1, 1);

TEST_F(VideoPlayerTest, AClipPlaysItsFramesOnGameTimeToItsEnd) {
    VideoPlayer* p = player(rgb_clip());
    p->play();
    ASSERT_TRUE(p->is_playing());
    ASSERT_TRUE(p->get_video_texture());
    EXPECT_EQ(p->get_video_texture()->get_size(), Vector2(W, H)) << "the picture, not the padded frame";
    EXPECT_TRUE(near(pixel(p), RED)) << "the first frame shows at once";
    // At 10 frames per second red ends at 100 ms, green at 200 ms and blue at 300 ms. Tree frames
    // last a sixtieth of a second, so the checks at 83, 117, 217 and 317 ms each lie about one
    // tree frame away from a boundary and do not depend on rounding there.
    tree->step_frames(5); // 83 ms
    EXPECT_TRUE(near(pixel(p), RED));
    tree->step_frames(2); // 117 ms
    EXPECT_TRUE(near(pixel(p), GREEN));
    tree->step_frames(6); // 217 ms
    EXPECT_TRUE(near(pixel(p), BLUE));
    EXPECT_EQ(finished, 0);
    tree->step_frames(6); // 317 ms
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->is_playing());
    EXPECT_EQ(p->get_frames_shown(), 3);
    EXPECT_TRUE(near(pixel(p), BLUE)) << "the last frame stays";
    // Half a second more must not emit the signal again.
    tree->step_frames(30);
    EXPECT_EQ(finished, 1) << "once";
}

TEST_F(VideoPlayerTest, TheStreamsFrameRateAndHeldFramesSetTheTime) {
    // 4 per second, the first frame held for three periods: 0.75 s, then 0.25 s of green.
    ClipOptions options;
    options.fps_numerator = 4;
    ClipFrame held = solid_frame(W, H, 0xff0000ff);
    // Three periods of a quarter second hold red until 0.75 s, so the checks at 0.7 s and 0.8 s
    // sit on either side of the change. Green then ends at 1.0 s, before the last check at 1.05 s.
    held.periods = 3;
    VideoPlayer* p = player(write("held.ogv", encode_clip(W, H, {held, solid_frame(W, H, 0x00ff00ff)}, options)));
    p->play();
    tree->step_seconds(0.7);
    EXPECT_TRUE(near(pixel(p), RED)) << "a repeated frame shows the picture before it";
    tree->step_seconds(0.1);
    EXPECT_TRUE(near(pixel(p), GREEN));
    EXPECT_EQ(finished, 0);
    tree->step_seconds(0.25);
    EXPECT_EQ(finished, 1);
    // Held periods count as shown frames: three of red and one of green.
    EXPECT_EQ(p->get_frames_shown(), 4);
}

TEST_F(VideoPlayerTest, ALongStepDecodesThroughAndStillEndsOnce) {
    VideoPlayer* p = player(rgb_clip());
    p->play();
    // Calls advance directly, so the step size is exact and no tree frame intervenes. 0.15 s falls
    // in the middle of green, which runs from 0.1 to 0.2 s.
    p->advance(0.15);
    EXPECT_TRUE(near(pixel(p), GREEN));
    // One step far past the end at 0.3 s: blue must still be decoded and counted, which makes
    // three, and the end reported a single time.
    p->advance(10.0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(p->get_frames_shown(), 3);
}

TEST_F(VideoPlayerTest, StopHoldsTheFrameWithoutFinishingAndPlayStartsOver) {
    VideoPlayer* p = player(rgb_clip());
    p->play();
    // Eight tree frames are about 133 ms, which is inside green.
    tree->step_frames(8);
    p->stop();
    // A full second, more than three times the clip's length, would finish the clip if stop() left
    // it running.
    tree->step_frames(60);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(near(pixel(p), GREEN));
    p->play();
    EXPECT_TRUE(near(pixel(p), RED));
    EXPECT_DOUBLE_EQ(p->get_stream_position(), 0.0);
}

TEST_F(VideoPlayerTest, APausedTreeHoldsTheClip) {
    VideoPlayer* p = player(rgb_clip());
    p->play();
    tree->set_pause(true);
    // One second passes while paused, against a clip of 0.3 s, so any leak of time through the
    // pause would end it. The 30 frames after the pause are enough to play it whole.
    tree->step_frames(60);
    EXPECT_TRUE(near(pixel(p), RED));
    EXPECT_EQ(finished, 0);
    tree->set_pause(false);
    tree->step_frames(30);
    EXPECT_EQ(finished, 1);
}

TEST_F(VideoPlayerTest, WhatCannotBePlayedEndsAtOnceWithADebugLine) {
    const std::vector<uint8_t> clip = rgb_bytes();
    // The cut clip below takes the first 1000 bytes, so the full clip must be longer for the cut
    // to remove anything.
    ASSERT_GT(clip.size(), 1000u);
    std::vector<uint8_t> no_rate = clip;
    patch_first_packet(no_rate, 22, {0, 0, 0, 0}); // frames per second: 0 / 1
    // 65520 x 65520: gigabytes of frame, refused on the header's word alone.
    std::vector<uint8_t> huge = clip;
    patch_first_packet(huge, 10, {0x0f, 0xff, 0x0f, 0xff, 0x00, 0xff, 0xf0, 0x00, 0xff, 0xf0, 0, 0});
    write("cut.ogv", std::vector<uint8_t>(clip.begin(), clip.begin() + 1000)); // inside the headers
    write("noise.ogv", std::vector<uint8_t>(300, 0x5a));
    write("empty.ogv", {});
    write("audio_only.ogg", ogg_without_video());
    write("no_rate.ogv", no_rate);
    write("huge.ogv", huge);
    // missing.ogv is never written, which covers a path with no file behind it. The other names
    // match the files written above.
    for (const std::string name : {"missing.ogv", "cut.ogv", "noise.ogv", "empty.ogv", "audio_only.ogg", "no_rate.ogv", "huge.ogv"}) {
        SCOPED_TRACE(name);
        finished = 0;
        // A fresh capture for each name, so a line logged for an earlier clip cannot satisfy this
        // one's check.
        LogCapture log;
        VideoPlayer* p = player(dir.file(name));
        // The end must come within play(): no tree step lies between this call and the checks.
        p->play();
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(p->is_playing());
        EXPECT_TRUE(log.contains("cannot play")) << "a debug line says so";
        p->queue_free();
        // Steps the tree after queue_free so the old player is dealt with before the next one is
        // added under the same name.
        tree->step_frame();
    }
}

TEST_F(VideoPlayerTest, AClipCutShortPlaysTheFramesItHoldsAndEnds) {
    std::vector<uint8_t> clip = rgb_bytes();
    // The last page goes: what is left is a sound, shorter clip.
    clip.resize(clip.size() - 10);
    VideoPlayer* p = player(write("short.ogv", clip));
    p->play();
    ASSERT_TRUE(p->is_playing());
    tree->step_frames(60);
    EXPECT_EQ(finished, 1);
    EXPECT_GE(p->get_frames_shown(), 1);
    EXPECT_LT(p->get_frames_shown(), 3);
}

TEST_F(VideoPlayerTest, AFrameThatDoesNotDecodeEndsTheClipThereWithADebugLine) {
    ClipOptions spoil;
    // The index counts from zero: 2 spoils blue, so red and green are shown and green stays.
    spoil.spoil_frame = 2;
    // Each frame has its own page: without the last but one, the stream has a hole after frame 1.
    std::vector<uint8_t> holed = rgb_bytes();
    const std::string capture = "OggS";
    std::vector<size_t> pages;
    // Records where each page begins by looking for Ogg's capture pattern. Moving one byte on
    // after a match keeps the search from finding the same page for ever.
    for (auto it = holed.begin(); (it = std::search(it, holed.end(), capture.begin(), capture.end())) != holed.end(); ++it)
        pages.push_back(size_t(it - holed.begin()));
    // The identification header has its own page, the other headers need at least one more, and
    // three frames follow: five at the least. Fewer would mean the frames share pages and the cut
    // below would remove something else.
    ASSERT_GE(pages.size(), 5u);
    // Removes the page of the second frame, from its first byte up to the start of the last page.
    // The page numbers then jump, which is how libogg notices the loss, so blue must not be shown
    // after red.
    holed.erase(holed.begin() + long(pages[pages.size() - 2]), holed.begin() + long(pages.back()));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int frames_shown;
        Color last;
    };
    for (const Case& c : {Case{"a packet no decoder takes", rgb_bytes(spoil), 2, GREEN}, Case{"a page lost", holed, 1, RED}}) {
        SCOPED_TRACE(c.what);
        finished = 0;
        LogCapture log;
        VideoPlayer* p = player(write("spoilt.ogv", c.bytes));
        p->play();
        ASSERT_TRUE(p->is_playing()) << "the headers are sound: it opens, and its first frame shows";
        tree->step_frames(30);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(p->get_frames_shown(), c.frames_shown);
        EXPECT_TRUE(near(pixel(p), c.last)) << "the last good frame stays";
        EXPECT_TRUE(log.contains("stopped decoding"));
        p->queue_free();
        tree->step_frame();
    }
}

TEST_F(VideoPlayerTest, AutoplayStartsWhenReady) {
    auto* p = new VideoPlayer();
    // Path and autoplay are set before add_child, since becoming ready is what starts the clip.
    // The player() helper names the parent when it makes the node, before a test could turn
    // autoplay on.
    p->set_stream_path(rgb_clip());
    p->set_autoplay(true);
    root()->add_child(p);
    EXPECT_TRUE(p->is_playing());
}

// Quarters in four colours, their edges on even lines and columns of the picture, which sits at
// an offset inside its padded frame: each chroma layout must give every quarter its colour.
TEST(VideoClip, EveryChromaLayoutComesOutInTheRightColours) {
    constexpr int EDGE_X = 16, EDGE_Y = 8;
    ClipFrame quarters = solid_frame(W, H, 0xff0000ff);
    const uint32_t colours[4] = {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffff00ff};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The column adds 1 and the row adds 2 to the index: (20, 9) gives 3, yellow, and (3,
            // 9) gives 2, blue.
            const uint32_t c = colours[(y >= EDGE_Y ? 2 : 0) + (x >= EDGE_X ? 1 : 0)];
            // Four bytes per pixel, rows packed without padding: (20, 9) starts at (9 * 32 + 20) *
            // 4 = 1232. The alpha byte stays as solid_frame set it.
            uint8_t* p = quarters.rgba.data() + (size_t(y) * W + size_t(x)) * 4;
            p[0] = uint8_t(c >> 24);
            p[1] = uint8_t(c >> 16);
            p[2] = uint8_t(c >> 8);
        }
    const Color want[4] = {RED, GREEN, BLUE, Color(1, 1, 0, 1)};
    for (ClipChroma chroma : {ClipChroma::C420, ClipChroma::C422, ClipChroma::C444}) {
        SCOPED_TRACE(int(chroma));
        ClipOptions options;
        options.chroma = chroma;
        VideoClip clip;
        ASSERT_EQ(clip.open_from_buffer(encode_clip(W, H, {quarters}, options)), Error::OK);
        Image image;
        double end = 0;
        ASSERT_EQ(clip.decode_next(image, end), Error::OK);
        ASSERT_EQ(image.width(), W);
        ASSERT_EQ(image.height(), H);
        const int xs[2] = {0, W - 1}, ys[2] = {0, H - 1};
        for (int q = 0; q < 4; ++q) {
            EXPECT_TRUE(near(image.get_pixel(xs[q % 2], ys[q / 2]), want[q])) << "corner " << q;
            // The four pixels that meet at the centre, from (15, 7) to (16, 8). Chroma read one
            // sample off would give at least one of them a neighbour's colour, which the corners
            // alone might not show.
            EXPECT_TRUE(near(image.get_pixel(EDGE_X - 1 + q % 2, EDGE_Y - 1 + q / 2), want[q])) << "by the centre " << q;
        }
        EXPECT_FALSE(clip.has_more_frames());
    }
}

TEST(VideoClip, FramesEndAtTheStreamsRate) {
    ClipOptions options;
    // 25 over 2 is 12.5 frames per second, or 0.08 s per frame. Leaving out the denominator would
    // give 0.04 s instead.
    options.fps_numerator = 25;
    options.fps_denominator = 2;
    VideoClip clip;
    ASSERT_EQ(clip.open_from_buffer(rgb_bytes(options)), Error::OK);
    EXPECT_DOUBLE_EQ(clip.frame_time(), 0.08);
    Image image;
    std::vector<double> ends;
    for (double end = 0; clip.has_more_frames();) {
        ASSERT_EQ(clip.decode_next(image, end), Error::OK);
        ends.push_back(end);
    }
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_DOUBLE_EQ(ends[2], 0.24);
    // Both the picture and the time must go back: the next frame is red again and ends at 0.08 s,
    // not 0.32 s.
    clip.rewind();
    double end = 0;
    ASSERT_EQ(clip.decode_next(image, end), Error::OK);
    EXPECT_DOUBLE_EQ(end, 0.08) << "rewound to the first frame";
    EXPECT_TRUE(near(image.get_pixel(20, 9), RED));
}

TEST(VideoClip, RefusesAPictureTooLargeBeforeDecodingIt) {
    struct Case {
        int w, h;
        Error want;
    };
    // The limit itself is allowed and one more is refused, tried on width and height separately so
    // that a check of one side alone fails.
    for (const Case& c : {Case{VideoClip::MAX_SIDE, 16, Error::OK}, Case{VideoClip::MAX_SIDE + 1, 16, Error::ERR_INVALID_DATA},
                          Case{16, VideoClip::MAX_SIDE + 1, Error::ERR_INVALID_DATA}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const std::vector<uint8_t> bytes = encode_clip(c.w, c.h, {solid_frame(c.w, c.h, 0x102030ff)});
        // Makes sure the encoder produced a clip, so that a refusal comes from the size and not
        // from empty input.
        ASSERT_FALSE(bytes.empty());
        VideoClip clip;
        EXPECT_EQ(clip.open_from_buffer(bytes), c.want);
        EXPECT_EQ(clip.is_open(), c.want == Error::OK);
    }
}

TEST(VideoClip, WithoutItsLibrariesNothingOpensAndTheLogSaysWhy) {
    EXPECT_TRUE(TheoraCodec::system().ok) << "this machine has them";
    LogCapture log;
    // The Ogg library is the real one and only the decoder's name is false, so the failure can be
    // laid to that one library.
    SharedLibrary ogg(TheoraCodec::OGG_LIBRARY, "video clips");
    SharedLibrary missing("libqv_no_theoradec.so.1", "video clips");
    TheoraCodec codec;
    EXPECT_FALSE(codec.load(ogg, missing));
    VideoClip clip(codec);
    // The bytes are a good clip, so the error comes from the codec that did not load and not from
    // the data.
    EXPECT_EQ(clip.open_from_buffer(rgb_bytes()), Error::ERR_UNAVAILABLE);
    EXPECT_FALSE(clip.is_open());
    EXPECT_TRUE(log.contains("libqv_no_theoradec.so.1 cannot be loaded"));
    EXPECT_TRUE(log.contains("no video decoder"));
}

} // namespace
} // namespace eng
