#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/value.hpp"

namespace eng {

// Our binary encoding of plain values, used for saves and the achievements file. Files written
// by a released build must stay readable by every later one, so the layout below is frozen for
// version 1; any change to it means a new version number and a decoder that still reads 1.
//
// Everything is little-endian whatever the machine.
//
// Header (20 bytes):
//   offset  0  4 bytes  magic "QVB1"
//   offset  4  u16      format version, 1
//   offset  6  u16      flags, 0 (a set flag means a feature this build does not know)
//   offset  8  u64      payload length in bytes; the file is exactly header + payload
//   offset 16  u32      CRC-32 of the payload (IEEE 802.3 / zlib: reflected 0xEDB88320,
//                       initial and final xor 0xFFFFFFFF; "123456789" gives 0xCBF43926)
// Payload: exactly one value, each starting with a one-byte tag:
//   0x00 nil
//   0x01 false
//   0x02 true
//   0x03 int         i64
//   0x04 real        f64 (IEEE-754 bits as stored, so -0.0 and NaN payloads survive)
//   0x05 text        u32 byte length, then that many bytes of valid UTF-8
//   0x06 Vector2     f64 x, f64 y
//   0x07 Rect2       f64 position.x, position.y, size.x, size.y
//   0x08 Color       f64 r, g, b, a
//   0x09 Array       u32 count, then count values
//   0x0A Dictionary  u32 count, then count pairs of key and value, in insertion order; keys are
//                    int or text only and never repeat
// Each value has exactly one encoding, so encoding what was decoded gives the same bytes back.
//
// Objects (a save must never bring one to life) and node paths are not plain values and are
// refused. Limits guard the decoder against hostile files and the encoder against values it
// could not read back: the encoder always checks against the default limits.
struct BinaryLimits {
    size_t max_depth = 128;         // containers inside containers; a 128-deep nest still reads
    size_t max_bytes = 64u << 20;   // payload size
    size_t max_elements = 1u << 20; // values in the whole tree, dictionary keys included
};

inline constexpr uint16_t BINARY_VALUE_VERSION = 1;
inline constexpr size_t BINARY_VALUE_HEADER_SIZE = 20;

// ERR_INVALID_DATA for objects, node paths, text that is not UTF-8 and values past the limits
// (a container that holds itself shows up as too deep); ERR_INVALID_PARAMETER for a dictionary
// key that is neither int nor text. `out` is left untouched on error.
Error encode_value(const Value& v, std::vector<uint8_t>& out);

// Keys laid over one dictionary while a value is encoded, as if Dictionary::set had been called
// with each first: a key the dictionary holds keeps its place and takes the new value, a new key
// goes after the others in the order given. A save writes the live record this way, with its
// play time and name changed, instead of copying the whole record first. `under` is matched by
// identity wherever it appears in the value (the same dictionary, not an equal one).
struct DictionaryOverlay {
    const Dictionary* under = nullptr;
    std::span<const Dictionary::Entry> keys;
};
// As above with `overlay` laid over its dictionary, which gives the bytes the changed copy
// would. ERR_INVALID_PARAMETER too for a key the overlay names twice.
Error encode_value(const Value& v, std::vector<uint8_t>& out, const DictionaryOverlay& overlay);
// Empty on error (the reason is logged).
std::vector<uint8_t> encode_value(const Value& v);

// ERR_FILE_UNRECOGNIZED for a foreign file (wrong magic), a newer version or unknown flags;
// ERR_FILE_CORRUPT for a bad length, checksum or structure, and for trailing bytes after the
// value; ERR_INVALID_DATA for a file past `limits`. `out` is left untouched on error.
Error decode_value(std::span<const uint8_t> data, Value& out, const BinaryLimits& limits = {});

// The payload checksum, exposed for tools and tests.
uint32_t crc32(std::span<const uint8_t> data);

} // namespace eng
