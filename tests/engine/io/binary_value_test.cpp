/*
 * Tests the binary encoding of Value: its exact bytes, round trips, overlays applied while
 * encoding, and what the encoder and the decoder refuse. save_like_record() supplies a broad
 * sample value, and identical() compares results bit by bit where Value's own equality is too
 * loose. Malformed data is built with PayloadWriter and wrapped by with_header(), which computes a
 * matching length and checksum so that the fault inside the payload is what gets reached. Refusal
 * tests put a known value in the output first and check that a failure leaves it there.
 */
#include "engine/io/binary_value.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node_path.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref_counted.hpp"

namespace eng {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();
// A quiet NaN with a payload of its own: a plain copy must keep every bit.
constexpr uint64_t NAN_BITS = 0x7FF800000000BEEFull;
// The sign bit is set and the payload is 1, so losing either of them changes the bits.
constexpr uint64_t NEG_NAN_BITS = 0xFFF8000000000001ull;

// Same type and same bits all the way down, dictionaries in the same order. Value's own ==
// is loose (1 == 1.0, NaN != NaN), so it cannot tell whether a round trip was exact.
bool identical(const Value& a, const Value& b) {
    // Comparing bits keeps 0.0 and -0.0 apart and lets a NaN equal itself, both of which == on
    // doubles gets the other way round.
    auto same = [](double x, double y) { return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y); };
    // The accessors below rely on both values having the same type, so this check has to come
    // first.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case ValueType::NIL: return true;
    case ValueType::BOOL: return a.to_bool() == b.to_bool();
    case ValueType::INT: return a.to_int() == b.to_int();
    case ValueType::REAL: return same(a.to_real(), b.to_real());
    case ValueType::STRING: return *a.as_string() == *b.as_string();
    case ValueType::VECTOR2: {
        Vector2 p = a.to_vector2(), q = b.to_vector2();
        return same(p.x, q.x) && same(p.y, q.y);
    }
    case ValueType::RECT2: {
        Rect2 p = a.to_rect2(), q = b.to_rect2();
        return same(p.position.x, q.position.x) && same(p.position.y, q.position.y) && same(p.size.x, q.size.x) &&
               same(p.size.y, q.size.y);
    }
    case ValueType::COLOR: {
        Color p = a.to_color(), q = b.to_color();
        return same(p.r, q.r) && same(p.g, q.g) && same(p.b, q.b) && same(p.a, q.a);
    }
    case ValueType::ARRAY: {
        const Array &p = *a.as_array(), &q = *b.as_array();
        if (p.size() != q.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (!identical(p[i], q[i])) return false;
        return true;
    }
    case ValueType::DICTIONARY: {
        const Dictionary &p = *a.as_dictionary(), &q = *b.as_dictionary();
        if (p.size() != q.size()) return false;
        // Walks both dictionaries in step, so the same entries in another order do not match. Only
        // the end of p is tested; the size check above is what keeps j in range.
        for (auto i = p.begin(), j = q.begin(); i != p.end(); ++i, ++j)
            if (!identical(i->first, j->first) || !identical(i->second, j->second)) return false;
        return true;
    }
    // Types without a case here, such as objects and node paths, never count as identical, not
    // even to themselves.
    default: return false;
    }
}

// Needs a dictionary. Integer keys come out as their digits, so 3 and "3" look alike here; use it
// to check order, not key types.
std::vector<std::string> key_texts(const Value& v) {
    std::vector<std::string> out;
    for (const auto& [k, item] : *v.as_dictionary()) out.push_back(k.to_string());
    return out;
}

