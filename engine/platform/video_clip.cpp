#include "engine/platform/video_clip.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/platform/theora_codec.hpp"

namespace eng {

namespace {

// The demuxer is fed the file this much at a time, so it never holds a second copy of it.
constexpr size_t FEED_BYTES = 64 * 1024;
constexpr int THEORA_HEADERS = 3; // identification, comment, setup

// Theora's Y'CbCr is studio range with the Rec. 601 matrix; coefficients in 1/256.
constexpr int LUMA_SCALE = 298;
constexpr int CR_TO_R = 409;
constexpr int CB_TO_G = 100;
constexpr int CR_TO_G = 208;
constexpr int CB_TO_B = 516;

// The first packet of a Theora stream opens with these bytes; the page holds only that packet.
bool packet_is_theora_header(const ogg_page& page) {
    static constexpr unsigned char MAGIC[] = {0x80, 't', 'h', 'e', 'o', 'r', 'a'};
    return page.body_len >= long(sizeof(MAGIC)) && std::memcmp(page.body, MAGIC, sizeof(MAGIC)) == 0;
}

uint8_t clamp_channel(int v) { return uint8_t(std::clamp((v + 128) >> 8, 0, 255)); }

struct Row {
    const unsigned char* luma; // the frame's row, from its first column
    const unsigned char* cb;
    const unsigned char* cr;
    uint8_t* out; // the picture's row, RGBA
};

// `width` pixels of a row from column `x0` of the frame; each chroma sample covers 1 << X_SHIFT
// pixels across, so its terms are worked out once for them all.
template <int X_SHIFT>
void convert_row(const Row& row, int x0, int width) {
    uint8_t* out = row.out;
    int x = 0;
    while (x < width) {
        const int cx = (x0 + x) >> X_SHIFT;
        const int cb = int(row.cb[cx]) - 128, cr = int(row.cr[cx]) - 128;
        const int r = CR_TO_R * cr, g = -CB_TO_G * cb - CR_TO_G * cr, b = CB_TO_B * cb;
        // The sample's pixels that fall inside the picture.
        const int next = std::min(width, ((cx + 1) << X_SHIFT) - x0);
        for (; x < next; ++x, out += 4) {
            const int l = LUMA_SCALE * (int(row.luma[x0 + x]) - 16);
            out[0] = clamp_channel(l + r);
            out[1] = clamp_channel(l + g);
            out[2] = clamp_channel(l + b);
            out[3] = 255;
        }
    }
}

} // namespace

struct VideoClip::Stream {
    explicit Stream(const TheoraCodec& codec) : c(codec) {
        c.ogg_sync_init(&sync);
        c.th_info_init(&info);
        c.th_comment_init(&comment);
    }
    ~Stream() {
        if (decoder) c.th_decode_free(decoder);
        if (setup) c.th_setup_free(setup);
        if (has_video) c.ogg_stream_clear(&video);
        c.th_comment_clear(&comment);
        c.th_info_clear(&info);
        c.ogg_sync_clear(&sync);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // The next whole page of the file; false at its end. Bytes that are no page are passed over
    // (libogg resynchronises); a page lost that way shows as a hole in the video's packets.
    bool next_page(const std::vector<uint8_t>& bytes, ogg_page& page) {
        while (true) {
            const int r = c.ogg_sync_pageout(&sync, &page);
            if (r == 1) return true;
            if (r < 0) continue;
            if (fed >= bytes.size()) return false;
            const size_t n = std::min(FEED_BYTES, bytes.size() - fed);
            char* buffer = c.ogg_sync_buffer(&sync, long(n));
            if (!buffer) return false;
            std::memcpy(buffer, bytes.data() + fed, n);
            c.ogg_sync_wrote(&sync, long(n));
            fed += n;
        }
    }

    const TheoraCodec& c;
    ogg_sync_state sync{};
    ogg_stream_state video{};
    bool has_video = false;
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    size_t fed = 0; // bytes of the file handed to the demuxer
};

VideoClip::VideoClip() = default;
VideoClip::VideoClip(const TheoraCodec& codec) : _codec(&codec) {}
VideoClip::~VideoClip() { close(); }

void VideoClip::close() {
    _stream.reset();
    _bytes.clear();
    _width = _height = _frames = 0;
    _frame_time = 0;
    _pending = _hole = false;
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
    const TheoraCodec& codec = _codec ? *_codec : TheoraCodec::system();
    if (!codec.ok) {
        log_debug(cat("VideoClip: no video decoder on this machine (", TheoraCodec::THEORA_LIBRARY, ", ",
                      TheoraCodec::OGG_LIBRARY, ")"));
        return Error::ERR_UNAVAILABLE;
    }
    if (bytes.empty() || bytes.size() > MAX_FILE_BYTES) {
        log_debug(cat("VideoClip: refused a file of ", bytes.size(), " bytes"));
        return Error::ERR_INVALID_DATA;
    }
    _bytes = std::move(bytes);
    _stream = std::make_unique<Stream>(codec);
    if (Error e = _read_headers(); e != Error::OK) {
        close();
        return e;
    }
    _peek();
    return Error::OK;
}

Error VideoClip::_read_headers() {
    Stream& s = *_stream;
    const TheoraCodec& c = s.c;
    ogg_page page;
    ogg_packet packet;
    int headers = 0;
    // The first pages start the file's streams: the video is the one whose first packet is a
    // Theora header. The first page that starts nothing belongs to the headers that follow.
    while (true) {
        if (!s.next_page(_bytes, page)) {
            log_debug(s.has_video ? "VideoClip: the file ends in its headers" : "VideoClip: no Theora video in the file");
            return Error::ERR_FILE_CORRUPT;
        }
        if (!c.ogg_page_bos(&page)) break;
        if (s.has_video) continue;
        c.ogg_stream_init(&s.video, c.ogg_page_serialno(&page));
        s.has_video = true;
        if (c.ogg_stream_pagein(&s.video, &page) == 0 && c.ogg_stream_packetout(&s.video, &packet) == 1 &&
            c.th_decode_headerin(&s.info, &s.comment, &s.setup, &packet) > 0) {
            headers = 1;
            continue;
        }
        c.ogg_stream_clear(&s.video);
        s.has_video = false;
        if (packet_is_theora_header(page)) {
            log_debug("VideoClip: the video's first header is damaged");
            return Error::ERR_FILE_CORRUPT;
        }
    }
    if (!s.has_video) {
        log_debug("VideoClip: no Theora video in the file");
        return Error::ERR_FILE_CORRUPT;
    }
    // Sizes and rate straight from the identification header, before the decoder exists.
    const th_info& info = s.info;
    if (info.frame_width == 0 || info.frame_height == 0 || info.frame_width > uint32_t(MAX_SIDE) ||
        info.frame_height > uint32_t(MAX_SIDE) || info.pic_width == 0 || info.pic_height == 0 ||
        info.pic_x + info.pic_width > info.frame_width || info.pic_y + info.pic_height > info.frame_height) {
        log_debug(cat("VideoClip: refused a picture of ", info.pic_width, " x ", info.pic_height, " in a frame of ",
                      info.frame_width, " x ", info.frame_height));
        return Error::ERR_INVALID_DATA;
    }
    if (info.fps_numerator == 0 || info.fps_denominator == 0) {
        log_debug("VideoClip: the video has no frame rate");
        return Error::ERR_INVALID_DATA;
    }
    if (info.pixel_fmt != TH_PF_420 && info.pixel_fmt != TH_PF_422 && info.pixel_fmt != TH_PF_444) {
        log_debug(cat("VideoClip: unknown pixel format ", int(info.pixel_fmt)));
        return Error::ERR_INVALID_DATA;
    }
    // Pages of other streams are refused by their serial number.
    c.ogg_stream_pagein(&s.video, &page);
    while (headers < THEORA_HEADERS) {
        const int r = c.ogg_stream_packetout(&s.video, &packet);
        if (r < 0 || (r == 1 && c.th_decode_headerin(&s.info, &s.comment, &s.setup, &packet) <= 0)) {
            log_debug(cat("VideoClip: header ", headers + 1, " of the video is damaged"));
            return Error::ERR_FILE_CORRUPT;
        }
        if (r == 1) {
            ++headers;
            continue;
        }
        if (!s.next_page(_bytes, page)) {
            log_debug("VideoClip: the file ends in its headers");
            return Error::ERR_FILE_CORRUPT;
        }
        c.ogg_stream_pagein(&s.video, &page);
    }
    s.decoder = c.th_decode_alloc(&s.info, s.setup);
    c.th_setup_free(s.setup);
    s.setup = nullptr;
    if (!s.decoder) {
        log_debug("VideoClip: the decoder refused the video's headers");
        return Error::ERR_FILE_CORRUPT;
    }
    _width = int(info.pic_width);
    _height = int(info.pic_height);
    _frame_time = double(info.fps_denominator) / double(info.fps_numerator);
    return Error::OK;
}

bool VideoClip::_peek() {
    Stream& s = *_stream;
    ogg_packet packet;
    ogg_page page;
    while (true) {
        // A hole is reported once, peeking or not: remember it for decode_next.
        const int r = s.c.ogg_stream_packetpeek(&s.video, &packet);
        if (r < 0) _hole = true;
        if (r != 0) return _pending = true;
        if (!s.next_page(_bytes, page)) return _pending = false;
        s.c.ogg_stream_pagein(&s.video, &page);
    }
}

Error VideoClip::decode_next(Image& image, double& end_time) {
    if (!_stream) return Error::ERR_UNCONFIGURED;
    Stream& s = *_stream;
    const TheoraCodec& c = s.c;
    ogg_packet packet;
    th_ycbcr_buffer planes;
    // A zero-byte packet repeats the frame before (TH_DUPFRAME), still one frame of time.
    if (_hole) {
        log_debug(cat("VideoClip: data is missing before frame ", _frames + 1, "; the clip ends here"));
        close();
        return Error::ERR_FILE_CORRUPT;
    }
    if (!_pending || c.ogg_stream_packetout(&s.video, &packet) != 1 ||
        c.th_decode_packetin(s.decoder, &packet, nullptr) < 0 || c.th_decode_ycbcr_out(s.decoder, planes) != 0) {
        log_debug(cat("VideoClip: frame ", _frames + 1, " did not decode; the clip ends here"));
        close();
        return Error::ERR_FILE_CORRUPT;
    }
    // Chroma planes are halved across for 4:2:0 and 4:2:2, and down for 4:2:0.
    const int cy_shift = s.info.pixel_fmt == TH_PF_420 ? 1 : 0;
    const int x0 = int(s.info.pic_x), y0 = int(s.info.pic_y);
    _rgba.resize(size_t(_width) * size_t(_height) * 4);
    for (int y = 0; y < _height; ++y) {
        const ptrdiff_t cy = (y0 + y) >> cy_shift;
        const Row row{planes[0].data + ptrdiff_t(y0 + y) * planes[0].stride, planes[1].data + cy * planes[1].stride,
                      planes[2].data + cy * planes[2].stride, _rgba.data() + size_t(y) * size_t(_width) * 4};
        if (s.info.pixel_fmt == TH_PF_444) convert_row<0>(row, x0, _width);
        else convert_row<1>(row, x0, _width);
    }
    if (Error e = image.exchange_data(_width, _height, _rgba); e != Error::OK) return e;
    ++_frames;
    end_time = _frames * _frame_time;
    _peek();
    return Error::OK;
}

void VideoClip::rewind() {
    if (!_stream) return;
    std::vector<uint8_t> bytes = std::move(_bytes);
    open_from_buffer(std::move(bytes));
}

} // namespace eng
