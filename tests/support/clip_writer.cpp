/*
 * Encodes RGBA pictures into an Ogg Theora clip held in memory, and paints plain test pictures for
 * it. encode_clip checks its input, sets up the encoder, and writes the header pages before any
 * frame. Each picture then goes through Planes, which converts it to the padded YCbCr planes the
 * encoder reads, and the packets that come back are gathered into pages. An empty result is how
 * failure is reported.
 */
#include "tests/support/clip_writer.hpp"

#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>

namespace qv::test {

namespace {

constexpr int STREAM_SERIAL = 0x51760001;
constexpr int BEST_QUALITY = 63;
constexpr int KEYFRAME_SHIFT = 6; // a keyframe at least every 64 frames

// Rounds, then clamps, so a value slightly out of range sticks at 0 or 255 instead of wrapping
// round in the cast.
uint8_t to_byte(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// Studio-range Rec. 601, as Theora stores it.
struct YCbCr {
    double y, cb, cr;
};
// Reads three bytes and ignores alpha. White comes out as 235, 128, 128 and black as 16, 128, 128.
YCbCr to_ycbcr(const uint8_t* p) {
    const double r = p[0], g = p[1], b = p[2];
    return {16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255, 128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255,
            128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255};
}

// The three planes of one padded frame, the picture at (pic_x, pic_y), chroma averaged over the
// pixels each sample covers.
class Planes {
public:
    // Keeps a reference to the info, which must outlive this object. The shifts halve the chroma
    // size: both ways for 4:2:0, only the width for 4:2:2, neither for 4:4:4.
    explicit Planes(const th_info& info) : _info(info) {
        _cx = info.pixel_fmt == TH_PF_444 ? 0 : 1;
        _cy = info.pixel_fmt == TH_PF_420 ? 1 : 0;
        const int fw = int(info.frame_width), fh = int(info.frame_height);
        // Luma 16 with chroma 128 is black. fill() writes only where the picture lies, so the
        // padding keeps these values for every frame.
        _y.assign(size_t(fw) * size_t(fh), 16);
        _cb.assign(size_t(fw >> _cx) * size_t(fh >> _cy), 128);
        _cr = _cb;
    }
    // Expects picture width x height x 4 bytes, with no check here; encode_clip turns away other
    // sizes beforehand.
    void fill(const std::vector<uint8_t>& rgba) {
        const int fw = int(_info.frame_width), cw = fw >> _cx;
        const int w = int(_info.pic_width), h = int(_info.pic_height), x0 = int(_info.pic_x), y0 = int(_info.pic_y);
        std::vector<double> cb_sum(_cb.size(), 0), cr_sum(_cb.size(), 0), count(_cb.size(), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const YCbCr v = to_ycbcr(rgba.data() + (size_t(y) * size_t(w) + size_t(x)) * 4);
                _y[size_t(y0 + y) * size_t(fw) + size_t(x0 + x)] = to_byte(v.y);
                // The shift is applied to the position in the padded frame, not in the picture:
                // with the picture at x 6 and halved chroma, picture column 3 is frame column 9
                // and falls in sample 4.
                const size_t c = size_t((y0 + y) >> _cy) * size_t(cw) + size_t((x0 + x) >> _cx);
                cb_sum[c] += v.cb;
                cr_sum[c] += v.cr;
                count[c] += 1;
            }
        // A sample on the picture's edge is averaged over the picture's pixels alone, so the
        // padding doesn't tint it. One with no picture pixel at all keeps 128, which also avoids
        // dividing by zero.
        for (size_t c = 0; c < _cb.size(); ++c)
            if (count[c] > 0) {
                _cb[c] = to_byte(cb_sum[c] / count[c]);
                _cr[c] = to_byte(cr_sum[c] / count[c]);
            }
    }
    // Hands out pointers into this object's own vectors, so they hold only while it lives, and the
    // next fill() changes what they show. Rows are packed, the stride being the width.
    void buffer(th_ycbcr_buffer out) {
        const int fw = int(_info.frame_width), fh = int(_info.frame_height);
        out[0] = {fw, fh, fw, _y.data()};
        out[1] = {fw >> _cx, fh >> _cy, fw >> _cx, _cb.data()};
        out[2] = {fw >> _cx, fh >> _cy, fw >> _cx, _cr.data()};
    }

private:
    const th_info& _info;
    int _cx = 1, _cy = 1;
    std::vector<uint8_t> _y, _cb, _cr;
};

void append_page(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

th_pixel_fmt pixel_format(ClipChroma chroma) {
    switch (chroma) {
    case ClipChroma::C420: return TH_PF_420;
    case ClipChroma::C422: return TH_PF_422;
    case ClipChroma::C444: return TH_PF_444;
    }
    return TH_PF_420;
}

} // namespace

std::vector<uint8_t> encode_clip(int width, int height, const std::vector<ClipFrame>& frames, const ClipOptions& options) {
    std::vector<uint8_t> out;
    if (frames.empty() || width < 1 || height < 1) return out;
    for (const ClipFrame& f : frames)
        if (f.rgba.size() != size_t(width) * size_t(height) * 4 || f.periods < 1) return out;

    th_info info;
    th_info_init(&info);
    // Theora codes whole 16 x 16 blocks, so the frame is rounded up to a multiple of 16: a width
    // of 100 becomes 112, and 96 stays 96.
    info.frame_width = uint32_t((width + 15) & ~15);
    info.frame_height = uint32_t((height + 15) & ~15);
    info.pic_width = uint32_t(width);
    info.pic_height = uint32_t(height);
    // Centred, on even lines, so the picture is not where the frame starts.
    info.pic_x = ((info.frame_width - info.pic_width) / 2) & ~1u;
    // A height of 98 sits in a frame of 112 with a margin of 7, which the mask lowers to 6.
    info.pic_y = ((info.frame_height - info.pic_height) / 2) & ~1u;
    info.fps_numerator = uint32_t(options.fps_numerator);
    info.fps_denominator = uint32_t(options.fps_denominator);
    info.aspect_numerator = info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = pixel_format(options.chroma);
    info.target_bitrate = 0;
    info.quality = BEST_QUALITY;
    info.keyframe_granule_shift = KEYFRAME_SHIFT;
    // Null when the encoder refuses the settings. Only the info has been set up by then, so it
    // alone is cleared.
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (!encoder) {
        th_info_clear(&info);
        return out;
    }
    ogg_stream_state stream;
    ogg_stream_init(&stream, STREAM_SERIAL);
    ogg_packet packet;
    ogg_page page;
    th_comment comment;
    th_comment_init(&comment);
    // The first header alone on the first page, the other two after it, and the frames from a
    // fresh page on.
    bool ok = true;
    // Each call yields one header packet until none is left. This has to be finished before the
    // first picture is handed to the encoder.
    for (bool first = true; th_encode_flushheader(encoder, &comment, &packet) > 0; first = false) {
        ogg_stream_packetin(&stream, &packet);
        if (first)
            while (ogg_stream_flush(&stream, &page)) append_page(out, page);
    }
    while (ogg_stream_flush(&stream, &page)) append_page(out, page);

    Planes planes(info);
    th_ycbcr_buffer buffer;
    for (size_t i = 0; ok && i < frames.size(); ++i) {
        const ClipFrame& f = frames[i];
        // A picture shown for 3 periods is sent once with 2 repeats. The count is set ahead of the
        // picture it applies to.
        int repeats = f.periods - 1;
        if (repeats > 0 && th_encode_ctl(encoder, TH_ENCCTL_SET_DUP_COUNT, &repeats, sizeof(repeats)) != 0) {
            ok = false;
            break;
        }
        planes.fill(f.rgba);
        planes.buffer(buffer);
        if (th_encode_ycbcr_in(encoder, buffer) != 0) {
            ok = false;
            break;
        }
        const int last = i + 1 == frames.size() ? 1 : 0;
        // The first packet out is the picture itself and the later ones are its repeats, so `own`
        // limits the spoiling to the picture. spoil_frame therefore counts entries of `frames`,
        // not periods.
        for (bool own = true; th_encode_packetout(encoder, last, &packet) > 0; own = false) {
            std::vector<unsigned char> spoilt;
            if (own && int(i) == options.spoil_frame && packet.bytes > 0) {
                // A set first bit marks a header: no decoder takes it for a frame.
                spoilt.assign(packet.packet, packet.packet + packet.bytes);
                // The change is made in a copy, leaving the encoder's memory alone. The copy is
                // declared outside the branch because it must last until ogg_stream_packetin has
                // taken the bytes.
                spoilt[0] |= 0x80;
                packet.packet = spoilt.data();
            }
            ogg_stream_packetin(&stream, &packet);
        }
        // A page a frame, so a file cut short loses whole frames from its end.
        while (ogg_stream_flush(&stream, &page)) append_page(out, page);
    }

    // Both failure breaks in the frame loop arrive here too, so everything is released on either
    // path, and the pages gathered so far are dropped rather than returned as a partial clip.
    th_comment_clear(&comment);
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    th_info_clear(&info);
    if (!ok) out.clear();
    return out;
}

ClipFrame solid_frame(int width, int height, uint32_t rgba, int bar_x) {
    ClipFrame f;
    f.rgba.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red is the top byte and alpha the lowest, so 0xff0000ff is opaque red. A bar_x
            // outside the picture, such as -1, matches no column and leaves the frame plain.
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