// Builds payloads by hand, so malformed files can be made with a correct header around them.
struct PayloadWriter {
    // The writers return the object itself so calls can be chained, even on a temporary:
    // PayloadWriter().u8(0).bytes is copied before the temporary goes away.
    Bytes bytes;
    PayloadWriter& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    PayloadWriter& u32(uint32_t v) {
        // Lowest byte first, whatever the machine: 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    PayloadWriter& u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    PayloadWriter& raw(std::string_view s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Tag, length in bytes, then the bytes with no terminator: "k" becomes 05 01 00 00 00 6B. The
    // text is not checked, so broken UTF-8 can be written on purpose.
    PayloadWriter& text(std::string_view s) { return u8(0x05).u32(uint32_t(s.size())).raw(s); }
    // Negative numbers are stored in two's complement, so -1 is the tag followed by eight FF
    // bytes.
    PayloadWriter& integer(int64_t v) { return u8(0x03).u64(uint64_t(v)); }
};

// Magic (4 bytes), version (2), flags (2), payload length (8) and checksum (4) put the payload at
// offset 20. The checksum covers the payload only. Tests that patch bytes of a finished file
// depend on these offsets: 8 for the length and 16 for the checksum.
Bytes with_header(const Bytes& payload, uint16_t version = 1, uint16_t flags = 0) {
    PayloadWriter h;
    h.raw("QVB1");
    h.u8(uint8_t(version)).u8(uint8_t(version >> 8));
    h.u8(uint8_t(flags)).u8(uint8_t(flags >> 8));
    h.u64(payload.size()).u32(crc32(payload));
    h.bytes.insert(h.bytes.end(), payload.begin(), payload.end());
    return h.bytes;
}

Bytes nested_arrays_payload(size_t depth) {
    PayloadWriter w;
    // Five bytes per level: the array tag and a count of 1, or 0 for the innermost. Depth 2 gives
    // 09 01 00 00 00 09 00 00 00 00. It is written flat, so even a depth of 100000 needs no
    // recursion here.
    for (size_t i = 0; i < depth; ++i) w.u8(0x09).u32(i + 1 < depth ? 1 : 0);
    return w.bytes;
}

Value nested_arrays(size_t depth) {
    Array root;
    // Copies of an Array share their contents, so filling cur also fills the array that root leads
    // to. A depth of 1 gives a single empty array.
    Array cur = root;
    for (size_t i = 1; i < depth; ++i) {
        Array next;
        cur.push_back(next);
        cur = next;
    }
    return root;
}

// The round trip test picks items out of "scalars" by position (3, 4, 8, 9, 10 and 14), so new
// items belong at the end of that list.
Value save_like_record() {
    Dictionary inventory;
    // Integer keys out of numeric order, followed by a text key, show up an encoder that sorts or
    // mixes up key types.
    inventory.set(12, 3);
    inventory.set(4, 1);
    inventory.set("key_ruby", true);

    Dictionary player{
        {"name", "Zoë 勇者 🗡"},
        {"hp", 7},
        {"max_hp", 12},
        {"position", Vector2(132.5, -48.25)},
        {"camera_limits", Rect2(0, -16, 2048, 384.5)},
        {"tint", Color(1.0, 0.5, 0.25, 0.75)},
        {"inventory", inventory},
    };
    // "door_7" holds nil, which must come back as a key with a nil value and not as a missing key.
    Dictionary flags{{"intro_seen", true}, {"boss_1", false}, {"door_7", Value()}};

    Array rooms;
    for (int i = 0; i < 3; ++i) rooms.push_back(Dictionary{{"id", i}, {"visited", i != 1}, {"chests", Array{i, i * 2}}});

    return Dictionary{
        {"version", 3},
        {"player", player},
        {"flags", flags},
        {"rooms", rooms},
        {"scalars", Array{Value(), true, false, I64_MIN, I64_MAX, 0, -1, 0.1, -0.0, std::bit_cast<double>(NAN_BITS),
                          std::bit_cast<double>(NEG_NAN_BITS), std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::denorm_min(), "", std::string("nul\0inside", 10)}},
        {"empty_array", Array()},
        {"empty_dict", Dictionary()},
        {-5, "negative key"},
        {I64_MIN, "smallest key"},
        {"", "empty key"},
    };
}

// --- the format itself

TEST(BinaryValueFormat, Crc32IsTheStandardOne) {
    // The usual check string for CRC-32, whose published result is 0xCBF43926.
    const std::string_view check = "123456789";
    EXPECT_EQ(crc32({reinterpret_cast<const uint8_t*>(check.data()), check.size()}), 0xCBF43926u);
    EXPECT_EQ(crc32({}), 0u);
}

// Saves already on players' disks depend on these exact bytes.
TEST(BinaryValueFormat, EncodesToTheDocumentedBytes) {
    const Bytes expected = {
        0x51, 0x56, 0x42, 0x31, 0x01, 0x00, 0x00, 0x00, 0x34, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF6, 0x09,
        0xAE, 0x89, 0x0A, 0x03, 0x00, 0x00, 0x00, 0x05, 0x02, 0x00, 0x00, 0x00, 0x68, 0x70, 0x03, 0x03, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x02, 0x00, 0x00,
        0x00, 0x02, 0x00, 0x05, 0x01, 0x00, 0x00, 0x00, 0x78, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F,
    };
    const Value v = Dictionary{{"hp", 3}, {7, Array{true, Value()}}, {"x", 0.5}};
    // Checked in both directions: a mistake made alike in the encoder and the decoder would pass a
    // round trip but not this comparison with fixed bytes.
    EXPECT_EQ(encode_value(v), expected);

    Value back;
    ASSERT_EQ(decode_value(expected, back), Error::OK);
    EXPECT_TRUE(identical(back, v));
}

// The seed files are written by a separate writer (tests/fuzz/make_corpus.py): two readings of
// the format must agree, down to the bytes.
TEST(BinaryValueFormat, FilesFromTheCorpusWriterReadAndWriteBack) {
    const std::filesystem::path dir = std::filesystem::path(QV_SOURCE_DIR) / "tests/fuzz/corpus/binary_value";
    size_t seen = 0;
    std::error_code ec;
    // With an error code the iterator does not throw when the directory cannot be opened; the loop
    // then runs zero times and ec is checked after it.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Files with other names are passed over.
        if (name.rfind("valid_", 0) != 0) continue;
        SCOPED_TRACE(name);
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Value v;
        ASSERT_EQ(decode_value(data, v), Error::OK);
        EXPECT_EQ(encode_value(v), data);
        ++seen;
    }
    EXPECT_FALSE(ec) << ec.message();
    // Without a minimum, an empty directory would pass without having checked anything.
    EXPECT_GE(seen, 3u);
}

