// A Theora frame at the game's 341 x 192, decoded, turned to RGBA and handed to its texture: under 1 ms, so the
// early-access video costs a small part of the 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/io/image.hpp"
#include "engine/platform/video_clip.hpp"
#include "engine/scene/texture.hpp"
#include "tests/support/clip_writer.hpp"

namespace {

constexpr int W = 341, H = 192;
constexpr int FRAMES = 30;

// Moving bars over a gradient: frames that differ as a real clip's do.
std::vector<uint8_t> clip() {
    std::vector<qv::test::ClipFrame> frames;
    for (int f = 0; f < FRAMES; ++f) {
        qv::test::ClipFrame frame = qv::test::solid_frame(W, H, 0x202840ff);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint8_t* p = frame.rgba.data() + (size_t(y) * W + size_t(x)) * 4;
                p[0] = uint8_t((x * 255) / W);
                p[1] = uint8_t(((x + f * 7) / 16) % 2 ? 200 : 40);
                p[2] = uint8_t((y * 255) / H);
            }
        frames.push_back(std::move(frame));
    }
    qv::test::ClipOptions options;
    options.fps_numerator = 30;
    return qv::test::encode_clip(W, H, frames, options);
}

void BM_DecodeAndUploadFrame(benchmark::State& state) {
    const std::vector<uint8_t> bytes = clip();
    eng::VideoClip video;
    if (bytes.empty() || video.open_from_buffer(bytes) != eng::Error::OK) {
        state.SkipWithError("no clip");
        return;
    }
    eng::Ref<eng::Image> image = eng::Ref<eng::Image>::make();
    eng::Ref<eng::Texture> texture = eng::Ref<eng::Texture>::make();
    double end = 0;
    for (auto _ : state) {
        if (!video.has_more_frames()) video.rewind();
        if (video.decode_next(*image, end) != eng::Error::OK) {
            state.SkipWithError("decode failed");
            return;
        }
        texture->set_image(image);
        benchmark::DoNotOptimize(texture->get_image()->data().data());
    }
}
BENCHMARK(BM_DecodeAndUploadFrame)->Unit(benchmark::kMicrosecond);

} // namespace
