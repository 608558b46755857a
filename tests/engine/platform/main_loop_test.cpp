// The main loop: headless runs step a fixed 1/60 s per frame and render the root's frame; in a
// window (the dummy driver) real time drives 60 physics steps a second, the frame is shown,
// resizes reach the root viewport and a close request quits.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/image.hpp"
#include "engine/platform/main_loop.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/viewport.hpp"
#include "tests/support/dummy_video.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// Counts its steps, paints the top-left pixel, and quits the tree after `quit_after` frames.
class LoopProbe : public Node2D {
    ENG_CLASS(LoopProbe, Node2D)
public:
    int physics_steps = 0;
    int frames = 0;
    int quit_after = -1;
    int exit_code = 0;

    void _physics_process(double) override { ++physics_steps; }
    void _process(double) override {
        if (++frames == quit_after) get_tree()->quit(exit_code);
    }
    void _draw() override { draw_rect(Rect2(0, 0, 1, 1), Color(0, 1, 0, 1)); }
};

// Writes down the focus notifications it gets; frees itself on the first one when asked.
class FocusProbe : public Node {
    ENG_CLASS(FocusProbe, Node)
public:
    std::vector<std::string>* heard = nullptr;
    bool leave_on_focus = false;

    void _notification(int what) override {
        Super::_notification(what);
        if (what != NOTIFICATION_WM_FOCUS_IN && what != NOTIFICATION_WM_FOCUS_OUT) return;
        heard->push_back(std::string(get_name().c_str()) + (what == NOTIFICATION_WM_FOCUS_IN ? " in" : " out"));
        if (leave_on_focus) free();
    }
};

class MainLoopTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        tree.reset();
        tree = std::make_unique<SceneTree>(new Viewport());
        probe = make<LoopProbe>("Probe", root());
        loop = std::make_unique<MainLoop>(*tree);
    }
    void TearDown() override {
        loop.reset();
        TreeFixture::TearDown();
    }
    Viewport* view() const { return static_cast<Viewport*>(root()); }

    void count_size_changes() {
        view()->connect("size_changed", Callable::from_function(nullptr, [this](std::span<const Value>) -> Value {
                            ++size_changes;
                            return {};
                        }));
    }

    LoopProbe* probe = nullptr;
    std::unique_ptr<MainLoop> loop;
    int size_changes = 0;
};

TEST_F(MainLoopTest, HeadlessRunsTheFramesAskedEachOnePhysicsStep) {
    EXPECT_TRUE(loop->is_headless());
    EXPECT_EQ(loop->run(30), 0);
    EXPECT_EQ(loop->get_frames_run(), 30u);
    EXPECT_EQ(probe->frames, 30);
    EXPECT_EQ(probe->physics_steps, 30);
    EXPECT_EQ(view()->get_render_count(), 30u);
    EXPECT_EQ(view()->get_frame().get_pixel(0, 0), Color(0, 1, 0, 1));
    EXPECT_EQ(clock().ticks_usec(), 30u * 16667u) << "the injected clock moves with the frames";
}

TEST_F(MainLoopTest, RunStopsWhenTheTreeQuitsAndReturnsItsCode) {
    probe->quit_after = 12;
    probe->exit_code = 3;
    EXPECT_EQ(loop->run(), 3);
    EXPECT_EQ(probe->frames, 12);
    EXPECT_EQ(loop->get_frames_run(), 12u);
    EXPECT_FALSE(loop->step()) << "a quit tree steps no more";
    EXPECT_EQ(probe->frames, 12);
}

TEST_F(MainLoopTest, RealTimeRunsSixtyPhysicsStepsASecond) {
    struct Case {
        double delta;
        int steps_after;
    };
    // Frames at 144 Hz, then a slow one, then a stall longer than eight steps.
    const Case cases[] = {{1 / 144.0, 0}, {1 / 144.0, 0}, {1 / 144.0, 1}, {1 / 144.0, 1},
                          {0.05, 4},      {0.5, 12}};
    for (const Case& c : cases) {
        loop->iterate(c.delta);
        EXPECT_EQ(probe->physics_steps, c.steps_after) << c.delta;
    }
    EXPECT_EQ(probe->frames, 6) << "one frame per iteration whatever the steps";
}

TEST(MainLoopRoot, ARootThatIsNotAViewportIsReported) {
    LogCapture log;
    SceneTree tree;
    MainLoop loop(tree);
    EXPECT_EQ(loop.get_root_viewport(), nullptr);
    EXPECT_TRUE(log.contains("not a Viewport"));
    EXPECT_EQ(loop.run(2), 0) << "it still steps";
    EXPECT_EQ(tree.get_frame(), 2u);
}