// --- round trips

TEST(BinaryValueRoundTrip, SaveLikeRecordComesBackExactly) {
    const Value record = save_like_record();
    Bytes bytes;
    ASSERT_EQ(encode_value(record, bytes), Error::OK);
    Value back;
    ASSERT_EQ(decode_value(bytes, back), Error::OK);
    EXPECT_TRUE(identical(back, record));

    // Spells out the values most easily lost, so these checks do not rest on identical() alone.
    const Array scalars = back.to_dictionary().get("scalars").to_array();
    EXPECT_EQ(scalars[3].type(), ValueType::INT);
    EXPECT_EQ(scalars[3].to_int(), I64_MIN);
    EXPECT_EQ(scalars[4].to_int(), I64_MAX);
    EXPECT_TRUE(std::signbit(scalars[8].to_real()));
    EXPECT_EQ(std::bit_cast<uint64_t>(scalars[9].to_real()), NAN_BITS);
    EXPECT_EQ(std::bit_cast<uint64_t>(scalars[10].to_real()), NEG_NAN_BITS);
    // Three letters, a NUL and six letters: text that stopped at the NUL would have a size of 3.
    EXPECT_EQ(scalars[14].to_string().size(), 10u);
    EXPECT_EQ(back.to_dictionary().get("player").to_dictionary().get("name").to_string(), "Zoë 勇者 🗡");
    // Int and text keys stay apart: 12 is not "12".
    const Dictionary inventory = back.to_dictionary().get("player").to_dictionary().get("inventory").to_dictionary();
    EXPECT_EQ(inventory.get(12).to_int(), 3);
    EXPECT_FALSE(inventory.has("12"));
}

TEST(BinaryValueRoundTrip, KeepsInsertionOrder) {
    Dictionary d;
    for (const char* k : {"zeta", "alpha", "mid", "beta"}) d.set(k, 1);
    d.erase("alpha");
    d.set("alpha", 2); // re-added, so now last
    d.set(3, 0);
    d.set(-1, 0);

    Value back;
    ASSERT_EQ(decode_value(encode_value(d), back), Error::OK);
    // Erasing "alpha" and setting it again moves it behind "beta", and 3 stays ahead of -1 because
    // keys are not sorted.
    EXPECT_EQ(key_texts(back), (std::vector<std::string>{"zeta", "mid", "beta", "alpha", "3", "-1"}));
}

