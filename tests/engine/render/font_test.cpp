#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "engine/core/log.hpp"

#include "engine/render/font.hpp"

namespace {

// Widths are remembered per size and line, so what a second look-up returns must be what the
// font measures, whatever was asked before and whichever font is open.
class FontMeasureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!eng::is_font_available(8)) GTEST_SKIP() << "no font on this machine";
    }
    void TearDown() override {
        eng::set_font_path(eng::DEFAULT_FONT_PATH);
        eng::set_fallback_font_path(eng::FALLBACK_FONT_PATH);
    }
};

TEST_F(FontMeasureTest, RemeasuringGivesTheSameSizeAtEachSize) {
    struct Case {
        const char* text;
        int size;
    };
    const Case cases[] = {{"HP 120/120", 8}, {"HP 120/120", 16}, {"a\nwider line", 8}, {"wider line\na", 8}, {"", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eng::clear_text_cache();
        eng::Vector2 first = eng::measure_text(c.text, c.size);
        eng::Vector2 again = eng::measure_text(c.text, c.size);
        EXPECT_EQ(first, again);
        eng::clear_text_cache();
        EXPECT_EQ(eng::measure_text(c.text, c.size), first);
    }
    // A line cached at one size says nothing about another size.
    EXPECT_LT(eng::measure_text("HP 120/120", 8).x, eng::measure_text("HP 120/120", 16).x);
    // The widest line counts, in either order, from cached lines too.
    EXPECT_EQ(eng::measure_text("a\nwider line", 8).x, eng::measure_text("wider line", 8).x);
    EXPECT_EQ(eng::measure_text("wider line\na", 8).x, eng::measure_text("wider line", 8).x);
}

TEST_F(FontMeasureTest, AnotherFontForgetsTheWidthsOfTheLastOne) {
    const std::string text = "Ashgild";
    eng::Vector2 regular = eng::measure_text(text, 12);
    ASSERT_GT(regular.x, 0);
    eng::set_font_path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    if (!eng::is_font_available(12)) GTEST_SKIP() << "no bold font on this machine";
    EXPECT_GT(eng::measure_text(text, 12).x, regular.x) << "bold letters are wider";
    eng::set_font_path(eng::DEFAULT_FONT_PATH);
    EXPECT_EQ(eng::measure_text(text, 12), regular);
}

// The texts use letters the main font has not ("》" before every pickup's title); those come from
// the fallback font, the rest of the line from the main one, on one baseline.
class FontFallbackTest : public FontMeasureTest {
protected:
    void SetUp() override {
        FontMeasureTest::SetUp();
        if (IsSkipped()) return;
        eng::set_font_path(eng::FALLBACK_FONT_PATH);
        const bool there = eng::is_font_available(8);
        eng::set_font_path(eng::DEFAULT_FONT_PATH);
        if (!there) GTEST_SKIP() << "no fallback font on this machine";
    }
    static int ink(const eng::TextRun* run) {
        return run ? std::accumulate(run->coverage.begin(), run->coverage.end(), 0) : 0;
    }
    // The width and ink of `text` drawn by `path` as the only font.
    static std::pair<int, int> alone(const std::string& path, const std::string& text, int size) {
        eng::set_font_path(path);
        eng::set_fallback_font_path("");
        const eng::TextRun* run = eng::get_text_run(text, size);
        const std::pair<int, int> got{run ? run->width : 0, ink(run)};
        eng::set_font_path(eng::DEFAULT_FONT_PATH);
        eng::set_fallback_font_path(eng::FALLBACK_FONT_PATH);
        return got;
    }
};

TEST_F(FontFallbackTest, AMissingLetterIsDrawnByTheFallbackAndTheRestByTheMainFont) {
    const std::string mark = "\u300B"; // 》
    const std::pair<int, int> fallback_mark = alone(eng::FALLBACK_FONT_PATH, mark, 12);
    const std::pair<int, int> main_box = alone(eng::DEFAULT_FONT_PATH, mark, 12);
    ASSERT_GT(fallback_mark.second, 0);
    ASSERT_NE(fallback_mark, main_box) << "the main font only has its box for it";

    const eng::TextRun* run = eng::get_text_run(mark, 12);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(std::make_pair(run->width, ink(run)), fallback_mark);
    EXPECT_EQ(eng::measure_text(mark, 12).x, fallback_mark.first);

    // A mixed line: each piece in its own font, the widths adding up, drawn as measured.
    const std::pair<int, int> head = alone(eng::DEFAULT_FONT_PATH, "Ash", 12);
    const std::pair<int, int> tail = alone(eng::DEFAULT_FONT_PATH, "gild", 12);
    const std::string line = "Ash" + mark + "gild";
    eng::clear_text_cache();
    const eng::TextRun* mixed = eng::get_text_run(line, 12);
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->width, head.first + fallback_mark.first + tail.first);
    EXPECT_EQ(ink(mixed), head.second + fallback_mark.second + tail.second);
    EXPECT_EQ(eng::measure_text(line, 12).x, mixed->width);
    EXPECT_GE(mixed->ascent, eng::get_font_ascent(12)) << "one baseline, no lower than the main font's";
    EXPECT_EQ(mixed->coverage.size(), size_t(mixed->width) * size_t(mixed->height));
}

TEST_F(FontFallbackTest, PlainTextAndBrokenTextAreTheMainFontsAlone) {
    const char* const texts[] = {"HP 120/120", "caf\u00E9", "\xE3\x80", "a\xFF\xFE\x62", "\xF0\x9F"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::pair<int, int> main_only = alone(eng::DEFAULT_FONT_PATH, text, 10);
        eng::clear_text_cache();
        const eng::TextRun* run = eng::get_text_run(text, 10);
        EXPECT_EQ(std::make_pair(run ? run->width : 0, ink(run)), main_only);
    }
}

TEST_F(FontFallbackTest, WithoutTheFallbackFileTheMainFontsBoxShowsAndItIsSaidOnce) {
    const std::pair<int, int> main_box = alone(eng::DEFAULT_FONT_PATH, "\u300B", 12);
    eng::LogCapture log;
    eng::set_fallback_font_path("/nonexistent/fallback.ttf");
    for (int size : {8, 12}) EXPECT_GT(eng::measure_text("\u300B", size).x, 0);
    const eng::TextRun* run = eng::get_text_run("\u300B", 12);
    EXPECT_EQ(std::make_pair(run ? run->width : 0, ink(run)), main_box);
    EXPECT_EQ(log.count("/nonexistent/fallback.ttf"), 1u);
    EXPECT_EQ(eng::measure_text("plain", 8).x, alone(eng::DEFAULT_FONT_PATH, "plain", 8).first);
}

} // namespace
