// Line breaking and character stepping for the text widgets, measured with a fake font whose
// every byte is 1 px wide, so the cases read as column counts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text_layout.hpp"

namespace eng {
namespace {

using Lines = std::vector<std::string>;

double one_per_byte(std::string_view s) { return double(s.size()); }

TEST(TextLayout, WrapsBetweenWordsAndSplitsWordsWiderThanALine) {
    struct Case {
        const char* text;
        double width;
        Lines lines;
    };
    const Case cases[] = {
        {"the quick brown fox", 9, {"the quick", "brown fox"}},
        {"the quick brown fox", 10, {"the quick", "brown fox"}},
        {"the quick brown fox", 0, {"the quick brown fox"}}, // no width: no wrapping
        {"a\nb c", 3, {"a", "b c"}},
        {"line\n\nafter", 10, {"line", "", "after"}}, // a blank line stays
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"go abcdefghij", 4, {"go", "abcd", "efgh", "ij"}},
        {"  indented words", 11, {"  indented", "words"}}, // leading spaces kept while they fit
        {"", 5, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrap_text(c.text, c.width, one_per_byte), c.lines);
    }
}

TEST(TextLayout, WrapRangesPointIntoTheText) {
    std::string text = "ab cd ef";
    auto ranges = wrap_ranges(text, 5, one_per_byte);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], std::make_pair(size_t(0), size_t(5)));
    EXPECT_EQ(ranges[1], std::make_pair(size_t(6), size_t(8)));
}

TEST(TextLayout, StepsOverWholeCharactersAndSurvivesBrokenBytes) {
    std::string text = "a\xC3\xB1" "b\xE2\x82\xAC"; // a, n with tilde, b, euro sign
    EXPECT_EQ(utf8_length(text), 4u);
    EXPECT_EQ(utf8_next(text, 1), 3u);
    EXPECT_EQ(utf8_prev(text, 7), 4u);
    EXPECT_EQ(utf8_offset(text, 2), 3u);
    EXPECT_EQ(utf8_offset(text, 99), text.size());
    std::string broken = "x\xC3" "y\x82";
    EXPECT_EQ(utf8_length(broken), 4u) << "a stray byte is a character of its own";
    EXPECT_EQ(utf8_prev(broken, 4), 3u);
    EXPECT_EQ(utf8_encode(0x20AC), "\xE2\x82\xAC");
    EXPECT_EQ(utf8_encode(0xD800), "\xEF\xBF\xBD") << "no lone surrogates";
}

TEST(TextLayout, VisibleCharactersSkipSpaces) {
    EXPECT_EQ(utf8_visible_count("ab c\nd"), 4u);
    EXPECT_EQ(utf8_first_visible("ab c\nd", 3), "ab c");
    EXPECT_EQ(utf8_first_visible("ab c\nd", 0), "");
    EXPECT_EQ(utf8_first_visible("ab", 9), "ab");
    EXPECT_EQ(clip_text("abcdef", 3.5, one_per_byte), "abc");
    EXPECT_EQ(clip_text("\xC3\xB1\xC3\xB1", 3, one_per_byte), "\xC3\xB1") << "never half a character";
}

} // namespace
} // namespace eng
