/*
 * Sends window requests through MainLoopDisplay to a real main loop, then compares the window's
 * mode with what the display recorded. The window must be opened first, and a test is skipped
 * where that fails.
 */
#include <gtest/gtest.h>

#include "engine/platform/main_loop.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "src/autoload/display_target.hpp"
#include "tests/support/dummy_video.hpp"

namespace qv::test {
namespace {

// The settings' window requests reach a real window (on the dummy driver).
class MainLoopDisplayTest : public ::testing::Test {
protected:
    // The loop is built on this tree, so the tree has to be declared first and destroyed last.
    eng::SceneTree tree{new eng::Viewport()};
    eng::MainLoop loop{tree};
};

TEST_F(MainLoopDisplayTest, RequestsReachTheWindowAndAreRecorded) {
    if (!loop.open_window(eng::dummy_window_settings(1))) GTEST_SKIP() << "no dummy video driver";
    MainLoopDisplay display(loop);
    display.set_size({700, 400});
    display.set_mode(eng::WindowMode::BORDERLESS);
    display.set_current_screen(0);
    EXPECT_EQ(loop.get_window()->get_mode(), eng::WindowMode::BORDERLESS);
    EXPECT_EQ(display.recorded.mode, eng::WindowMode::BORDERLESS);
    // Size and screen are checked in the record only; the mode is also read back from the window.
    EXPECT_EQ(display.recorded.size, eng::Vector2(700, 400));
    EXPECT_EQ(display.recorded.screen, 0);
}

TEST_F(MainLoopDisplayTest, AModeChosenForTheRunIsKept) {
    if (!loop.open_window(eng::dummy_window_settings(1))) GTEST_SKIP() << "no dummy video driver";
    // With true as the second argument the window keeps its mode: FULLSCREEN is recorded, but the
    // window stays WINDOWED.
    MainLoopDisplay display(loop, true);
    display.set_mode(eng::WindowMode::FULLSCREEN);
    EXPECT_EQ(loop.get_window()->get_mode(), eng::WindowMode::WINDOWED);
    EXPECT_EQ(display.recorded.mode, eng::WindowMode::FULLSCREEN) << "the setting itself is still taken";
}

} // namespace
} // namespace qv::test
