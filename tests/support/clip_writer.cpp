#include "tests/support/clip_writer.hpp"

#include <webp/encode.h>
#include <webp/mux.h>

namespace qv::test {

std::vector<uint8_t> encode_clip(int width, int height, const std::vector<ClipFrame>& frames) {
    std::vector<uint8_t> out;
    WebPAnimEncoderOptions options;
    WebPConfig config;
    if (frames.empty() || !WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) return out;
    options.allow_mixed = 0;
    config.lossless = 1;
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
    if (!encoder) return out;
    bool ok = true;
    int time_ms = 0;
    for (const ClipFrame& f : frames) {
        if (f.rgba.size() != size_t(width) * size_t(height) * 4) {
            ok = false;
            break;
        }
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) {
            ok = false;
            break;
        }
        picture.width = width;
        picture.height = height;
        picture.use_argb = 1;
        ok = WebPPictureImportRGBA(&picture, f.rgba.data(), width * 4) &&
             WebPAnimEncoderAdd(encoder, &picture, time_ms, &config);
        WebPPictureFree(&picture);
        if (!ok) break;
        time_ms += f.duration_ms;
    }
    WebPData data;
    WebPDataInit(&data);
    if (ok && WebPAnimEncoderAdd(encoder, nullptr, time_ms, nullptr) && WebPAnimEncoderAssemble(encoder, &data))
        out.assign(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return out;
}

ClipFrame solid_frame(int width, int height, uint32_t rgba, int bar_x, int duration_ms) {
    ClipFrame f;
    f.duration_ms = duration_ms;
    f.rgba.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = x == bar_x ? 0xffffffffu : rgba;
            uint8_t* p = f.rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            p[0] = uint8_t(c >> 24);
            p[1] = uint8_t(c >> 16);
            p[2] = uint8_t(c >> 8);
            p[3] = uint8_t(c);
        }
    return f;
}

} // namespace qv::test
