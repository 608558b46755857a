/*
 * Builds small sound files byte by byte in memory and puts bytes or text on disk. The put_ helpers
 * append to the end of a growing vector, so the order of the calls is the layout of the file.
 * make_wav writes a header and then computed samples, while make_ogg hands packet bodies to
 * put_page, which wraps each one in a page of its own.
 */
#include "tests/support/audio_files.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace eng {

namespace {

// Low byte first whatever the host's byte order: 0x1234 appends 0x34, then 0x12.
void put_u16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put_u32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put_u64(std::vector<uint8_t>& b, uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// The length is passed in, so the string's closing zero never reaches the file.
void put_tag(std::vector<uint8_t>& b, const char* tag, size_t n) {
    for (size_t i = 0; i < n; ++i) b.push_back(uint8_t(tag[i]));
}

void put_page(std::vector<uint8_t>& out, uint64_t granule, uint32_t seq, const std::vector<uint8_t>& body) {
    put_tag(out, "OggS", 4);
    out.push_back(0);                          // version
    out.push_back(seq == 0 ? 2 : 0);           // first page of the stream
    put_u64(out, granule);
    put_u32(out, 0x51564f47);                  // serial
    put_u32(out, seq);
    put_u32(out, 0);                           // checksum, not read
    // The table of segment lengths ends with a value below 255, which closes the packet: 300 bytes
    // give 255 and 45, and exactly 255 bytes give 255 and 0. The count has to fit one byte, so a
    // body must stay under 65025 bytes.
    size_t segments = body.size() / 255 + 1;
    out.push_back(uint8_t(segments));
    for (size_t i = 0; i + 1 < segments; ++i) out.push_back(255);
    out.push_back(uint8_t(body.size() % 255));
    out.insert(out.end(), body.begin(), body.end());
}

} // namespace

std::vector<uint8_t> make_wav(double seconds, int rate, int channels) {
    uint32_t frames = uint32_t(std::llround(seconds * rate));
    uint32_t data = frames * uint32_t(channels) * 2;
    std::vector<uint8_t> b;
    put_tag(b, "RIFF", 4);
    // The size of what follows this field: 4 for the WAVE tag, 24 for the fmt chunk, 8 for the
    // data chunk's own header, then the samples.
    put_u32(b, 36 + data);
    put_tag(b, "WAVE", 4);
    put_tag(b, "fmt ", 4);
    put_u32(b, 16);
    put_u16(b, 1); // PCM
    put_u16(b, uint16_t(channels));
    put_u32(b, uint32_t(rate));
    put_u32(b, uint32_t(rate * channels * 2));
    put_u16(b, uint16_t(channels * 2));
    put_u16(b, 16);
    put_tag(b, "data", 4);
    put_u32(b, data);
    for (uint32_t f = 0; f < frames; ++f) {
        // One sample per frame, repeated for every channel, peaking at 1000 of the 32767 a 16-bit
        // sample can hold.
        int16_t s = int16_t(1000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * f / rate));
        for (int c = 0; c < channels; ++c) put_u16(b, uint16_t(s));
    }
    return b;
}

std::vector<uint8_t> make_ogg(const std::string& codec, uint32_t rate, uint64_t end_granule, int data_pages,
                              uint16_t pre_skip) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> id;
    if (codec == "opus") {
        put_tag(id, "OpusHead", 8);
        id.push_back(1); // version
        id.push_back(2); // channels
        put_u16(id, pre_skip);
        put_u32(id, rate);
        put_u16(id, 0);
        id.push_back(0);
    } else {
        id.push_back(1);
        put_tag(id, "vorbis", 6);
        put_u32(id, 0); // version
        id.push_back(2);
        put_u32(id, rate);
        put_u32(id, 0);
        put_u32(id, 128000);
        put_u32(id, 0);
        id.push_back(0xb8);
        id.push_back(1);
    }
    put_page(out, 0, 0, id);
    std::vector<uint8_t> body(300, 0x55);
    // Multiplying before dividing lands the last page exactly on end_granule: 48000 over three
    // pages gives 16000, 32000, 48000.
    for (int p = 1; p <= data_pages; ++p) put_page(out, end_granule * uint64_t(p) / uint64_t(data_pages), uint32_t(p), body);
    return out;
}

void write_bytes(const std::string& os_path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(os_path).parent_path());
    std::ofstream out(os_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void write_text(const std::string& os_path, const std::string& text) {
    write_bytes(os_path, std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace eng
