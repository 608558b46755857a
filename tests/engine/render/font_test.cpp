#include <gtest/gtest.h>

#include <string>

#include "engine/render/font.hpp"

namespace {

// Widths are remembered per size and line, so what a second look-up returns must be what the
// font measures, whatever was asked before and whichever font is open.
class FontMeasureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!eng::is_font_available(8)) GTEST_SKIP() << "no font on this machine";
    }
    void TearDown() override { eng::set_font_path(eng::DEFAULT_FONT_PATH); }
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

} // namespace