// One encoding per value: what was read writes back byte for byte (the fuzzer leans on this).
TEST(BinaryValueRoundTrip, ReencodingWhatWasDecodedGivesTheSameBytes) {
    const Bytes first = encode_value(save_like_record());
    // The form of encode_value() that returns bytes reports failure as an empty result, so this
    // check comes before the bytes are used.
    ASSERT_FALSE(first.empty());
    Value back;
    ASSERT_EQ(decode_value(first, back), Error::OK);
    EXPECT_EQ(encode_value(back), first);
}

TEST(BinaryValueRoundTrip, NestingUpToTheLimitIsKept) {
    const size_t limit = BinaryLimits().max_depth;
    Value back;
    ASSERT_EQ(decode_value(encode_value(nested_arrays(limit)), back), Error::OK);
    size_t depth = 0;
    // Counts one for each array on the way down. The innermost one is empty, so cur becomes nil,
    // whose as_array() is null, and the loop ends. The conditional yields a new Value, so the item
    // is copied before cur lets go of the array that held it.
    for (Value cur = back; cur.as_array(); cur = cur.as_array()->empty() ? Value() : (*cur.as_array())[0]) ++depth;
    EXPECT_EQ(depth, limit);
}

// --- what the encoder refuses

struct EncodeRefusal {
    const char* name;
    Value value;
    Error expected;
};

TEST(BinaryValueEncode, RefusesWhatItCannotStoreAndLeavesOutAlone) {
    Ref<RefCounted> resource = Ref<RefCounted>::make();
    Object plain;
    Array holds_itself;
    // Holding itself makes the array endlessly deep, so the encoder must stop by itself; it
    // reports the same error as for a value nested too deeply.
    holds_itself.push_back(holds_itself);
    // In turn: an overlong form, a surrogate, a continuation byte with no start, a code point
    // above U+10FFFF, and a three-byte character missing its last byte.
    const std::string bad_utf8[] = {"\xC0\xAF", "\xED\xA0\x80", "\x80", "abc\xF4\x90\x80\x80", "\xE2\x82"};

    std::vector<EncodeRefusal> cases = {
        {"counted object", Value(resource.get()), Error::ERR_INVALID_DATA},
        {"plain object", Value(&plain), Error::ERR_INVALID_DATA},
        {"object inside a dictionary", Dictionary{{"who", Array{1, Value(&plain)}}}, Error::ERR_INVALID_DATA},
        {"node path", NodePath("Player/Sprite"), Error::ERR_INVALID_DATA},
        {"node path in an array", Array{1, NodePath("..")}, Error::ERR_INVALID_DATA},
        {"real key", Dictionary{{1.0, 1}}, Error::ERR_INVALID_PARAMETER},
        {"bool key", Dictionary{{true, 1}}, Error::ERR_INVALID_PARAMETER},
        {"nil key", Dictionary{{Value(), 1}}, Error::ERR_INVALID_PARAMETER},
        {"Vector2 key", Dictionary{{"ok", 1}, {Vector2(1, 2), 1}}, Error::ERR_INVALID_PARAMETER},
        {"array key deep inside", Array{Dictionary{{"a", Dictionary{{Array{}, 1}}}}}, Error::ERR_INVALID_PARAMETER},
        {"array that holds itself", holds_itself, Error::ERR_INVALID_DATA},
        {"one level past the depth limit", nested_arrays(BinaryLimits().max_depth + 1), Error::ERR_INVALID_DATA},
    };
    // The text is placed as a dictionary value, so a refusal shows that texts inside containers
    // are checked as well.
    for (const std::string& s : bad_utf8) cases.push_back({"text that is not UTF-8", Dictionary{{"t", s}}, Error::ERR_INVALID_DATA});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Bytes no encoding starts with, so output that was cleared or partly written before the
        // failure would be noticed.
        Bytes out = {1, 2, 3};
        EXPECT_EQ(encode_value(c.value, out), c.expected);
        EXPECT_EQ(out, (Bytes{1, 2, 3}));
        // This form has no error to return, so an empty result is the only sign of failure.
        EXPECT_TRUE(encode_value(c.value).empty());
    }
    holds_itself.clear(); // break the cycle so the array can be freed
}

// --- keys laid over a dictionary while encoding

