#include "engine/platform/video_clip.hpp"

#include <utility>

#include <webp/demux.h>

#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/platform/shared_library.hpp"

namespace eng {

namespace {

constexpr const char* DEMUX_LIBRARY = "libwebpdemux.so.2";

struct ClipCodec {
    decltype(&WebPDemuxInternal) demux = nullptr;
    decltype(&WebPDemuxGetI) demux_get = nullptr;
    decltype(&WebPDemuxDelete) demux_delete = nullptr;
    decltype(&WebPAnimDecoderOptionsInitInternal) options_init = nullptr;
    decltype(&WebPAnimDecoderNewInternal) decoder_new = nullptr;
    decltype(&WebPAnimDecoderGetInfo) get_info = nullptr;
    decltype(&WebPAnimDecoderHasMoreFrames) has_more = nullptr;
    decltype(&WebPAnimDecoderGetNext) get_next = nullptr;
    decltype(&WebPAnimDecoderReset) reset = nullptr;
    decltype(&WebPAnimDecoderDelete) decoder_delete = nullptr;
};

// Null when the library is missing (logged once by the library).
const ClipCodec* clip_codec() {
    static const ClipCodec* codec = []() -> const ClipCodec* {
        static SharedLibrary lib(DEMUX_LIBRARY, "video clips");
        static ClipCodec c;
        const bool ok = lib.resolve(c.demux, "WebPDemuxInternal") && lib.resolve(c.demux_get, "WebPDemuxGetI") &&
                        lib.resolve(c.demux_delete, "WebPDemuxDelete") &&
                        lib.resolve(c.options_init, "WebPAnimDecoderOptionsInitInternal") &&
                        lib.resolve(c.decoder_new, "WebPAnimDecoderNewInternal") &&
                        lib.resolve(c.get_info, "WebPAnimDecoderGetInfo") &&
                        lib.resolve(c.has_more, "WebPAnimDecoderHasMoreFrames") &&
                        lib.resolve(c.get_next, "WebPAnimDecoderGetNext") &&
                        lib.resolve(c.reset, "WebPAnimDecoderReset") &&
                        lib.resolve(c.decoder_delete, "WebPAnimDecoderDelete");
        return ok ? &c : nullptr;
    }();
    return codec;
}

} // namespace

VideoClip::~VideoClip() { close(); }

void VideoClip::close() {
    if (_decoder)
        if (const ClipCodec* codec = clip_codec()) codec->decoder_delete(_decoder);
    _decoder = nullptr;
    _bytes.clear();
    _width = _height = _frames = 0;
}

Error VideoClip::open(std::string_view path) {
    close();
    std::vector<uint8_t> bytes;
    if (Error e = read_file(path, bytes); e != Error::OK) {
        log_debug(cat("VideoClip: cannot read ", path, ": ", int(e)));
        return e;
    }
    const Error e = open_from_buffer(std::move(bytes));
    if (e != Error::OK) log_debug(cat("VideoClip: ", path, " is not a clip that plays here (", int(e), ")"));
    return e;
}

Error VideoClip::open_from_buffer(std::vector<uint8_t> bytes) {
    close();
    const ClipCodec* codec = clip_codec();
    if (!codec) return Error::ERR_UNAVAILABLE;
    if (bytes.empty() || bytes.size() > MAX_FILE_BYTES) {
        log_debug(cat("VideoClip: refused a file of ", bytes.size(), " bytes"));
        return Error::ERR_INVALID_DATA;
    }
    _bytes = std::move(bytes);
    const WebPData data{_bytes.data(), _bytes.size()};
    // The header first: the decoder allocates the whole canvas before it says anything.
    WebPDemuxer* demux = codec->demux(&data, 0, nullptr, WEBP_DEMUX_ABI_VERSION);
    if (!demux) {
        _bytes.clear();
        return Error::ERR_FILE_CORRUPT;
    }
    const uint32_t w = codec->demux_get(demux, WEBP_FF_CANVAS_WIDTH);
    const uint32_t h = codec->demux_get(demux, WEBP_FF_CANVAS_HEIGHT);
    codec->demux_delete(demux);
    if (w == 0 || h == 0 || w > uint32_t(MAX_SIDE) || h > uint32_t(MAX_SIDE)) {
        log_debug(cat("VideoClip: refused a picture of ", w, " x ", h));
        _bytes.clear();
        return Error::ERR_INVALID_DATA;
    }
    WebPAnimDecoderOptions options;
    if (!codec->options_init(&options, WEBP_DEMUX_ABI_VERSION)) {
        _bytes.clear();
        return Error::ERR_UNAVAILABLE;
    }
    options.color_mode = MODE_RGBA;
    options.use_threads = 0; // everything runs on the main thread
    _decoder = codec->decoder_new(&data, &options, WEBP_DEMUX_ABI_VERSION);
    WebPAnimInfo info;
    if (!_decoder || !codec->get_info(_decoder, &info) || info.frame_count == 0) {
        close();
        return Error::ERR_FILE_CORRUPT;
    }
    _width = int(info.canvas_width);
    _height = int(info.canvas_height);
    _frames = int(info.frame_count);
    return Error::OK;
}

bool VideoClip::has_more_frames() const {
    const ClipCodec* codec = clip_codec();
    return _decoder && codec && codec->has_more(_decoder);
}

Error VideoClip::decode_next(Image& image, double& end_time) {
    const ClipCodec* codec = clip_codec();
    if (!_decoder || !codec) return Error::ERR_UNCONFIGURED;
    uint8_t* pixels = nullptr;
    int timestamp_ms = 0;
    if (!codec->has_more(_decoder) || !codec->get_next(_decoder, &pixels, &timestamp_ms) || !pixels) {
        log_debug("VideoClip: a frame did not decode; the clip ends here");
        close();
        return Error::ERR_FILE_CORRUPT;
    }
    const size_t size = size_t(_width) * size_t(_height) * 4;
    if (Error e = image.create_from_data(_width, _height, std::span<const uint8_t>(pixels, size)); e != Error::OK)
        return e;
    end_time = timestamp_ms / 1000.0;
    return Error::OK;
}

void VideoClip::rewind() {
    if (const ClipCodec* codec = clip_codec(); _decoder && codec) codec->reset(_decoder);
}

} // namespace eng
