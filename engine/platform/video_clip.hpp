#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/io/image.hpp"

namespace eng {

struct TheoraCodec;

// A silent clip read frame by frame: an Ogg file's Theora video (any other streams in it are
// passed over), demuxed by libogg and decoded by libtheoradec, which are opened the first time a
// clip is. Frames last what the stream's frame rate says; 4:2:0, 4:2:2 and 4:4:4 pictures all
// come out as upright RGBA of the picture's own size.
//
//     VideoClip clip;
//     if (clip.open("res://assets/videos/intro.ogv") != Error::OK) ... // logged, nothing to show
//     while (clip.has_more_frames()) clip.decode_next(image, end); // image holds the frame
class VideoClip {
public:
    // A hostile file must not ask for gigabytes per frame.
    static constexpr int MAX_SIDE = 4096;
    static constexpr size_t MAX_FILE_BYTES = size_t(256) << 20;

    // Decodes with the system's libraries.
    VideoClip();
    // Decodes with `codec`, which must outlive the clip (a codec whose libraries are missing
    // opens nothing).
    explicit VideoClip(const TheoraCodec& codec);
    ~VideoClip();
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    // Missing file: its read error; not a clip, or cut before its first frame: ERR_FILE_CORRUPT;
    // too large a picture or no frame rate: ERR_INVALID_DATA, decided on the stream's header
    // before anything is allocated for it; no decoder libraries on the machine: ERR_UNAVAILABLE.
    // Always logged.
    Error open(std::string_view path);
    Error open_from_buffer(std::vector<uint8_t> bytes);
    void close();
    bool is_open() const { return _stream != nullptr; }

    // The picture's size.
    int width() const { return _width; }
    int height() const { return _height; }
    // How long each frame shows (s), from the stream's frame rate.
    double frame_time() const { return _frame_time; }
    bool has_more_frames() const { return _stream && _pending; }
    // The next frame into `image`; `end_time` gets the clip time (s) at which it gives way to the
    // next. A frame that cannot be decoded, or a hole in the file, is ERR_FILE_CORRUPT and ends
    // the clip.
    Error decode_next(Image& image, double& end_time);
    // Back to the first frame.
    void rewind();

private:
    struct Stream;

    Error _read_headers();
    // Whether another frame's packet (or a hole, which decode_next reports) is waiting.
    bool _peek();

    const TheoraCodec* _codec = nullptr; // null: the system's, looked up when a clip opens
    std::vector<uint8_t> _bytes; // the whole file, handed to the demuxer as it asks
    std::unique_ptr<Stream> _stream;
    std::vector<uint8_t> _rgba; // the frame before last: its buffer takes the next one
    int _width = 0;
    int _height = 0;
    double _frame_time = 0;
    int _frames = 0;
    bool _pending = false;
    bool _hole = false; // the demuxer found data missing before the next packet
};

} // namespace eng
