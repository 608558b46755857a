/*
 * Writes each entry's local header and data straight to the output while building the matching
 * central directory record in a second buffer. That buffer is appended after the last entry,
 * followed by the end record that tells a reader where the directory starts. Fixed timestamps make
 * equal input give equal bytes.
 */
#include "tests/support/zip_writer.hpp"

#include <array>
#include <cassert>

namespace eng {
namespace {

// Each slot holds the remainder of one byte value after eight shifts, least significant bit first,
// so crc32() can take a whole byte per step.
std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

// Low half first, which makes it little-endian: 0x04034b50 comes out as 50 4b 03 04, "PK" and two
// more bytes.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void put_bytes(std::vector<uint8_t>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

constexpr uint32_t DOS_TIME = 0;                          // 00:00:00
// Years count from 1980, but month and day count from 1, so an all-zero date would name no real
// day.
constexpr uint32_t DOS_DATE = (0u << 9) | (1u << 5) | 1u; // 1980-01-01
constexpr uint32_t FLAG_UTF8_NAMES = 0x0800;
constexpr uint32_t VERSION_NEEDED = 10; // stored entries only

} // namespace

// The table is built on the first call and then reused. Empty input gives 0, as the two inversions
// cancel out.
uint32_t crc32(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = make_crc_table();
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

std::vector<uint8_t> make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    // A count of 0xffff in the end record is the zip64 marker, so 65534 entries is the limit.
    assert(entries.size() < 0xffff);
    std::vector<uint8_t> out;
    std::vector<uint8_t> central;
    for (const auto& [name, content] : entries) {
        const bool folder = !name.empty() && name.back() == '/';
        const std::string data = folder ? std::string() : content;
        const uint32_t crc = crc32(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        const uint32_t size = static_cast<uint32_t>(data.size());
        // Taken before the local header is written, since the directory must point at that header.
        // A first entry "a" holding "hi" takes 30 + 1 + 2 bytes, so the second starts at 33.
        const uint32_t offset = static_cast<uint32_t>(out.size());

        put32(out, 0x04034b50);
        put16(out, VERSION_NEEDED);
        put16(out, FLAG_UTF8_NAMES);
        put16(out, 0); // stored
        put16(out, DOS_TIME);
        put16(out, DOS_DATE);
        put32(out, crc);
        put32(out, size);
        put32(out, size);
        put16(out, static_cast<uint32_t>(name.size()));
        put16(out, 0); // no extra field
        put_bytes(out, name);
        put_bytes(out, data);

        put32(central, 0x02014b50);
        put16(central, (3u << 8) | 20u); // made on unix, zip version 2.0
        put16(central, VERSION_NEEDED);
        put16(central, FLAG_UTF8_NAMES);
        put16(central, 0);
        put16(central, DOS_TIME);
        put16(central, DOS_DATE);
        put32(central, crc);
        put32(central, size);
        put32(central, size);
        put16(central, static_cast<uint32_t>(name.size()));
        put16(central, 0); // extra
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        // The upper 16 bits carry the Unix file type and permissions; 0x10 is the DOS directory
        // flag.
        put32(central, folder ? (040755u << 16) | 0x10u : (0100644u << 16));
        put32(central, offset);
        put_bytes(central, name);
    }
    const uint32_t central_offset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054b50);
    put16(out, 0); // this disk
    put16(out, 0); // disk with the central directory
    put16(out, static_cast<uint32_t>(entries.size()));
    put16(out, static_cast<uint32_t>(entries.size()));
    put32(out, static_cast<uint32_t>(central.size()));
    put32(out, central_offset);
    put16(out, 0); // comment
    return out;
}

} // namespace eng
