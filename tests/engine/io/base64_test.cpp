#include "engine/io/base64.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
namespace {

std::vector<uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

struct VectorCase {
    const char* plain;
    const char* encoded;
};

// RFC 4648, section 10.
const VectorCase RFC_VECTORS[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64, RfcVectorsEncodeAndDecode) {
    for (const auto& c : RFC_VECTORS) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(base64_encode(bytes_of(c.plain)), c.encoded);
        EXPECT_EQ(base64_encode(std::string_view(c.plain)), c.encoded);
        std::vector<uint8_t> out{9, 9};
        ASSERT_TRUE(base64_decode(c.encoded, out));
        EXPECT_EQ(out, bytes_of(c.plain));
    }
}

TEST(Base64, EveryByteValueRoundTrips) {
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(uint8_t(i));
    for (int i = 255; i >= 0; --i) all.push_back(uint8_t(i)); // '+' and '/' come up, and NUL
    std::string text = base64_encode(all);
    EXPECT_EQ(text.size(), (all.size() + 2) / 3 * 4);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    std::vector<uint8_t> back;
    ASSERT_TRUE(base64_decode(text, back));
    EXPECT_EQ(back, all);
}

TEST(Base64, WhiteSpaceBetweenCharactersIsSkipped) {
    std::vector<uint8_t> out;
    ASSERT_TRUE(base64_decode("Zm9v\r\nYmFy\n", out));
    EXPECT_EQ(out, bytes_of("foobar"));
    ASSERT_TRUE(base64_decode(" Zm 8= ", out));
    EXPECT_EQ(out, bytes_of("fo"));
}

TEST(Base64, MalformedInputIsRefusedAndOutputKept) {
    const char* cases[] = {
        "Zg",        // padding missing
        "Zg=",       // padding short
        "Z",         // a lone character
        "Zg===",     // too much padding
        "====",      // padding only
        "Zh==",      // padding bits not zero
        "Zm9v=",     // padding after a full group
        "Zg==Zg==",  // data after the padding
        "Zm9v!",     // outside the alphabet
        "Zm-v",      // the URL alphabet is another encoding
        "Zm_v",
        "Zm9\x80",   // a high byte
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::vector<uint8_t> out{7};
        EXPECT_FALSE(base64_decode(text, out));
        EXPECT_EQ(out, std::vector<uint8_t>{7});
    }
}

} // namespace
} // namespace eng
