// Where the frame goes in the window, and a real SDL window (on the dummy driver) showing it:
// scaling, bars, modes, title, resize and close events.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/io/image.hpp"
#include "engine/platform/window.hpp"
#include "tests/support/dummy_video.hpp"

namespace eng {
namespace {

// Placement is first checked as plain arithmetic against a table of rectangles. Windows on SDL's
// dummy driver then present small frames, and the pixels read back are compared with what
// fit_frame predicts, so the pixel tests rest on that table being right. The remaining tests drive
// the window's size, mode, screen and events. Size changes are followed by poll_events before the
// result is relied on.
TEST(FitFrame, PlacesTheFrameCentredInWholePixels) {
    const Vector2 frame(341, 192);
    struct Case {
        const char* name;
        Vector2 window;
        FrameStretch stretch;
        Rect2 expected;
    };
    // INTEGER takes the largest whole scale that fits: 800 x 500 allows 2.3 across and 2.6 down,
    // so 2, giving 682 x 384 with bars of 59 and 58. Halves in the offset round down, as 107.5
    // does in full HD. FIT rounds the free side to the nearest pixel: 1200 x 400 scales by 2.083,
    // and 710.4 becomes 710.
    const Case cases[] = {
        {"exact multiple", {1023, 576}, FrameStretch::INTEGER, {0, 0, 1023, 576}},
        {"bars on all sides", {800, 500}, FrameStretch::INTEGER, {59, 58, 682, 384}},
        {"full hd", {1920, 1080}, FrameStretch::INTEGER, {107, 60, 1705, 960}},
        {"the frame's own size", {341, 192}, FrameStretch::INTEGER, {0, 0, 341, 192}},
        {"smaller than one frame falls back to fit", {200, 200}, FrameStretch::INTEGER, {0, 43, 200, 113}},
        {"fit: width limits", {800, 500}, FrameStretch::FIT, {0, 25, 800, 450}},
        {"fit: height limits", {1200, 400}, FrameStretch::FIT, {245, 0, 710, 400}},
        {"fit: full hd", {1920, 1080}, FrameStretch::FIT, {1, 0, 1918, 1080}},
        {"no window", {0, 0}, FrameStretch::INTEGER, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fit_frame(frame, c.window, c.stretch), c.expected);
    }
    EXPECT_EQ(fit_frame(Vector2(0, 192), Vector2(800, 600), FrameStretch::FIT), Rect2()) << "no frame";
}

// A 4 x 2 frame whose every pixel has its own colour.
void make_test_frame(Image& img) {
    img.create(4, 2);
    // Red steps by thirds, which are the whole byte values 0, 85, 170 and 255, and green is 0 or 1
    // by row, so the eight pixels all differ and a swapped or shifted texel shows.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) img.set_pixel(x, y, Color(x / 3.0, y, 0.5, 1));
}

// Every window pixel is the frame pixel `fit_frame` puts there, or black outside it. Where a
// window pixel straddles two texels, either one will do: scalers round those differently.
void expect_shows(const Image& shown, const Image& frame, FrameStretch stretch) {
    Rect2 r = fit_frame(Vector2(frame.width(), frame.height()), Vector2(shown.width(), shown.height()), stretch);
    // Gives the first and last texel that one window pixel touches along one axis. With 4 texels
    // over 11 pixels, pixel 2 covers 0.73 to 1.09, so texels 0 and 1 are both accepted.
    auto texels = [](double from, double to, double pos, double size, int n) {
        int lo = int((from - pos) * n / size);
        // The small amount taken off keeps a pixel that ends exactly on a texel's edge from
        // claiming the next one: with 4 texels over 12 pixels, pixel 2 ends at 1.0 and must still
        // be texel 0 alone.
        int hi = int((to - pos) * n / size - 1e-9);
        return std::pair<int, int>(std::clamp(lo, 0, n - 1), std::clamp(hi, 0, n - 1));
    };
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            Color got = shown.get_pixel(x, y);
            bool good = false;
            // The pixel's centre decides whether it belongs to the frame or to the black bars,
            // which avoids ties at the rectangle's edges.
            if (!r.has_point(Vector2(x + 0.5, y + 0.5))) {
                good = got == Color(0, 0, 0, 1);
            } else {
                auto [x0, x1] = texels(x, x + 1, r.position.x, r.size.x, frame.width());
                auto [y0, y1] = texels(y, y + 1, r.position.y, r.size.y, frame.height());
                for (int fy : {y0, y1})
                    for (int fx : {x0, x1}) good = good || got == frame.get_pixel(fx, fy);
            }
            // Counts every wrong pixel but prints only the first five, so a badly wrong picture
            // does not flood the output.
            if (!good && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << ", " << y << " is " << got;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(WindowTest, OpensAtTheFramesSizeTimesTheScale) {
    QV_OPEN_DUMMY_WINDOW(window, dummy_window_settings(3));
    EXPECT_EQ(window->get_size(), Vector2(1023, 576));
    EXPECT_EQ(window->get_mode(), WindowMode::WINDOWED);
    EXPECT_EQ(window->get_title(), "test window");
    EXPECT_EQ(window->get_video_driver(), "dummy");
    window->set_title("Quenvar");
    EXPECT_EQ(window->get_title(), "Quenvar");
}

TEST(WindowTest, GoesOnlyToADisplayThatExists) {
    QV_OPEN_DUMMY_WINDOW(window, dummy_window_settings(1));
    const int screens = window->get_screen_count();
    ASSERT_GE(screens, 1);
    EXPECT_TRUE(window->set_current_screen(0));
    EXPECT_EQ(window->get_current_screen(), 0);
    // Valid indices run from 0 to screens - 1. Both refused moves must leave the window on display
    // 0.
    EXPECT_FALSE(window->set_current_screen(screens)) << "one past the last display";
    EXPECT_FALSE(window->set_current_screen(-1));
    EXPECT_EQ(window->get_current_screen(), 0);
}

TEST(WindowTest, ShowsTheFrameScaledWithBlackBars) {
    WindowSettings s = dummy_window_settings();
    s.frame_size = Vector2(4, 2);
    QV_OPEN_DUMMY_WINDOW(window, s);
    Image frame;
    make_test_frame(frame);
    struct Case {
        Vector2 window;
        FrameStretch stretch;
    };
    // In turn: an exact scale of 3, a scale of 2 with bars all round, a fractional scale filling
    // the width, and a window narrower than the frame, where INTEGER falls back to FIT.
    const Case cases[] = {{{12, 6}, FrameStretch::INTEGER},
                          {{11, 9}, FrameStretch::INTEGER},
                          {{11, 9}, FrameStretch::FIT},
                          {{3, 3}, FrameStretch::INTEGER}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << (c.stretch == FrameStretch::FIT ? " fit" : " integer"));
        window->set_size(c.window);
        // Lets the window take in its new size before presenting, since the frame is placed by
        // that size.
        window->poll_events();
        ASSERT_EQ(window->get_size(), c.window);
        window->set_stretch(c.stretch);
        window->present(frame);
        Image shown;
        ASSERT_EQ(window->read_back(shown), Error::OK);
        expect_shows(shown, frame, c.stretch);
    }
}

TEST(WindowTest, FollowsAFrameThatChangesSizeAndAnEmptyOne) {
    WindowSettings s = dummy_window_settings();
    s.frame_size = Vector2(4, 2);
    QV_OPEN_DUMMY_WINDOW(window, s);
    window->set_size(Vector2(8, 8));
    window->poll_events();
    Image small, big;
    make_test_frame(small);
    big.create(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) big.set_pixel(x, y, Color(0.25, x / 7.0, y / 7.0, 1));
    window->present(small);
    // The second frame has another size than the first, so anything kept at the old size would
    // show a cut or stretched picture. At 8 x 8 it fills the window pixel for pixel.
    window->present(big);
    Image shown;
    ASSERT_EQ(window->read_back(shown), Error::OK);
    expect_shows(shown, big, FrameStretch::INTEGER);

    // An empty image must clear the window; otherwise the big frame would still be seen at the
    // corner.
    window->present(Image());
    ASSERT_EQ(window->read_back(shown), Error::OK);
    EXPECT_EQ(shown.get_pixel(0, 0), Color(0, 0, 0, 1)) << "nothing to show is black";
}

TEST(WindowTest, SwitchesModes) {
    QV_OPEN_DUMMY_WINDOW(window, dummy_window_settings(2));
    // The order covers moves between the two full-size modes directly as well as into and out of
    // the windowed one.
    for (WindowMode m : {WindowMode::BORDERLESS, WindowMode::FULLSCREEN, WindowMode::WINDOWED, WindowMode::FULLSCREEN,
                         WindowMode::BORDERLESS}) {
        window->set_mode(m);
        EXPECT_EQ(window->get_mode(), m) << int(m);
    }
    window->set_mode(WindowMode::WINDOWED);
    window->poll_events();
    // Twice 341 x 192: the size from before the mode changes must have been remembered.
    EXPECT_EQ(window->get_size(), Vector2(682, 384)) << "back to the windowed size";
}

TEST(WindowTest, OpensInTheModeAsked) {
    WindowSettings s = dummy_window_settings();
    s.mode = WindowMode::BORDERLESS;
    QV_OPEN_DUMMY_WINDOW(window, s);
    EXPECT_EQ(window->get_mode(), WindowMode::BORDERLESS);
}

TEST(WindowTest, ReportsResizesOnceAndCloseRequests) {
    QV_OPEN_DUMMY_WINDOW(window, dummy_window_settings());
    // Empties the queue of whatever opening the window produced, so the count below covers only
    // the resize made here.
    window->poll_events();
    window->set_size(Vector2(700, 400));
    std::vector<WindowEvent> events = window->poll_events();
    int resized = 0;
    for (const WindowEvent& e : events)
        if (e.type == WindowEvent::Type::RESIZED) {
            ++resized;
            EXPECT_EQ(e.size, Vector2(700, 400));
        }
    EXPECT_EQ(resized, 1);
    EXPECT_TRUE(window->poll_events().empty()) << "nothing new";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL answers 1 when the event was queued, 0 when a filter dropped it and a negative number on
    // error.
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    events = window->poll_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, WindowEvent::Type::CLOSE_REQUESTED);
}

TEST(WindowTest, RefusesToOpenWithoutAVideoDriver) {
    WindowSettings s = dummy_window_settings();
    s.video_driver = "no-such-driver";
    std::string error;
    // Opening fails by returning null and giving a reason in the string, so callers must test the
    // pointer.
    EXPECT_EQ(Window::open(s, error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace eng
