/*
 * Feeds arbitrary bytes to the binary value decoder and checks that reading and writing agree.
 * Each input goes through check twice: once as a whole file, and once as the payload of a header
 * built here with a correct length and checksum. In check, a decoded value must encode back to the
 * very bytes it came from, then decode again to a value that identical accepts. Nothing is kept
 * between inputs.
 */
#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/io/binary_value.hpp"
#include "tests/fuzz/fuzz_target.hpp"

namespace {

// Compares bits because == on doubles calls 0.0 and -0.0 equal and a NaN unequal to itself; a lost
// sign must fail the round trip, and a preserved NaN must pass it.
bool same_bits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Exact sameness, order and NaN bits included; Value's == is too loose for a round trip.
bool identical(const eng::Value& a, const eng::Value& b) {
    using eng::ValueType;
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case ValueType::NIL: return true;
    case ValueType::BOOL: return a.to_bool() == b.to_bool();
    case ValueType::INT: return a.to_int() == b.to_int();
    case ValueType::REAL: return same_bits(a.to_real(), b.to_real());
    case ValueType::STRING: return *a.as_string() == *b.as_string();
    case ValueType::VECTOR2:
        return same_bits(a.to_vector2().x, b.to_vector2().x) && same_bits(a.to_vector2().y, b.to_vector2().y);
    case ValueType::RECT2: {
        eng::Rect2 p = a.to_rect2(), q = b.to_rect2();
        return same_bits(p.position.x, q.position.x) && same_bits(p.position.y, q.position.y) &&
               same_bits(p.size.x, q.size.x) && same_bits(p.size.y, q.size.y);
    }
    case ValueType::COLOR: {
        eng::Color p = a.to_color(), q = b.to_color();
        return same_bits(p.r, q.r) && same_bits(p.g, q.g) && same_bits(p.b, q.b) && same_bits(p.a, q.a);
    }
    case ValueType::ARRAY: {
        const eng::Array &p = *a.as_array(), &q = *b.as_array();
        // The size test comes first so that indexing q by p's range stays in bounds.
        if (p.size() != q.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (!identical(p[i], q[i])) return false;
        return true;
    }
    case ValueType::DICTIONARY: {
        const eng::Dictionary &p = *a.as_dictionary(), &q = *b.as_dictionary();
        if (p.size() != q.size()) return false;
        // Walks both dictionaries in step, so the same pairs in another order count as different.
        // Only i is tested against its end; the equal sizes keep j in range.
        for (auto i = p.begin(), j = q.begin(); i != p.end(); ++i, ++j)
            if (!identical(i->first, j->first) || !identical(i->second, j->second)) return false;
        return true;
    }
    // A type without a case above compares as different even from itself, so a decoder that starts
    // to yield a new type needs a case here.
    default: return false;
    }
}

void check(std::span<const uint8_t> file) {
    eng::Value v;
    if (eng::decode_value(file, v) != eng::Error::OK) {
        // A refused file must leave the result nil, with no half-read value in it.
        QV_FUZZ_CHECK(v.is_nil());
        return;
    }
    // One encoding per value: what was read writes back byte for byte.
    std::vector<uint8_t> again;
    QV_FUZZ_CHECK(eng::encode_value(v, again) == eng::Error::OK);
    QV_FUZZ_CHECK(std::equal(file.begin(), file.end(), again.begin(), again.end()));
    eng::Value w;
    QV_FUZZ_CHECK(eng::decode_value(again, w) == eng::Error::OK);
    QV_FUZZ_CHECK(identical(v, w));

    // Tighter limits may refuse, but never read something different.
    eng::Value tight;
    if (eng::decode_value(file, tight, {4, 512, 64}) == eng::Error::OK) QV_FUZZ_CHECK(identical(v, tight));
}

std::vector<uint8_t> behind_valid_header(std::span<const uint8_t> payload) {
    std::vector<uint8_t> file = {'Q', 'V', 'B', '1', 1, 0, 0, 0};
    uint64_t n = payload.size();
    // Length and checksum go out lowest byte first, whatever the host's byte order: a payload of
    // 300 bytes gives 2C 01 and then six zero bytes.
    for (int i = 0; i < 8; ++i) file.push_back(uint8_t(n >> (8 * i)));
    uint32_t crc = eng::crc32(payload);
    for (int i = 0; i < 4; ++i) file.push_back(uint8_t(crc >> (8 * i)));
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

} // namespace

QV_FUZZ_TARGET(binary_value) {
    std::span<const uint8_t> input(data, size);
    check(input);
    // Mutated files almost never pass the checksum; as a payload behind a good header the same
    // bytes reach the value decoder itself.
    check(behind_valid_header(input));
    return 0;
}
