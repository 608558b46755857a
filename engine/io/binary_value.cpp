/*
 * Stores a Value tree as a header followed by a tagged, little-endian payload, and reads it back.
 * Encoding leaves room for the header, writes the payload depth first, then fills in the length
 * and checksum, which are known only at the end. Decoding checks the header, length and checksum
 * before it walks the payload, and bounds-checks each read. Both walks count values and nesting
 * against BinaryLimits, and both hand over their result only on success, so a failed call leaves
 * the caller's output as it was.
 */
#include "engine/io/binary_value.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/log.hpp"

namespace eng {

namespace {

// The first four bytes of the header. decode_value compares them before anything else to tell a
// foreign file from a damaged one.
constexpr uint8_t MAGIC[4] = {'Q', 'V', 'B', '1'};

// One tag byte precedes each value and decides how many bytes follow. Nil and the two booleans are
// complete with the tag alone. The numbers are part of the stored format, so changing one makes
// existing data unreadable or read as another type.
enum Tag : uint8_t {
    TAG_NIL = 0x00,
    TAG_FALSE = 0x01,
    TAG_TRUE = 0x02,
    TAG_INT = 0x03,
    TAG_REAL = 0x04,
    TAG_TEXT = 0x05,
    TAG_VECTOR2 = 0x06,
    TAG_RECT2 = 0x07,
    TAG_COLOR = 0x08,
    TAG_ARRAY = 0x09,
    TAG_DICTIONARY = 0x0A,
};

// Smallest encoded dictionary entry: an empty text key (tag + length) and a nil value. Lets a
// declared count be checked against the bytes left before anything is allocated.
constexpr size_t MIN_ENTRY_BYTES = 1 + 4 + 1;

// Where the encoder's buffer starts (bytes); it doubles from there.
constexpr size_t MIN_ENCODE_BUFFER = 4096;

// Eight tables let the checksum take eight bytes a step ("slicing by 8"); a byte at a time it
// was most of the time spent saving.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
// t[0][b] is the checksum step for one byte, worked out bit by bit: for b = 128, seven shifts
// leave 1 and the eighth gives 0xEDB88320. Each further table takes the previous table's entry
// through one more zero byte, so t[k] gives the effect of a byte that has k more bytes behind it.
constexpr CrcTables make_crc_tables() {
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (size_t k = 1; k < 8; ++k)
        for (size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}
constexpr CrcTables CRC_TABLES = make_crc_tables();

// Overlong forms, surrogates and code points past U+10FFFF are refused, so what we accept is
// what every other UTF-8 reader accepts too.
bool is_valid_utf8(const uint8_t* s, size_t n) {
    size_t i = 0;
    while (i < n) {
        uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // C0 and C1 are left out because they could only start an overlong two-byte form. That is
        // why the length check further down needs no case for len == 2.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Tested before the continuation bytes are read, so a sequence cut off by the end of the
        // text is refused instead of read past.
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            uint8_t cc = s[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // E0 80 80 decodes to 0, which is below 0x800 and so overlong; F4 90 80 80 decodes to
        // 0x110000, just past the last code point. The lead byte alone cannot rule these out.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += len;
    }
    return true;
}

// The put functions overwrite bytes that must already exist; they neither grow the vector nor
// check `at`. Shifting instead of copying memory gives the same little-endian bytes on every host.
void put_u16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void put_u32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

void put_u64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

uint16_t get_u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Reads four bytes without a bounds check, so callers make sure of them first. Each byte is
// widened before its shift; as a plain int, a top byte of 0x80 or more would be shifted into the
// sign bit.
uint32_t get_u32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint64_t get_u64(const uint8_t* p) { return uint64_t(get_u32(p)) | (uint64_t(get_u32(p + 4)) << 32); }

// Good for one value tree: the element count is not reset between calls. It keeps references to
// the buffer and the limits, so both must outlive it, and lay_over has to run before value if an
// overlay is to take effect.
class Encoder {
public:
    // Writes after what `buf` already holds (the header's room).
    Encoder(std::vector<uint8_t>& buf, const BinaryLimits& limits) : _buf(buf), _len(buf.size()), _limits(limits) {}

    // Where each overlay key lands: the slot it replaces in the dictionary, or none for a key
    // that goes at the end.
    Error lay_over(const DictionaryOverlay& overlay) {
        if (!overlay.under) return Error::OK;
        // Two overlay entries with the same new key would both be appended, and the decoder
        // refuses a dictionary with a repeated key. The overlay is therefore turned down before
        // anything is written.
        for (size_t i = 0; i < overlay.keys.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (overlay.keys[i].first.strict_equal(overlay.keys[j].first))
                    return fail(Error::ERR_INVALID_PARAMETER, "an overlay names a key twice");
        _overlay = &overlay;
        _slots.clear();
        _added = 0;
        // The slots are addresses of values inside `overlay.under`, so that dictionary must not
        // change between this call and the end of the encoding. A null slot marks a key to append.
        for (const Dictionary::Entry& e : overlay.keys) {
            _slots.push_back(overlay.under->find(e.first));
            if (!_slots.back()) ++_added;
        }
        return Error::OK;
    }

    Error value(const Value& v, size_t depth) {
        // Dictionary keys count as values too: {"a": 1} uses three elements, one each for the
        // dictionary, the key and the item. The decoder counts the same way.
        if (++_elements > _limits.max_elements) return fail(Error::ERR_INVALID_DATA, "too many values");
        switch (v.type()) {
        case ValueType::NIL: tag(TAG_NIL); return Error::OK;
        case ValueType::BOOL: tag(v.to_bool() ? TAG_TRUE : TAG_FALSE); return Error::OK;
        case ValueType::INT:
            tag(TAG_INT);
            u64(uint64_t(v.to_int()));
            return Error::OK;
        case ValueType::REAL:
            tag(TAG_REAL);
            real(v.to_real());
            return Error::OK;
        case ValueType::STRING: return text(*v.as_string());
        case ValueType::VECTOR2: {
            Vector2 p = v.to_vector2();
            tag(TAG_VECTOR2);
            real(p.x);
            real(p.y);
            return Error::OK;
        }
        case ValueType::RECT2: {
            Rect2 r = v.to_rect2();
            tag(TAG_RECT2);
            real(r.position.x);
            real(r.position.y);
            real(r.size.x);
            real(r.size.y);
            return Error::OK;
        }
        case ValueType::COLOR: {
            Color c = v.to_color();
            tag(TAG_COLOR);
            real(c.r);
            real(c.g);
            real(c.b);
            real(c.a);
            return Error::OK;
        }
        case ValueType::ARRAY: {
            const Array& a = *v.as_array();
            // Depth and count are checked before the tag is written and before any item is
            // visited, which is also what stops the recursion when an array contains itself.
            if (Error e = open_container(depth, a.size()); e != Error::OK) return e;
            tag(TAG_ARRAY);
            u32(uint32_t(a.size()));
            for (const Value& item : a)
                if (Error e = value(item, depth + 1); e != Error::OK) return e;
            return Error::OK;
        }
        case ValueType::DICTIONARY: {
            const Dictionary& d = *v.as_dictionary();
            const bool over = _overlay && d.same_as(*_overlay->under);
            // The count precedes the entries, so the appended keys have to be included now. With
            // three stored entries and an overlay of one existing and one new key, _added is 1 and
            // the count is 4.
            const size_t count = d.size() + (over ? _added : 0);
            if (Error e = open_container(depth, count); e != Error::OK) return e;
            tag(TAG_DICTIONARY);
            u32(uint32_t(count));
            for (const auto& [key, item] : d) {
                // A replaced item is found by the address of its slot and written at the key's old
                // position, so laying a value over the dictionary changes neither the entry order
                // nor the dictionary itself.
                const Value* shown = &item;
                if (over)
                    for (size_t i = 0; i < _slots.size(); ++i)
                        if (_slots[i] == &item) shown = &_overlay->keys[i].second;
                if (Error e = entry(key, *shown, depth); e != Error::OK) return e;
            }
            // Keys without a slot follow in overlay order. Exactly _added entries are written
            // here, which keeps the count above true.
            if (over)
                for (size_t i = 0; i < _slots.size(); ++i)
                    if (!_slots[i])
                        if (Error e = entry(_overlay->keys[i].first, _overlay->keys[i].second, depth); e != Error::OK)
                            return e;
            return Error::OK;
        }
        case ValueType::NODE_PATH: return fail(Error::ERR_INVALID_DATA, "node paths are not stored");
        // Nothing the game saves is placed in 3D.
        case ValueType::VECTOR3: return fail(Error::ERR_INVALID_DATA, "3D vectors are not stored");
        case ValueType::OBJECT: return fail(Error::ERR_INVALID_DATA, "objects are not stored");
        }
        // Reached only when the type matches none of the cases above.
        return fail(Error::ERR_BUG, "unknown value type");
    }

    // _len began at the size of the header room, so this is right only for a buffer that held
    // exactly BINARY_VALUE_HEADER_SIZE bytes at construction.
    size_t payload_size() const { return _len - BINARY_VALUE_HEADER_SIZE; }
    // Cuts the buffer to what was written.
    void finish() { _buf.resize(_len); }

private:
    // Accepts the same two key types as Decoder::dictionary. The type is checked before the key is
    // written, so the error names the key and not something nested inside it.
    Error entry(const Value& key, const Value& item, size_t depth) {
        if (key.type() != ValueType::INT && key.type() != ValueType::STRING) {
            return fail(Error::ERR_INVALID_PARAMETER,
                        cat("dictionary key of type ", value_type_name(key.type()), " (int or text only)"));
        }
        if (Error e = value(key, depth + 1); e != Error::OK) return e;
        return value(item, depth + 1);
    }

    // The root is at depth 0, so max_depth is the number of containers that may be nested. With a
    // limit of 2, [[1]] passes, while [[[]]] fails at its innermost array, even though that one is
    // empty. Plain values are not held to this limit.
    Error open_container(size_t depth, size_t count) {
        if (depth >= _limits.max_depth) return fail(Error::ERR_INVALID_DATA, "nested too deep (or holds itself)");
        if (count > UINT32_MAX || count > _limits.max_elements)
            return fail(Error::ERR_INVALID_DATA, "container too large");
        return Error::OK;
    }

    Error text(const std::string& s) {
        // The length is stored in 32 bits, so max_bytes has to stay within that range for the cast
        // below to keep it whole.
        if (s.size() > _limits.max_bytes) return fail(Error::ERR_INVALID_DATA, "text too long");
        if (!is_valid_utf8(reinterpret_cast<const uint8_t*>(s.data()), s.size()))
            return fail(Error::ERR_INVALID_DATA, "text is not UTF-8");
        tag(TAG_TEXT);
        u32(uint32_t(s.size()));
        std::memcpy(room(s.size()), s.data(), s.size());
        return Error::OK;
    }

    // Room for `n` more bytes. The buffer runs ahead of what is written and doubles when it
    // fills, so a value costs a compare, not a vector insert.
    uint8_t* room(size_t n) {
        // _len never exceeds the buffer size, so the subtraction cannot wrap. With 4000 bytes
        // written in a 4096-byte buffer, a text of 10000 does not fit in the doubled 8192, so the
        // buffer grows to 14000. The resize may move the buffer, so a pointer returned here is
        // good only until the next call.
        if (_buf.size() - _len < n) _buf.resize(std::max(_buf.size() * 2, std::max(_len + n, MIN_ENCODE_BUFFER)));
        uint8_t* p = _buf.data() + _len;
        _len += n;
        return p;
    }
    void tag(uint8_t t) { *room(1) = t; }
    void u32(uint32_t v) {
        uint8_t* p = room(4);
        for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
    }
    void u64(uint64_t v) {
        uint8_t* p = room(8);
        for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
    }
    // Stores the bit pattern, so negative zero, infinities and every fraction come back exactly as
    // they were.
    void real(double d) { u64(std::bit_cast<uint64_t>(d)); }

    Error fail(Error e, std::string_view why) {
        log_debug(cat("encode_value: ", why));
        return e;
    }

    std::vector<uint8_t>& _buf;
    size_t _len; // bytes written; the buffer may be longer
    const BinaryLimits& _limits;
    size_t _elements = 0;
    const DictionaryOverlay* _overlay = nullptr;
    std::vector<const Value*> _slots; // per overlay key
    size_t _added = 0;                // overlay keys the dictionary lacks
};

// Walks a cursor over bytes it does not own; they must stay in place while it runs. Texts are
// copied out, so the decoded value does not depend on them afterwards. Like the encoder, it serves
// one tree, because _elements keeps counting.
class Decoder {
public:
    Decoder(const uint8_t* p, size_t n, const BinaryLimits& limits) : _p(p), _end(p + n), _limits(limits) {}

    Error value(Value& out, size_t depth) {
        if (++_elements > _limits.max_elements) return fail(Error::ERR_INVALID_DATA, "too many values");
        if (left() < 1) return corrupt("value cut short");
        uint8_t t = *_p++;
        switch (t) {
        case TAG_NIL: out = Value(); return Error::OK;
        case TAG_FALSE: out = false; return Error::OK;
        case TAG_TRUE: out = true; return Error::OK;
        case TAG_INT:
            // u64() and real() advance without checking, so each case first makes sure of all the
            // bytes it is about to read, such as 32 for the four doubles of a Rect2.
            if (left() < 8) return corrupt("int cut short");
            out = int64_t(u64());
            return Error::OK;
        case TAG_REAL:
            if (left() < 8) return corrupt("real cut short");
            out = real();
            return Error::OK;
        case TAG_TEXT: return text(out);
        case TAG_VECTOR2: {
            if (left() < 16) return corrupt("Vector2 cut short");
            // Each number is read in its own statement to fix the order. As arguments of a single
            // constructor call they could be evaluated in any order, which would swap the
            // components.
            double x = real();
            double y = real();
            out = Vector2(x, y);
            return Error::OK;
        }
        case TAG_RECT2: {
            if (left() < 32) return corrupt("Rect2 cut short");
            double x = real();
            double y = real();
            double w = real();
            double h = real();
            out = Rect2(x, y, w, h);
            return Error::OK;
        }
        case TAG_COLOR: {
            if (left() < 32) return corrupt("Color cut short");
            double r = real();
            double g = real();
            double b = real();
            double a = real();
            out = Color(r, g, b, a);
            return Error::OK;
        }
        case TAG_ARRAY: return array(out, depth);
        case TAG_DICTIONARY: return dictionary(out, depth);
        default: return corrupt(cat("unknown tag ", int(t)));
        }
    }

    size_t left() const { return size_t(_end - _p); }

private:
    Error text(Value& out) {
        if (left() < 4) return corrupt("text length cut short");
        uint32_t n = get_u32(_p);
        _p += 4;
        // Compares the length with the bytes left instead of adding it to _p, so a huge length
        // cannot carry the pointer past the end.
        if (n > left()) return corrupt("text longer than the data");
        if (!is_valid_utf8(_p, n)) return corrupt("text is not UTF-8");
        out = std::string(reinterpret_cast<const char*>(_p), n);
        _p += n;
        return Error::OK;
    }

    // Count checks come before any allocation: a count the remaining bytes cannot hold is a
    // broken file, one they can hold but the limits forbid is a file we will not read.
    Error container_count(size_t depth, size_t min_bytes_each, size_t values_each, uint32_t& count) {
        if (depth >= _limits.max_depth) return fail(Error::ERR_INVALID_DATA, "nested too deep");
        if (left() < 4) return corrupt("count cut short");
        count = get_u32(_p);
        _p += 4;
        // Dividing avoids a product that could overflow. A dictionary entry takes at least 6
        // bytes, so with 20 bytes left a count of 3 is still possible and 4 is refused.
        if (count > left() / min_bytes_each) return corrupt("count larger than the data");
        // value() has already kept _elements within the limit, so the subtraction cannot wrap. A
        // dictionary passes 2 as values_each, for key and item, and the product is taken in 64
        // bits because a doubled 32-bit count may not fit in 32.
        if (uint64_t(count) * values_each > _limits.max_elements - _elements)
            return fail(Error::ERR_INVALID_DATA, "too many values");
        return Error::OK;
    }

    Error array(Value& out, size_t depth) {
        uint32_t count = 0;
        // One byte is the least an item can take: a nil is just its tag.
        if (Error e = container_count(depth, 1, 1, count); e != Error::OK) return e;
        Array a;
        std::vector<Value>& items = a.raw();
        // All items are created at once, which is acceptable only because container_count has
        // bounded the count by the remaining bytes and the limits.
        items.resize(count);
        for (Value& item : items)
            if (Error e = value(item, depth + 1); e != Error::OK) return e;
        out = std::move(a);
        return Error::OK;
    }

    Error dictionary(Value& out, size_t depth) {
        uint32_t count = 0;
        if (Error e = container_count(depth, MIN_ENTRY_BYTES, 2, count); e != Error::OK) return e;
        Dictionary d;
        for (uint32_t i = 0; i < count; ++i) {
            if (left() < 1) return corrupt("dictionary cut short");
            // Looks at the key's tag without consuming it, since value() reads it again. A
            // container used as a key is refused here before any of it is decoded.
            if (*_p != TAG_INT && *_p != TAG_TEXT) return corrupt(cat("dictionary key with tag ", int(*_p)));
            Value key;
            if (Error e = value(key, depth + 1); e != Error::OK) return e;
            // Without this check the later entry would silently replace the earlier one, and the
            // dictionary would end up smaller than its declared count.
            if (d.has(key)) return corrupt("repeated dictionary key");
            Value item;
            if (Error e = value(item, depth + 1); e != Error::OK) return e;
            d[key] = std::move(item);
        }
        out = std::move(d);
        return Error::OK;
    }

    uint64_t u64() {
        uint64_t v = get_u64(_p);
        _p += 8;
        return v;
    }
    double real() { return std::bit_cast<double>(u64()); }

    // For bytes that contradict the format. Well-formed data that goes past the limits calls
    // fail() with ERR_INVALID_DATA instead, so a caller can tell damage from refusal.
    Error corrupt(std::string_view why) { return fail(Error::ERR_FILE_CORRUPT, why); }
    Error fail(Error e, std::string_view why) {
        log_debug(cat("decode_value: ", why));
        return e;
    }

    const uint8_t* _p;
    const uint8_t* _end;
    const BinaryLimits& _limits;
    size_t _elements = 0;
};

// Serves the header checks, which run before a Decoder exists, with the same log prefix.
Error decode_failed(Error e, std::string_view why) {
    log_debug(cat("decode_value: ", why));
    return e;
}

} // namespace

uint32_t crc32(std::span<const uint8_t> data) {
    const auto& t = CRC_TABLES;
    // Starting from all ones makes leading zero bytes count. Together with the inversion at the
    // end, empty data gives 0 and the text "123456789" gives 0xCBF43926: its first eight bytes go
    // through the loop below and the "9" through the tail.
    uint32_t c = 0xFFFFFFFFu;
    const uint8_t* p = data.data();
    size_t n = data.size();
    for (; n >= 8; n -= 8, p += 8) {
        // The running checksum only mixes with the first four bytes. The first byte uses t[7]
        // because seven more bytes follow it in this step, and the last uses t[0].
        uint32_t lo = c ^ get_u32(p);
        uint32_t hi = get_u32(p + 4);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][hi & 0xFF] ^
            t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    for (; n > 0; --n, ++p) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

Error encode_value(const Value& v, std::vector<uint8_t>& out) { return encode_value(v, out, DictionaryOverlay{}); }

Error encode_value(const Value& v, std::vector<uint8_t>& out, const DictionaryOverlay& overlay) {
    const BinaryLimits limits;
    // The header's room comes first so that the payload never has to be moved; its fields are
    // filled in once the payload is complete.
    std::vector<uint8_t> buf(BINARY_VALUE_HEADER_SIZE);
    Encoder enc(buf, limits);
    if (Error e = enc.lay_over(overlay); e != Error::OK) return e;
    if (Error e = enc.value(v, 0); e != Error::OK) return e;
    // Must come before the checksum: the buffer may be longer than what was written, and the spare
    // bytes would otherwise be summed and stored as payload.
    enc.finish();
    size_t payload = enc.payload_size();
    if (payload > limits.max_bytes) {
        log_debug(cat("encode_value: ", payload, " bytes is past the size limit"));
        return Error::ERR_INVALID_DATA;
    }
    // Layout: magic at 0, version at 4, flags at 6 (always 0), payload length at 8, checksum at
    // 16. The checksum covers the payload only, so the decoder checks each header field by itself.
    std::memcpy(buf.data(), MAGIC, 4);
    put_u16(buf, 4, BINARY_VALUE_VERSION);
    put_u16(buf, 6, 0);
    put_u64(buf, 8, payload);
    put_u32(buf, 16, crc32(std::span<const uint8_t>(buf).subspan(BINARY_VALUE_HEADER_SIZE)));
    out = std::move(buf);
    return Error::OK;
}

// Drops the error code. An empty vector means the value could not be encoded, since even a nil
// gives a header and one byte.
std::vector<uint8_t> encode_value(const Value& v) {
    std::vector<uint8_t> out;
    encode_value(v, out);
    return out;
}

Error decode_value(std::span<const uint8_t> data, Value& out, const BinaryLimits& limits) {
    // A short file that starts like ours was cut off while being written; one that does not
    // was never ours.
    for (size_t i = 0; i < data.size() && i < sizeof(MAGIC); ++i)
        if (data[i] != MAGIC[i]) return decode_failed(Error::ERR_FILE_UNRECOGNIZED, "not a binary value file");
    // Empty data and a bare "QV" both get here, because the loop above compares only the bytes
    // that are present.
    if (data.size() < BINARY_VALUE_HEADER_SIZE) return decode_failed(Error::ERR_FILE_CORRUPT, "header cut short");

    const uint8_t* h = data.data();
    uint16_t version = get_u16(h + 4);
    if (version > BINARY_VALUE_VERSION)
        return decode_failed(Error::ERR_FILE_UNRECOGNIZED, cat("written by a newer build (version ", version, ")"));
    if (version == 0) return decode_failed(Error::ERR_FILE_CORRUPT, "version 0");
    if (get_u16(h + 6) != 0) return decode_failed(Error::ERR_FILE_UNRECOGNIZED, "unknown flags");

    uint64_t length = get_u64(h + 8);
    // The header check above keeps the subtraction from wrapping. The length must match exactly,
    // so both a shortened file and one with extra bytes at the end are refused.
    if (length != data.size() - BINARY_VALUE_HEADER_SIZE)
        return decode_failed(Error::ERR_FILE_CORRUPT, cat("declared length ", length, " but ",
                                                          data.size() - BINARY_VALUE_HEADER_SIZE, " bytes follow"));
    if (length > limits.max_bytes) return decode_failed(Error::ERR_INVALID_DATA, "payload past the size limit");

    std::span<const uint8_t> payload = data.subspan(BINARY_VALUE_HEADER_SIZE);
    // Checked before decoding, so damaged bytes are reported as such and not as some odd value. A
    // matching checksum does not prove the payload well formed, so the decoder still checks every
    // length and count.
    if (crc32(payload) != get_u32(h + 16)) return decode_failed(Error::ERR_FILE_CORRUPT, "checksum mismatch");

    Decoder dec(payload.data(), payload.size(), limits);
    Value v;
    if (Error e = dec.value(v, 0); e != Error::OK) return e;
    // The declared length can be right while the value ends early; leftover bytes mean the two
    // disagree.
    if (dec.left() != 0) return decode_failed(Error::ERR_FILE_CORRUPT, "bytes after the value");
    out = std::move(v);
    return Error::OK;
}

} // namespace eng