TEST_F(MainLoopTest, AWindowShowsTheRootsFrame) {
    if (!loop->open_window(dummy_window_settings(2))) GTEST_SKIP() << "no dummy video driver";
    EXPECT_FALSE(loop->is_headless());
    ASSERT_TRUE(loop->step());
    Image shown;
    ASSERT_EQ(loop->get_window()->read_back(shown), Error::OK);
    ASSERT_EQ(shown.width(), 682);
    EXPECT_EQ(shown.get_pixel(0, 0), Color(0, 1, 0, 1)) << "the probe's pixel, twice as big";
    EXPECT_EQ(shown.get_pixel(1, 1), Color(0, 1, 0, 1));
    EXPECT_EQ(shown.get_pixel(2, 0), Color(0, 0, 0, 1));
}

TEST_F(MainLoopTest, WindowResizesReachTheRootViewport) {
    count_size_changes();
    if (!loop->open_window(dummy_window_settings(2))) GTEST_SKIP() << "no dummy video driver";
    EXPECT_EQ(view()->get_window_size(), Vector2(682, 384));
    EXPECT_EQ(size_changes, 1);

    loop->get_window()->set_size(Vector2(1000, 600));
    loop->step();
    EXPECT_EQ(view()->get_window_size(), Vector2(1000, 600));
    EXPECT_EQ(view()->get_size(), Vector2(341, 192)) << "the logical size stays";
    EXPECT_EQ(view()->get_frame().width(), 341);
    EXPECT_EQ(size_changes, 2);
    loop->step();
    EXPECT_EQ(size_changes, 2) << "no resize, no signal";

    loop->close_window();
    EXPECT_TRUE(loop->is_headless());
    EXPECT_EQ(view()->get_window_size(), Vector2(341, 192));
}

TEST_F(MainLoopTest, FocusEventsReachEveryNodeInTreeOrderAlsoHeadless) {
    std::vector<std::string> heard;
    auto* outer = make<FocusProbe>("Outer", root());
    auto* leaving = make<FocusProbe>("Leaving", outer);
    auto* inner = make<FocusProbe>("Inner", leaving);
    auto* after = make<FocusProbe>("After", outer);
    for (FocusProbe* p : {outer, leaving, inner, after}) p->heard = &heard;
    leaving->leave_on_focus = true;
    ASSERT_TRUE(loop->is_headless());

    loop->handle_window_event({WindowEvent::Type::FOCUS_OUT, {}});
    EXPECT_EQ(heard, (std::vector<std::string>{"Outer out", "Leaving out", "After out"}))
        << "a node that goes on the way takes its children with it and the rest still hear it";
    heard.clear();
    loop->handle_window_event({WindowEvent::Type::FOCUS_IN, {}});
    EXPECT_EQ(heard, (std::vector<std::string>{"Outer in", "After in"}));
    heard.clear();
    loop->handle_window_event({WindowEvent::Type::SHOWN, {}});
    loop->handle_window_event({WindowEvent::Type::RESIZED, Vector2(682, 384)});
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(view()->get_window_size(), Vector2(682, 384));
}

TEST_F(MainLoopTest, ACloseRequestQuitsUnlessAHandlerTakesIt) {
    if (!loop->open_window(dummy_window_settings())) GTEST_SKIP() << "no dummy video driver";
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    int asked = 0;
    loop->set_close_handler([&] { ++asked; });
    SDL_PushEvent(&quit);
    EXPECT_TRUE(loop->step());
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(tree->is_quit_requested());

    loop->set_close_handler(nullptr);
    SDL_PushEvent(&quit);
    EXPECT_FALSE(loop->step());
    EXPECT_TRUE(tree->is_quit_requested());
    EXPECT_EQ(probe->frames, 1) << "the frame after the request does not run";
}

TEST_F(MainLoopTest, AWindowedRunStopsAfterItsFrames) {
    if (!loop->open_window(dummy_window_settings())) GTEST_SKIP() << "no dummy video driver";
    loop->set_max_fps(1000); // keeps the test quick; frames still run in real time
    EXPECT_EQ(loop->run(5), 0);
    EXPECT_EQ(probe->frames, 5);
    EXPECT_GE(probe->physics_steps, 1) << "the first frame is one step long";
}

} // namespace
} // namespace eng
