// Interned names: one entry per text, however many names come and however the table grows.

#include "engine/core/string_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

TEST(StringNameTest, EqualTextsShareOneEntryAcrossTheTablesGrowth) {
    // Far more names than a start brings, so the table grows several times under the names
    // already handed out.
    constexpr int COUNT = 40000;
    std::vector<StringName> first;
    first.reserve(COUNT);
    for (int i = 0; i < COUNT; ++i) first.emplace_back(std::string("qv_test_name_") + std::to_string(i));
    for (int i = 0; i < COUNT; i += 997) {
        const std::string text = std::string("qv_test_name_") + std::to_string(i);
        const StringName again(text);
        EXPECT_EQ(again, first[size_t(i)]) << text;
        EXPECT_EQ(&again.str(), &first[size_t(i)].str()) << "one entry, never moved: " << text;
        EXPECT_EQ(first[size_t(i)].str(), text);
    }
    EXPECT_NE(first[1], first[10]) << "\"..._1\" and \"..._10\" differ only in length";
}

TEST(StringNameTest, TextsThatDifferOnlyPastTheirFirstEightBytesOrByAZeroStayApart) {
    const std::string with_zero("abc\0def", 7);
    const std::vector<std::string> texts = {"", "a", "abcdefgh", "abcdefghi", "abcdefgj", "abcdefghijklmnopq",
                                            "abcdefghijklmnopr", "abc", with_zero};
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = 0; j < texts.size(); ++j)
            EXPECT_EQ(StringName(texts[i]) == StringName(texts[j]), i == j) << i << " / " << j;
    EXPECT_EQ(StringName(""), StringName());
    EXPECT_TRUE(StringName().empty());
    EXPECT_EQ(StringName(with_zero).str(), with_zero);
}

} // namespace
} // namespace eng
