/*
 * Turns a sound file path into a stream resource and works out the sound's length from the file's
 * own headers, without decoding audio. Setting a path only validates it and notes whether the file
 * exists; get_length() reads the bytes at the first request, picks the WAV or Ogg reader by the
 * leading tag and caches the result. A bad path or missing file marks the stream as missing, and
 * when no length can be read the one declared through set_length() is used.
 */
#include "engine/audio/audio_stream.hpp"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/path.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"

namespace eng {

ENG_REGISTER_CLASS(AudioStream);

namespace {

constexpr const char* SOUND_EXTENSIONS[] = {"wav", "ogg"};

// Leaves the Error untouched and reads no samples: a missing file is recorded in the stream, not
// reported as a failed load.
Ref<Resource> load_sound_file(const std::string& path, Error&) {
    Ref<AudioStream> s = Ref<AudioStream>::make();
    s->set_stream_path(path);
    return s;
}

// Missing sound files are normal while the sounds are being made, so they get a silent stream.
const bool g_sound_formats = [] {
    for (const char* ext : SOUND_EXTENSIONS) ResourceLoader::add_format_loader(ext, load_sound_file, true);
    return true;
}();

// Little-endian, with no bounds check: the caller must know that four bytes exist from `at`. The
// bytes 44 AC 00 00 read as 44100.
uint32_t read_u32(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t read_u16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint64_t read_u64(std::span<const uint8_t> b, size_t at) {
    return uint64_t(read_u32(b, at)) | uint64_t(read_u32(b, at + 4)) << 32;
}
bool tag_at(std::span<const uint8_t> b, size_t at, const char* tag, size_t n) {
    return at + n <= b.size() && std::memcmp(b.data() + at, tag, n) == 0;
}

// Walks the RIFF chunks until both the format and the data are found, then divides data bytes by
// bytes per second: 352800 / 176400 is 2 s. -1 means the length cannot be told.
double wav_length(std::span<const uint8_t> b) {
    if (!tag_at(b, 0, "RIFF", 4) || !tag_at(b, 8, "WAVE", 4)) return -1;
    uint32_t rate = 0, byte_rate = 0, block_align = 0;
    bool have_fmt = false;
    uint64_t data_size = 0;
    bool have_data = false;
    uint64_t at = 12;
    while (at + 8 <= b.size()) {
        uint64_t size = read_u32(b, size_t(at + 4));
        uint64_t body = at + 8;
        uint64_t available = b.size() - body;
        if (tag_at(b, size_t(at), "fmt ", 4)) {
            if (size < 16 || available < 16) return -1;
            rate = read_u32(b, size_t(body + 4));
            byte_rate = read_u32(b, size_t(body + 8));
            block_align = read_u16(b, size_t(body + 12));
            have_fmt = true;
        } else if (tag_at(b, size_t(at), "data", 4)) {
            // Writers that stream leave the size open (0 or all ones): the rest of the file is data.
            data_size = (size == 0 || size > available) ? available : size;
            have_data = true;
        }
        if (have_fmt && have_data) break;
        // Chunks are padded to an even length, so a body of 5 bytes takes 6. A size past the end
        // of the file just stops the loop.
        at = body + size + (size & 1);
    }
    if (!have_fmt || !have_data) return -1;
    // Rebuilt from the frame size when the header gives 0: 4 bytes * 44100 = 176400.
    if (byte_rate == 0) byte_rate = block_align * rate;
    if (byte_rate == 0) return -1;
    return double(data_size) / double(byte_rate);
}

double ogg_length(std::span<const uint8_t> b) {
    // Walk the pages of the first logical stream; its last complete page carries the end position.
    size_t at = 0;
    uint32_t serial = 0;
    double rate = 0;
    uint64_t pre_skip = 0;
    uint64_t end_granule = 0;
    bool have_end = false;
    bool first = true;
    while (at + 27 <= b.size() && tag_at(b, at, "OggS", 4)) {
        if (b[at + 4] != 0) break; // unknown page version
        size_t segments = b[at + 26];
        // The header ends with one length byte per segment, and the body is their sum: lengths
        // 255, 255 and 10 make a 30-byte header and a 520-byte body.
        size_t header = 27 + segments;
        if (at + header > b.size()) break;
        size_t body_size = 0;
        for (size_t i = 0; i < segments; ++i) body_size += b[at + 27 + i];
        if (at + header + body_size > b.size()) break; // truncated page: keep what came before
        uint64_t granule = read_u64(b, at + 6);
        uint32_t page_serial = read_u32(b, at + 14);
        size_t body = at + header;
        if (first) {
            serial = page_serial;
            if (body_size >= 16 && tag_at(b, body, "\x01vorbis", 7)) {
                rate = read_u32(b, body + 12);
            } else if (body_size >= 16 && tag_at(b, body, "OpusHead", 8)) {
                rate = 48000; // Opus positions count at 48 kHz whatever the input rate was
                pre_skip = read_u16(b, body + 10);
            } else {
                return -1;
            }
            first = false;
        } else if (page_serial == serial && granule != ~uint64_t(0)) {
            // Pages of other streams are skipped, and a position of all ones means no packet ends
            // on that page.
            end_granule = granule;
            have_end = true;
        }
        at += header + body_size;
    }
    if (!have_end || rate <= 0) return -1;
    if (end_granule < pre_skip) return 0;
    // For Opus, an end of 96312 with a pre-skip of 312 gives 96000 / 48000 = 2 s.
    return double(end_granule - pre_skip) / rate;
}

} // namespace

double audio_file_length(std::span<const uint8_t> bytes) {
    if (tag_at(bytes, 0, "RIFF", 4)) return wav_length(bytes);
    if (tag_at(bytes, 0, "OggS", 4)) return ogg_length(bytes);
    return -1;
}

void AudioStream::bind_members(ClassBinder<AudioStream>& b) {
    b.property("path", &AudioStream::get_stream_path, &AudioStream::set_stream_path);
    b.property("loop", &AudioStream::has_loop, &AudioStream::set_loop);
    b.property("length", &AudioStream::get_length, &AudioStream::set_length);
    b.method("get_length", &AudioStream::get_length);
    b.method("is_missing", &AudioStream::is_missing);
}

void AudioStream::set_stream_path(const std::string& path) {
    // The cached length belonged to the old path, so the next get_length() must read again. The
    // declared length stays.
    _length_read = false;
    _file_length = -1;
    std::string norm;
    if (!validate_resource_path(path, norm)) {
        _stream_path = path;
        _missing = true;
        log_debug(cat("AudioStream: refused sound path \"", path, "\"; it plays as silence"));
        return;
    }
    _stream_path = norm;
    _missing = !ResourceFS::exists(norm) || ResourceFS::is_dir(norm);
    if (_missing) log_debug(cat("AudioStream: no sound file at ", norm, "; it plays as silence"));
}

double AudioStream::get_length() const {
    if (!_length_read) {
        // Set before the read, so a failed attempt is not repeated until a path is set again.
        _length_read = true;
        std::vector<uint8_t> bytes;
        if (!_missing && ResourceFS::read_bytes(_stream_path, bytes) == Error::OK) {
            _file_length = audio_file_length(bytes);
            if (_file_length < 0) log_debug(cat("AudioStream: cannot read the length of ", _stream_path));
        }
    }
    // A length read from the file wins; the declared one serves missing or unreadable sounds.
    return _file_length >= 0 ? _file_length : _declared_length;
}

void AudioStream::set_length(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        log_error(cat("AudioStream ", _stream_path, ": length must be 0 or more, got ", seconds));
        return;
    }
    _declared_length = seconds;
}

Ref<AudioStream> AudioStream::load_or_silent(std::string_view path) {
    Ref<Resource> res;
    std::string why;
    if (ResourceLoader::load(path, res, true, &why) == Error::OK) {
        if (Ref<AudioStream> s = res.cast<AudioStream>()) return s;
        why = cat(res->get_class_name(), " is not a sound");
    }
    log_debug(cat("AudioStream: \"", path, "\": ", why, "; it plays as silence"));
    Ref<AudioStream> silent = Ref<AudioStream>::make();
    std::string norm;
    silent->_stream_path = validate_resource_path(path, norm) ? norm : std::string(path);
    // Marked missing by hand, so get_length() does not open a file even if one exists at the path.
    silent->_missing = true;
    return silent;
}

} // namespace eng
