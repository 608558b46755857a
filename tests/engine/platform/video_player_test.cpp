// Silent clips: a clip plays frame by frame on game time to its end, a long step skips frames
// without losing the end, and whatever cannot be played ends at once with a debug line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/callable.hpp"
#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/platform/video_clip.hpp"
#include "engine/platform/video_player.hpp"
#include "tests/support/clip_writer.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

using qv::test::ClipFrame;
using qv::test::encode_clip;
using qv::test::solid_frame;

constexpr int W = 32, H = 18;

class VideoPlayerTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        ASSERT_TRUE(dir.ok());
    }
    std::string write_clip(const char* name, const std::vector<ClipFrame>& frames) {
        const std::vector<uint8_t> bytes = encode_clip(W, H, frames);
        EXPECT_FALSE(bytes.empty());
        const std::string path = dir.file(name);
        EXPECT_EQ(write_file_atomic(path, bytes), Error::OK);
        return path;
    }
    // Three frames of 100 ms: red, green, blue, each with a white bar in its own column.
    std::string rgb_clip() {
        return write_clip("rgb.webp", {solid_frame(W, H, 0xff0000ff, 1), solid_frame(W, H, 0x00ff00ff, 2),
                                       solid_frame(W, H, 0x0000ffff, 3)});
    }
    VideoPlayer* player(const std::string& path) {
        auto* p = make<VideoPlayer>("Video", root());
        p->set_stream_path(path);
        p->connect("finished", Callable::from_function(nullptr, [this](std::span<const Value>) -> Value {
                       ++finished;
                       return {};
                   }, "video-finished"));
        return p;
    }
    static Color pixel(VideoPlayer* p, int x, int y) { return p->get_video_texture()->get_image()->get_pixel(x, y); }

    TempDir dir{"qv_video"};
    int finished = 0;
};

TEST_F(VideoPlayerTest, AClipPlaysItsFramesOnGameTimeToItsEnd) {
    VideoPlayer* p = player(rgb_clip());
    p->play();
    ASSERT_TRUE(p->is_playing());
    ASSERT_TRUE(p->get_video_texture());
    EXPECT_EQ(p->get_video_texture()->get_size(), Vector2(W, H));
    EXPECT_EQ(pixel(p, 0, 0), Color(1, 0, 0, 1)) << "the first frame shows at once";
    EXPECT_EQ(pixel(p, 1, 0), Color(1, 1, 1, 1));
    tree->step_frames(5); // 83 ms
    EXPECT_EQ(pixel(p, 0, 0), Color(1, 0, 0, 1));
    tree->step_frames(2); // 117 ms
    EXPECT_EQ(pixel(p, 0, 0), Color(0, 1, 0, 1));
    EXPECT_EQ(pixel(p, 2, 0), Color(1, 1, 1, 1));
    tree->step_frames(6); // 217 ms
    EXPECT_EQ(pixel(p, 0, 0), Color(0, 0, 1, 1));
    EXPECT_EQ(finished, 0);
    tree->step_frames(6); // 317 ms
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->is_playing());
    EXPECT_EQ(p->get_frames_shown(), 3);
    EXPECT_EQ(pixel(p, 0, 0), Color(0, 0, 1, 1)) << "the last frame stays";
    tree->step_frames(30);
    EXPECT_EQ(finished, 1) << "once";
}