// Encoding with an overlay gives the bytes of a copy with the keys set on it, and changes
// nothing it was given: replaced keys keep their place, new ones go last, the dictionary is
// found nested and wherever it appears twice, and an equal copy of it is left alone.
TEST(BinaryValueOverlay, GivesTheBytesOfTheChangedCopy) {
    const Dictionary record = save_like_record().to_dictionary();
    // A deep copy with equal contents but a separate identity. The overlay must pick its
    // dictionary by identity, or it would change this one too.
    const Dictionary twin = record.duplicate(true);
    using Shape = std::function<Value(const Dictionary&)>; // a value around the dictionary
    const Shape alone = [](const Dictionary& d) { return Value(d); };
    // The twin goes unchanged into both the overlaid and the expected value, so the bytes differ
    // if the overlay touches it.
    const Shape nested = [&](const Dictionary& d) { return Value(Dictionary{{"game_data", d}, {"twin", twin}}); };
    // The same dictionary stands in two places, and the overlay has to apply at both of them.
    const Shape twice = [](const Dictionary& d) { return Value(Array{d, 5, d}); };
    struct Case {
        const char* name;
        Shape shape;
        std::vector<Dictionary::Entry> keys;
    };
    const std::vector<Case> cases = {
        {"no keys", alone, {}},
        {"a key it holds", alone, {{"lvl", 99}}},
        {"a key it lacks", alone, {{"save_name", "ANA"}}},
        {"held, lacking, held", alone, {{"millis_elapsed", 1.5}, {"new_key", Array{1, 2}}, {"lvl", Value()}}},
        {"an int key", alone, {{7, "seven"}}},
        {"nested, and an equal copy beside it", nested, {{"lvl", 3}, {"x", 1}}},
        {"the same dictionary twice", twice, {{"lvl", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy the overlay stands for.
        Dictionary changed = record.duplicate(true);
        // Setting a key that is present keeps its place, and a new key goes last. This gives the
        // entry order that the overlaid encoding has to match.
        for (const auto& [k, v] : c.keys) changed.set(k, v);
        const Value value = c.shape(record);
        const Bytes before = encode_value(value);
        Bytes out;
        ASSERT_EQ(encode_value(value, out, DictionaryOverlay{&record, c.keys}), Error::OK);
        // The same shape is built once around the record and once around the changed copy, so the
        // overlay is the only difference between the two sides.
        EXPECT_EQ(out, encode_value(c.shape(changed)));
        EXPECT_EQ(encode_value(value), before) << "the value is left as it was";
    }
    // An overlay on a dictionary the value does not hold changes nothing.
    const Dictionary other;
    // The overlay names an empty dictionary that does not occur in the record. That is no error:
    // the call succeeds and the key is not written.
    const Dictionary::Entry keys[] = {{"lvl", 1}};
    Bytes out;
    ASSERT_EQ(encode_value(record, out, DictionaryOverlay{&other, keys}), Error::OK);
    EXPECT_EQ(out, encode_value(record));
}

TEST(BinaryValueOverlay, RefusesWhatTheCopyCouldNotStoreAndLeavesOutAlone) {
    Dictionary record{{"lvl", 1}, {"name", "x"}};
    Object plain;
    struct Case {
        const char* name;
        std::vector<Dictionary::Entry> keys;
        Error expected;
    };
    // The overlay's entries obey the same rules as stored ones, and a key may be given only once,
    // whether or not the dictionary already holds it. The arrays in the depth case would fit on
    // their own, since nesting up to the limit is kept, but here they lie inside two dictionaries.
    const std::vector<Case> cases = {
        {"a real key", {{2.0, 1}}, Error::ERR_INVALID_PARAMETER},
        {"a key named twice", {{"lvl", 2}, {"name", "y"}, {"lvl", 3}}, Error::ERR_INVALID_PARAMETER},
        {"a new key named twice", {{"z", 2}, {"z", 2}}, Error::ERR_INVALID_PARAMETER},
        {"an object", {{"who", Value(&plain)}}, Error::ERR_INVALID_DATA},
        {"text that is not UTF-8", {{"name", "\xC0\xAF"}}, Error::ERR_INVALID_DATA},
        {"past the depth limit", {{"deep", nested_arrays(BinaryLimits().max_depth)}}, Error::ERR_INVALID_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out = {1, 2, 3};
        // The record sits inside another dictionary, so the failure arises partway through the
        // encoding and must still leave out alone.
        EXPECT_EQ(encode_value(Dictionary{{"game_data", record}}, out, DictionaryOverlay{&record, c.keys}), c.expected);
        EXPECT_EQ(out, (Bytes{1, 2, 3}));
    }
    // What is replaced is not written, so it cannot fail the write.
    record.set("who", Value(&plain));
    // The record now holds an object, which on its own is refused with ERR_INVALID_DATA; with the
    // overlay, text is written in its place.
    const Dictionary::Entry fix[] = {{"who", "nobody"}};
    Bytes out;
    EXPECT_EQ(encode_value(record, out, DictionaryOverlay{&record, fix}), Error::OK);
}

// --- what the decoder refuses

struct DecodeRefusal {
    const char* name;
    Bytes data;
    Error expected;
};

// GoogleTest builds a new fixture for each test, so valid is encoded afresh every time, and tests
// alter copies of it.
class BinaryValueDecode : public ::testing::Test {
protected:
    // Checks the error and that `out` kept what it held before.
    void expect_refused(const Bytes& data, Error expected, const BinaryLimits& limits = {}) {
        // A text value that a partly decoded result would overwrite.
        Value out = "untouched";
        EXPECT_EQ(decode_value(data, out, limits), expected);
        EXPECT_TRUE(identical(out, "untouched"));
    }

    const Bytes valid = encode_value(save_like_record());
};

TEST_F(BinaryValueDecode, RefusesMalformedFilesWithTheRightError) {
    // As long as a valid file, so the wrong magic is the reason for the refusal and not a lack of
    // data.
    Bytes zeros(valid.size(), 0);
    Bytes wrong_magic = valid;
    wrong_magic[3] = '2';
    Bytes bad_checksum = valid;
    // Offset 16 is the first checksum byte. The payload stays intact, so only the comparison of
    // the two can fail.
    bad_checksum[16] ^= 0x01;
    // Overwrites the length field at offsets 8 to 15, lowest byte first, and leaves the rest of
    // the file as it was. The largest length, 2^64 - 1, would wrap round to 19 if the 20 header
    // bytes were added to it, so the check has to hold without such a sum.
    auto with_length = [&](uint64_t n) {
        Bytes b = valid;
        for (int i = 0; i < 8; ++i) b[8 + i] = uint8_t(n >> (8 * i));
        return b;
    };
    const uint64_t payload_size = valid.size() - BINARY_VALUE_HEADER_SIZE;
    Bytes extra_after_payload = valid;
    extra_after_payload.push_back(0);
    // At 22 bytes this is longer than the header, so it is turned away for its first bytes and not
    // for its size.
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0};

    // Data that agrees with the magic as far as it goes but ends too soon is corrupt; data that
    // differs from it is unrecognized, even when it is just the two bytes of "{}". Newer versions
    // and unknown flags are unrecognized, while version 0 is corrupt. Nesting too deep gives
    // ERR_INVALID_DATA because the bytes are well formed and only a limit is passed.
    const DecodeRefusal cases[] = {
        {"empty", {}, Error::ERR_FILE_CORRUPT},
        {"only the magic", {'Q', 'V', 'B', '1'}, Error::ERR_FILE_CORRUPT},
        {"zero-filled", zeros, Error::ERR_FILE_UNRECOGNIZED},
        {"wrong magic", wrong_magic, Error::ERR_FILE_UNRECOGNIZED},
        {"a PNG", png, Error::ERR_FILE_UNRECOGNIZED},
        {"JSON text", {'{', '}'}, Error::ERR_FILE_UNRECOGNIZED},
        {"newer version", with_header(PayloadWriter().u8(0x00).bytes, 2), Error::ERR_FILE_UNRECOGNIZED},
        {"much newer version", with_header(PayloadWriter().u8(0x00).bytes, 0xFFFF), Error::ERR_FILE_UNRECOGNIZED},
        {"version 0", with_header(PayloadWriter().u8(0x00).bytes, 0), Error::ERR_FILE_CORRUPT},
        {"unknown flags", with_header(PayloadWriter().u8(0x00).bytes, 1, 0x0001), Error::ERR_FILE_UNRECOGNIZED},
        {"bad checksum", bad_checksum, Error::ERR_FILE_CORRUPT},
        {"length one more than the data", with_length(payload_size + 1), Error::ERR_FILE_CORRUPT},
        {"length one less than the data", with_length(payload_size - 1), Error::ERR_FILE_CORRUPT},
        {"length near 2^64", with_length(~uint64_t(0)), Error::ERR_FILE_CORRUPT},
        {"bytes after the payload", extra_after_payload, Error::ERR_FILE_CORRUPT},
        {"no value in the payload", with_header({}), Error::ERR_FILE_CORRUPT},
        {"unknown tag", with_header({0x0B}), Error::ERR_FILE_CORRUPT},
        {"tag 0xFF", with_header({0xFF}), Error::ERR_FILE_CORRUPT},
        {"two values", with_header({0x00, 0x00}), Error::ERR_FILE_CORRUPT},
        {"int cut short", with_header({0x03, 1, 2, 3}), Error::ERR_FILE_CORRUPT},
        {"Rect2 cut short", with_header(PayloadWriter().u8(0x07).u64(0).u64(0).u64(0).bytes), Error::ERR_FILE_CORRUPT},
        {"text longer than the data", with_header(PayloadWriter().u8(0x05).u32(5).raw("abcd").bytes),
         Error::ERR_FILE_CORRUPT},
        {"text length 4 GiB", with_header(PayloadWriter().u8(0x05).u32(0xFFFFFFFF).raw("a").bytes),
         Error::ERR_FILE_CORRUPT},
        {"overlong UTF-8", with_header(PayloadWriter().text("\xC0\xAF").bytes), Error::ERR_FILE_CORRUPT},
        {"UTF-8 surrogate", with_header(PayloadWriter().text("\xED\xB0\x80").bytes), Error::ERR_FILE_CORRUPT},
        {"UTF-8 cut mid-character", with_header(PayloadWriter().text("ok\xE2\x82").bytes), Error::ERR_FILE_CORRUPT},
        {"array count past the data", with_header(PayloadWriter().u8(0x09).u32(3).u8(0).u8(0).bytes),
         Error::ERR_FILE_CORRUPT},
        {"dictionary count past the data", with_header(PayloadWriter().u8(0x0A).u32(2).text("a").u8(0x00).u8(0).u8(0).bytes),
         Error::ERR_FILE_CORRUPT},
        {"nil key", with_header(PayloadWriter().u8(0x0A).u32(1).u8(0x00).u8(0x00).u32(0).bytes),
         Error::ERR_FILE_CORRUPT},
        {"real key", with_header(PayloadWriter().u8(0x0A).u32(1).u8(0x04).u64(0).u8(0x00).bytes),
         Error::ERR_FILE_CORRUPT},
        {"array key", with_header(PayloadWriter().u8(0x0A).u32(1).u8(0x09).u32(0).u8(0x00).u8(0).bytes),
         Error::ERR_FILE_CORRUPT},
        {"repeated text key", with_header(PayloadWriter().u8(0x0A).u32(2).text("k").u8(0x01).text("k").u8(0x02).bytes),
         Error::ERR_FILE_CORRUPT},
        {"repeated int key",
         with_header(PayloadWriter().u8(0x0A).u32(2).integer(9).u8(0x01).integer(9).u8(0x02).bytes),
         Error::ERR_FILE_CORRUPT},
        {"byte after a complete array", with_header(PayloadWriter().u8(0x09).u32(1).u8(0x00).u8(0x00).bytes),
         Error::ERR_FILE_CORRUPT},
        {"one level past the depth limit", with_header(nested_arrays_payload(BinaryLimits().max_depth + 1)),
         Error::ERR_INVALID_DATA},
        {"far past the depth limit", with_header(nested_arrays_payload(100000)), Error::ERR_INVALID_DATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_refused(c.data, c.expected);
    }
}

// Had the decoder trusted these counts it would have asked for hundreds of gigabytes, which
// throws or aborts; instead the count is weighed against the few bytes that follow.
TEST_F(BinaryValueDecode, HugeDeclaredCountsAreRefusedBeforeAllocating) {
    // The headers carry the right length and checksum, so the decoder does get as far as these
    // counts. The third case hides the count in an inner array, and the last one uses a text
    // length.
    const Bytes cases[] = {
        with_header(PayloadWriter().u8(0x09).u32(0xFFFFFFFF).u8(0x00).bytes),
        with_header(PayloadWriter().u8(0x0A).u32(0xFFFFFFFF).text("k").u8(0x00).bytes),
        with_header(PayloadWriter().u8(0x09).u32(1).u8(0x09).u32(0xFFFFFFFF).bytes),
        with_header(PayloadWriter().u8(0x05).u32(0xFFFFFFFF).bytes),
    };
    for (const Bytes& data : cases) expect_refused(data, Error::ERR_FILE_CORRUPT);
}

TEST_F(BinaryValueDecode, EveryTruncationIsCorrupt) {
    // Starts with an empty file and stops one byte short of the full one, so cuts within the
    // magic, the header and the payload are all covered.
    for (size_t n = 0; n < valid.size(); ++n) {
        SCOPED_TRACE(n);
        expect_refused(Bytes(valid.begin(), valid.begin() + long(n)), Error::ERR_FILE_CORRUPT);
    }
}

// CRC-32 catches every single-bit error, so a flip in the payload is always caught by the
// checksum; a flip in the header must still never read as a valid file.
TEST_F(BinaryValueDecode, EverySingleBitFlipIsRefused) {
    // Makes sure there is a payload of some size to flip bits in; with a failed encoding the loop
    // would have nothing to do.
    ASSERT_GT(valid.size(), BINARY_VALUE_HEADER_SIZE + 100);
    for (size_t bit = 0; bit < valid.size() * 8; ++bit) {
        SCOPED_TRACE(bit);
        Bytes flipped = valid;
        // Bit 21, for example, is in byte 2 with mask 0x20. Each round starts from a new copy, so
        // exactly one bit is wrong.
        flipped[bit / 8] ^= uint8_t(1u << (bit % 8));
        Value out = "untouched";
        Error e = decode_value(flipped, out);
        // In the header the error depends on the field: a changed magic gives unrecognized, a
        // changed checksum gives corrupt. So there the test only asks that the result is not OK.
        if (bit / 8 >= BINARY_VALUE_HEADER_SIZE) EXPECT_EQ(e, Error::ERR_FILE_CORRUPT);
        else EXPECT_NE(e, Error::OK);
        EXPECT_TRUE(identical(out, "untouched"));
    }
}

struct LimitCase {
    const char* name;
    // Written below as nesting depth, payload bytes and number of values, in that order.
    BinaryLimits limits;
    Error expected;
};

TEST_F(BinaryValueDecode, LimitsAreEnforcedAndInclusive) {
    // Three values (the array and its two items), one level deep.
    const Bytes data = with_header(PayloadWriter().u8(0x09).u32(2).integer(1).text("two").bytes);
    // The array takes 5 bytes, the integer 9 and the text 8, which makes 22: a limit of 22 passes
    // and 21 is refused. The header does not count.
    const size_t payload = data.size() - BINARY_VALUE_HEADER_SIZE;
    // Each case tightens one limit and keeps the others far above what the data needs, so a
    // refusal can come only from the limit named. At depth zero even the outer array is too deep.
    const LimitCase cases[] = {
        {"defaults", {}, Error::OK},
        {"exactly three values", {128, 1 << 20, 3}, Error::OK},
        {"two values", {128, 1 << 20, 2}, Error::ERR_INVALID_DATA},
        {"exactly the payload size", {128, payload, 1 << 20}, Error::OK},
        {"one byte less", {128, payload - 1, 1 << 20}, Error::ERR_INVALID_DATA},
        {"depth one", {1, 1 << 20, 1 << 20}, Error::OK},
        {"depth zero", {0, 1 << 20, 1 << 20}, Error::ERR_INVALID_DATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected == Error::OK) {
            Value out;
            EXPECT_EQ(decode_value(data, out, c.limits), Error::OK);
            EXPECT_TRUE(identical(out, Array{1, "two"}));
        } else {
            expect_refused(data, c.expected, c.limits);
        }
    }
}

TEST_F(BinaryValueDecode, DictionaryKeysCountTowardTheValueLimit) {
    // The dictionary, two keys and two values.
    const Bytes data = encode_value(Dictionary{{1, 2}, {"a", "b"}});
    Value out;
    // One dictionary, two keys and two values make 5. If keys were left out the count would be 3,
    // and the limit of 4 below would let the data through.
    EXPECT_EQ(decode_value(data, out, {128, 1 << 20, 5}), Error::OK);
    expect_refused(data, Error::ERR_INVALID_DATA, {128, 1 << 20, 4});
}

} // namespace
} // namespace eng
