#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/io/image.hpp"

struct WebPAnimDecoder;

namespace eng {

// A silent clip read frame by frame: an animated WebP file (a still one is a clip of one frame),
// decoded by libwebp's demuxer, which every machine with SDL_image's development files has. The
// library is opened the first time a clip is, so a start does not load it.
//
//     VideoClip clip;
//     if (clip.open("res://assets/videos/intro.webp") != Error::OK) ... // logged, nothing to show
//     while (clip.has_more_frames()) clip.decode_next(image); // image holds the frame, upright RGBA
class VideoClip {
public:
    // A hostile file must not ask for gigabytes per frame.
    static constexpr int MAX_SIDE = 4096;
    static constexpr size_t MAX_FILE_BYTES = size_t(256) << 20;

    VideoClip() = default;
    ~VideoClip();
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    // Missing file: its read error; not a clip, or too large a picture: ERR_FILE_CORRUPT or
    // ERR_INVALID_DATA; no decoder library on the machine: ERR_UNAVAILABLE. Always logged.
    Error open(std::string_view path);
    Error open_from_buffer(std::vector<uint8_t> bytes);
    void close();
    bool is_open() const { return _decoder != nullptr; }

    int width() const { return _width; }
    int height() const { return _height; }
    int frame_count() const { return _frames; }
    bool has_more_frames() const;
    // The next frame into `image`; `end_time` gets the clip time (s) at which it gives way to the
    // next. A frame that cannot be decoded is ERR_FILE_CORRUPT and ends the clip.
    Error decode_next(Image& image, double& end_time);
    // Back to the first frame.
    void rewind();

private:
    std::vector<uint8_t> _bytes; // the decoder reads them for as long as it lives
    WebPAnimDecoder* _decoder = nullptr;
    int _width = 0;
    int _height = 0;
    int _frames = 0;
};

} // namespace eng