TEST_F(VideoPlayerTest, ALongStepDecodesThroughAndStillEndsOnce) {
    VideoPlayer* p = player(rgb_clip());
    p->play();
    p->advance(0.15);
    EXPECT_EQ(pixel(p, 0, 0), Color(0, 1, 0, 1));
    p->advance(10.0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(p->get_frames_shown(), 3);
}

TEST_F(VideoPlayerTest, StopHoldsTheFrameWithoutFinishingAndPlayStartsOver) {
    VideoPlayer* p = player(rgb_clip());
    p->play();
    tree->step_frames(8);
    p->stop();
    tree->step_frames(60);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(pixel(p, 0, 0), Color(0, 1, 0, 1));
    p->play();
    EXPECT_EQ(pixel(p, 0, 0), Color(1, 0, 0, 1));
    EXPECT_DOUBLE_EQ(p->get_stream_position(), 0.0);
}

TEST_F(VideoPlayerTest, APausedTreeHoldsTheClip) {
    VideoPlayer* p = player(rgb_clip());
    p->play();
    tree->set_pause(true);
    tree->step_frames(60);
    EXPECT_EQ(pixel(p, 0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(finished, 0);
    tree->set_pause(false);
    tree->step_frames(30);
    EXPECT_EQ(finished, 1);
}

TEST_F(VideoPlayerTest, WhatCannotBePlayedEndsAtOnceWithADebugLine) {
    std::vector<uint8_t> clip = encode_clip(W, H, {solid_frame(W, H, 0xff0000ff), solid_frame(W, H, 0x00ff00ff)});
    ASSERT_FALSE(clip.empty());
    std::vector<uint8_t> cut(clip.begin(), clip.begin() + long(clip.size() / 2));
    std::vector<uint8_t> noise(300, 0x5a);
    ASSERT_EQ(write_file_atomic(dir.file("cut.webp"), cut), Error::OK);
    ASSERT_EQ(write_file_atomic(dir.file("noise.webp"), noise), Error::OK);
    ASSERT_EQ(write_file_atomic(dir.file("empty.webp"), std::vector<uint8_t>{}), Error::OK);
    for (const std::string name : {"missing.webp", "cut.webp", "noise.webp", "empty.webp"}) {
        SCOPED_TRACE(name);
        finished = 0;
        LogCapture log;
        VideoPlayer* p = player(dir.file(name));
        p->play();
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(p->is_playing());
        EXPECT_TRUE(log.contains("cannot play")) << "a debug line says so";
        p->queue_free();
        tree->step_frame();
    }
}

TEST_F(VideoPlayerTest, AFrameThatDoesNotDecodeEndsTheClipThereWithADebugLine) {
    std::vector<uint8_t> clip = encode_clip(W, H, {solid_frame(W, H, 0xff0000ff, 1), solid_frame(W, H, 0x00ff00ff, 2),
                                                    solid_frame(W, H, 0x0000ffff, 3)});
    // Spoil the picture data of the last frame and leave the file's chunks as they were.
    const std::string tag = "VP8L";
    auto last = std::find_end(clip.begin(), clip.end(), tag.begin(), tag.end());
    ASSERT_NE(last, clip.end());
    for (auto it = last + 14; it < clip.end() && it < last + 40; ++it) *it = 0xff;
    const std::string path = dir.file("spoilt.webp");
    ASSERT_EQ(write_file_atomic(path, clip), Error::OK);
    LogCapture log;
    VideoPlayer* p = player(path);
    p->play();
    ASSERT_TRUE(p->is_playing()) << "the chunks are sound: it opens, and its first frame shows";
    tree->step_frames(30);
    EXPECT_EQ(finished, 1);
    EXPECT_LT(p->get_frames_shown(), 3);
    EXPECT_TRUE(log.contains("stopped decoding"));
}

TEST_F(VideoPlayerTest, AutoplayStartsWhenReady) {
    auto* p = new VideoPlayer();
    p->set_stream_path(rgb_clip());
    p->set_autoplay(true);
    root()->add_child(p);
    EXPECT_TRUE(p->is_playing());
}

TEST(VideoClip, RefusesAPictureTooLargeBeforeDecodingIt) {
    // 4097 x 1: the header alone is read before anything is allocated.
    const int w = VideoClip::MAX_SIDE + 1;
    std::vector<uint8_t> bytes = encode_clip(w, 1, {solid_frame(w, 1, 0x102030ff)});
    ASSERT_FALSE(bytes.empty());
    VideoClip clip;
    EXPECT_EQ(clip.open_from_buffer(bytes), Error::ERR_INVALID_DATA);
    EXPECT_FALSE(clip.is_open());
    std::vector<uint8_t> fits = encode_clip(64, 2, {solid_frame(64, 2, 0x102030ff)});
    EXPECT_EQ(clip.open_from_buffer(fits), Error::OK);
    EXPECT_EQ(clip.frame_count(), 1);
}

} // namespace
} // namespace eng
