// The current camera of a viewport: taking and giving back the view, what it draws under the
// canvas, and the same frame in a window as headless.

#include "engine/scene3d/camera3d.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.hpp"
#include "engine/io/image.hpp"
#include "engine/platform/main_loop.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/color_rect.hpp"
#include "tests/support/arena3d.hpp"
#include "tests/support/dummy_video.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// Runs cameras in a small scene tree whose root is itself a Viewport, and judges them by which one
// get_current names for a view and by single pixels of the drawn frame. Ceiling, floor, clear
// colour and canvas each have a colour of their own, so one pixel tells which of them is on top at
// that place. Pixels are read only after a step of the tree, which draws the frame, while changes
// of the current camera are checked at once.
const Color CEILING(0.2, 0.2, 0.6, 1);
const Color FLOOR(0.6, 0.4, 0.2, 1);

class Camera3DTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        tree.reset();
        // The old tree is reset first: assigning alone would build the new one while the old still
        // lived.
        tree = std::make_unique<SceneTree>(new Viewport());
        view()->set_size(Vector2(64, 48));
        view()->set_clear_color(Color(1, 0, 1, 1));
    }
    // The cast holds only because SetUp gave the tree a Viewport as its root.
    Viewport* view() const { return static_cast<Viewport*>(root()); }
    Camera3D* camera(const char* name, Node* parent, bool current) {
        auto* c = make<Camera3D>(name, parent);
        c->set_ceiling_color(CEILING);
        c->set_floor_color(FLOOR);
        c->set_current(current);
        return c;
    }
    Color pixel(int x, int y) { return view()->get_frame().get_pixel(x, y); }
};

TEST_F(Camera3DTest, TheCurrentCameraDrawsUnderTheCanvasLayers) {
    tree->step_frame();
    EXPECT_EQ(pixel(1, 1), Color(1, 0, 1, 1)) << "no camera: the clear colour";

    Camera3D* eye = camera("Eye", root(), true);
    auto* hud = make<CanvasLayer>("Hud", root());
    auto* bar = make<ColorRect>("Bar", hud);
    // The bar covers rows 0 to 3, so row 1 shows the canvas and row 10 the camera's picture
    // beneath it.
    bar->set_size(Vector2(64, 4));
    bar->set_frame_color(Color(1, 1, 1, 1));
    tree->step_frame();
    EXPECT_EQ(pixel(1, 1), Color(1, 1, 1, 1)) << "the layer on top";
    EXPECT_EQ(pixel(1, 10), CEILING);
    EXPECT_EQ(pixel(1, 40), FLOOR);
    // A level camera puts the horizon at half of 48 rows: row 23 is the last of the ceiling, row
    // 24 the first of the floor.
    EXPECT_EQ(pixel(1, 23), CEILING) << "the rows above the middle";
    EXPECT_EQ(pixel(1, 24), FLOOR);

    eye->clear_current();
    tree->step_frame();
    EXPECT_EQ(pixel(1, 40), Color(1, 0, 1, 1)) << "let go: nothing under the canvas";
}

TEST_F(Camera3DTest, TheCameraCurrentBeforeTakesTheViewBack) {
    Camera3D* first = camera("First", root(), true);
    Camera3D* second = camera("Second", root(), true);
    EXPECT_FALSE(first->is_current());
    EXPECT_TRUE(second->is_current());
    EXPECT_EQ(Camera3D::get_current(view()), second);
    // Freed without giving up the view first, so leaving must hand it back.
    second->free();
    EXPECT_TRUE(first->is_current());
    EXPECT_EQ(Camera3D::get_current(view()), first);

    // Outside the tree it waits: current once it enters.
    auto* waiting = new Camera3D();
    waiting->set_current(true);
    EXPECT_TRUE(waiting->is_current());
    root()->add_child(waiting);
    EXPECT_EQ(Camera3D::get_current(view()), waiting);

    // A camera in a sub-view is that view's, not the root's.
    auto* sub = make<Viewport>("Sub", root());
    Camera3D* inner = camera("Inner", sub, true);
    EXPECT_EQ(Camera3D::get_current(sub), inner);
    EXPECT_EQ(Camera3D::get_current(view()), waiting);
    waiting->free();
    // With both gone there is no earlier camera left to fall back on.
    first->free();
    EXPECT_EQ(Camera3D::get_current(view()), nullptr);
    EXPECT_EQ(Camera3D::get_current(sub), inner) << "the root's cameras going leave the sub-view's alone";
    auto* back = camera("Back", root(), true);
    sub->free();
    EXPECT_EQ(Camera3D::get_current(view()), back);
}

TEST_F(Camera3DTest, RefusesAFieldOfViewOutOfRangeAndKeepsTheOld) {
    Camera3D* eye = camera("Eye", root(), true);
    LogCapture log;
    // 0.99 and 179.5 lie just outside the two limits. NaN needs its own case, as it compares false
    // with both of them.
    for (double fov : {0.0, 0.99, 179.5, -70.0, double(NAN)}) {
        eye->set_fov(fov);
        EXPECT_EQ(eye->get_fov(), 70) << fov;
    }
    EXPECT_EQ(log.count("fov must be between 1 and 179 degrees"), 5u);
    eye->set_near(0);
    // 0.01 lies in front of the near plane, still at 0.05 because the 0 was refused.
    eye->set_far(0.01);
    EXPECT_EQ(eye->get_near(), 0.05);
    EXPECT_EQ(eye->get_far(), 100);
}

TEST_F(Camera3DTest, AWindowShowsTheSameFrameAsHeadless) {
    auto* eye = camera("Eye", root(), true);
    eye->set_translation({0, 1, 3});
    arena::add_square_room(root(), 8, 2, "assets/sprites/golden/wall.png");
    arena::add_figure(root(), {0.5, 0, -1}, arena::figure_sheet(), 1);
    tree->step_frame();
    // Taken before the loop steps, since that step draws the view again.
    Image headless;
    headless.create_from_data(view()->get_frame().width(), view()->get_frame().height(), view()->get_frame().data());

    MainLoop loop(*tree);
    if (!loop.open_window(dummy_window_settings(1))) GTEST_SKIP() << "no dummy video driver";
    ASSERT_TRUE(loop.step());
    Image shown;
    ASSERT_EQ(loop.get_window()->read_back(shown), Error::OK);
    ASSERT_EQ(shown.width(), headless.width());
    ASSERT_EQ(shown.height(), headless.height());
    EXPECT_EQ(shown.data(), headless.data());
    EXPECT_EQ(view()->get_frame().data(), headless.data()) << "a step later, nothing moved";
}

} // namespace
} // namespace eng
