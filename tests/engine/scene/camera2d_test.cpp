// Cameras: the view they give their viewport (limits, zoom, offset, look offset, rotation),
// smoothing and its reset, drag margins, and which camera is current as cameras come and go.

#include "engine/scene/camera2d.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/viewport.hpp"
#include "tests/support/view_fixture.hpp"

namespace eng {
namespace {

constexpr double HALF_W = 170.5; // half the 341 x 192 view
constexpr double HALF_H = 96.0;
constexpr double STEP = 1.0 / 60.0;

class Camera2DTest : public ViewFixture {
protected:
    // Places the camera and makes it current before it enters the tree, so it takes the view on
    // entry and a test can read the view without a step. A second call takes the view from the
    // first camera.
    Camera2D* camera(const char* name, Vector2 at, Node* parent = nullptr) {
        auto* cam = make<Camera2D>(name);
        cam->set_position(at);
        cam->set_current(true);
        (parent ? parent : view())->add_child(cam);
        return cam;
    }
    // The world point at the centre of the view, read back from the canvas transform.
    Vector2 view_center() const {
        // The inverse turns view coordinates into world coordinates and undoes zoom and rotation
        // as well as position.
        return view()->get_canvas_transform().affine_inverse().xform(Vector2(HALF_W, HALF_H));
    }
    void set_limits(Camera2D* cam, int left, int top, int right, int bottom) {
        cam->set_limit_left(left);
        cam->set_limit_top(top);
        cam->set_limit_right(right);
        cam->set_limit_bottom(bottom);
    }
};

TEST_F(Camera2DTest, CurrentCameraCentresTheViewOnItself) {
    camera("Camera", Vector2(400, 300));
    EXPECT_VEC_NEAR(view_center(), Vector2(400, 300));
    EXPECT_RECT_NEAR(view()->get_visible_world_rect(), Rect2(400 - HALF_W, 300 - HALF_H, 341, 192));

    auto* idle = make<Camera2D>("NotCurrent");
    idle->set_position(Vector2(-900, -900));
    view()->add_child(idle);
    tree->step_frame();
    EXPECT_VEC_NEAR(view_center(), Vector2(400, 300)) << "a camera that is not current changes nothing";
}

// The camera's position is relative to its parent, so (300, 200) plus (0, -20) gives (300, 180).
TEST_F(Camera2DTest, FollowsItsParentEachFrame) {
    auto* heroine = make<Node2D>("Heroine", view());
    Camera2D* cam = camera("Camera", Vector2(0, -20), heroine);
    heroine->set_position(Vector2(300, 200));
    tree->step_frame();
    EXPECT_VEC_NEAR(view_center(), Vector2(300, 180));
    EXPECT_VEC_NEAR(cam->get_camera_screen_center(), Vector2(300, 180));
}

// ---------------------------------------------------------------- limits

struct LimitCase {
    const char* name;
    Vector2 camera_at;
    Vector2 zoom;
    int left, top, right, bottom;
    Vector2 center;
};

class CameraLimitTest : public Camera2DTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(CameraLimitTest, ViewStaysInsideTheLimits) {
    const LimitCase& c = GetParam();
    Camera2D* cam = camera("Camera", c.camera_at);
    cam->set_zoom(c.zoom);
    set_limits(cam, c.left, c.top, c.right, c.bottom);
    tree->step_frame();
    EXPECT_VEC_NEAR(cam->get_camera_screen_center(), c.center);
    EXPECT_VEC_NEAR(view_center(), c.center);
}

const Vector2 ONE{1, 1};
// The lambda makes the case's name part of the test's name, so names must be unique and hold only
// letters, digits and underscores. At zoom 2 the view covers 682 by 384, more than the 600 by 300
// room, which is then centred at (300, 150).
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraLimitTest,
    ::testing::Values(LimitCase{"Inside", {500, 300}, ONE, 0, 0, 1000, 600, {500, 300}},
                      LimitCase{"PastLeftAndTop", {20, 10}, ONE, 0, 0, 1000, 600, {HALF_W, HALF_H}},
                      LimitCase{"PastRightAndBottom", {990, 590}, ONE, 0, 0, 1000, 600, {1000 - HALF_W, 600 - HALF_H}},
                      LimitCase{"NegativeLimits", {-2000, 0}, ONE, -1000, -500, 0, 0, {-1000 + HALF_W, -HALF_H}},
                      // A room narrower and shorter than the view sits centred between its limits.
                      LimitCase{"LevelSmallerThanTheView", {0, 0}, ONE, 100, 50, 300, 150, {200, 100}},
                      LimitCase{"LevelExactlyTheView", {900, 900}, ONE, 0, 0, 341, 192, {HALF_W, HALF_H}},
                      // Zoomed in, the view is half as large and may go nearer the limits.
                      LimitCase{"ZoomedInNearerTheEdge", {20, 10}, {0.5, 0.5}, 0, 0, 1000, 600, {HALF_W / 2, HALF_H / 2}},
                      // Zoomed out to twice the size, the same room is now too small.
                      LimitCase{"ZoomedOutPastTheRoom", {300, 150}, {2, 2}, 0, 0, 600, 300, {300, 150}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Camera2DTest, LimitChangesApplyAtOnce) {
    Camera2D* cam = camera("Camera", Vector2(50, 50));
    cam->set_limit_left(0);
    cam->set_limit_top(0);
    // No frame has been stepped, so the setters themselves must move the view. The camera at (50,
    // 50) is too near the corner, and the centre is pushed to (170.5, 96).
    EXPECT_VEC_NEAR(view_center(), Vector2(HALF_W, HALF_H));
    cam->set_limit_left(-Camera2D::LIMIT_DEFAULT);
    cam->set_limit_top(-Camera2D::LIMIT_DEFAULT);
    EXPECT_VEC_NEAR(view_center(), Vector2(50, 50));
}

// ---------------------------------------------------------------- zoom, offsets, rotation

TEST_F(Camera2DTest, ZoomBelowOneShowsLessOfTheWorld) {
    Camera2D* cam = camera("Camera", Vector2(400, 300));
    cam->set_zoom(Vector2(0.5, 0.5));
    EXPECT_RECT_NEAR(view()->get_visible_world_rect(), Rect2(400 - HALF_W / 2, 300 - HALF_H / 2, HALF_W, HALF_H));
    // A world pixel covers two view pixels.
    box("Coin", view(), Rect2(400, 300, 5, 5), Color(1, 1, 0, 1));
    tree->step_frame();
    // The coin starts at the centre of the view and its 5 world pixels cover 10 view pixels, from
    // 170.5 to 180.5 across and from 96 to 106 down. The first two points lie inside that square
    // and the third outside.
    EXPECT_EQ(pixel(171, 96), Color(1, 1, 0, 1));
    EXPECT_EQ(pixel(179, 104), Color(1, 1, 0, 1));
    EXPECT_EQ(pixel(182, 107), Color(0, 0, 0, 1));
}

TEST_F(Camera2DTest, ZoomMustBePositive) {
    Camera2D* cam = camera("Camera", Vector2());
    LogCapture log;
    cam->set_zoom(Vector2(0, 1));
    cam->set_zoom(Vector2(-1, -1));
    // NaN compares false with every number, so a test for zero or less would let it through. It
    // has to fail a test for greater than zero.
    cam->set_zoom(Vector2(NAN, 1));
    EXPECT_EQ(cam->get_zoom(), Vector2(1, 1));
    EXPECT_EQ(log.count("zoom must be positive"), 3u);
}

TEST_F(Camera2DTest, OffsetMovesTheViewButNotPastTheLimits) {
    Camera2D* cam = camera("Camera", Vector2(500, 300));
    set_limits(cam, 0, 0, 1000, 600);
    cam->set_offset(Vector2(12, -7)); // a shake
    EXPECT_VEC_NEAR(view_center(), Vector2(512, 293));
    EXPECT_VEC_NEAR(cam->get_camera_position(), Vector2(500, 300)) << "the camera itself has not moved";

    // At 829.5 the view already touches the right limit, so the 12 to the right is lost. The axes
    // are limited separately, and the 7 upward still shows.
    cam->set_position(Vector2(1000 - HALF_W, 300));
    cam->force_update_scroll();
    EXPECT_VEC_NEAR(view_center(), Vector2(1000 - HALF_W, 293)) << "the shake stops at the wall";
}

// A positive offset uses the top margin and a negative one the bottom margin, the side opposite to
// the look. Half the view is 96 high, so the view moves down by 48 for 0.5 and up by 24 for 0.25.
TEST_F(Camera2DTest, LookOffsetPushesTheViewTowardAMargin) {
    Camera2D* cam = camera("Camera", Vector2(500, 300));
    cam->set_drag_margin_top(0.5);
    cam->set_drag_margin_bottom(0.25);
    cam->set_v_offset(1.0); // look down: the view moves by the top margin of half the view
    EXPECT_VEC_NEAR(view_center(), Vector2(500, 300 + HALF_H * 0.5));
    cam->set_v_offset(-1.0);
    EXPECT_VEC_NEAR(view_center(), Vector2(500, 300 - HALF_H * 0.25));
}

TEST_F(Camera2DTest, RotatingCameraTurnsTheView) {
    Camera2D* cam = camera("Camera", Vector2(100, 100));
    cam->set_rotation_degrees(90);
    cam->force_update_scroll();
    EXPECT_VEC_NEAR(view()->get_canvas_transform().xform(Vector2(100, 150)), Vector2(HALF_W, HALF_H + 50))
        << "without rotating the view stays upright";
    cam->set_rotating(true);
    Transform2D to_view = view()->get_canvas_transform();
    EXPECT_VEC_NEAR(to_view.xform(Vector2(100, 100)), Vector2(HALF_W, HALF_H));
    // Turned a quarter clockwise with the camera: what is below the camera shows right of the centre.
    EXPECT_VEC_NEAR(to_view.xform(Vector2(100, 150)), Vector2(HALF_W + 50, HALF_H));
}

TEST_F(Camera2DTest, TopLeftAnchorPutsTheCameraAtTheCorner) {
    Camera2D* cam = camera("Camera", Vector2(100, 40));
    cam->set_anchor_mode(Camera2D::AnchorMode::FIXED_TOP_LEFT);
    EXPECT_RECT_NEAR(view()->get_visible_world_rect(), Rect2(100, 40, 341, 192));
    // The right edge of the view would be at 441, past the limit of 400, so the left edge moves
    // back to 59.
    set_limits(cam, 0, 0, 400, 1000);
    EXPECT_RECT_NEAR(view()->get_visible_world_rect(), Rect2(400 - 341, 40, 341, 192));
}

// ---------------------------------------------------------------- smoothing

TEST_F(Camera2DTest, SmoothingEasesTowardTheTargetAndTheFirstPlacementJumps) {
    auto* cam = make<Camera2D>("Camera");
    cam->set_smoothing_enabled(true);
    cam->set_smoothing_speed(6.0);
    cam->set_current(true);
    view()->add_child(cam);
    cam->set_position(Vector2(300, 0)); // placed in ready, after entering: still a jump
    tree->step_frame();
    EXPECT_VEC_NEAR(view_center(), Vector2(300, 0));

    cam->set_position(Vector2(400, 0));
    tree->step_frame();
    // A frame covers speed times frame time of the distance left, here 6/60 or a tenth: from 300
    // to 310, then to 319. The steps keep shrinking, so the end is checked with a tolerance.
    double first = 300 + 100 * 6.0 * STEP;
    EXPECT_VEC_NEAR(view_center(), Vector2(first, 0));
    EXPECT_VEC_NEAR(cam->get_camera_position(), Vector2(400, 0)) << "heading for the camera";
    tree->step_frame();
    EXPECT_VEC_NEAR(view_center(), Vector2(first + (400 - first) * 6.0 * STEP, 0));
    tree->step_frames(240);
    EXPECT_NEAR(view_center().x, 400, 1e-3);
}

TEST_F(Camera2DTest, ResetSmoothingJumpsToTheTarget) {
    Camera2D* cam = camera("Camera", Vector2());
    cam->set_smoothing_enabled(true);
    tree->step_frame();
    cam->set_position(Vector2(1000, 500)); // a room change: the view must not glide there
    // Without this call the next frame would cover only part of the way. The jump happens inside
    // the call, and the step after it must not undo it.
    cam->reset_smoothing();
    EXPECT_VEC_NEAR(view_center(), Vector2(1000, 500));
    tree->step_frame();
    EXPECT_VEC_NEAR(view_center(), Vector2(1000, 500));
}

TEST_F(Camera2DTest, SmoothingSwitchedOnLaterStartsFromWhereTheViewIs) {
    Camera2D* cam = camera("Camera", Vector2(100, 100));
    tree->step_frames(2);
    // Smoothing must begin from the present centre at x 100. If this counted as a first placement,
    // the view would jump to 200 and fail the upper check.
    cam->set_smoothing_enabled(true);
    cam->set_position(Vector2(200, 100));
    tree->step_frame();
    EXPECT_GT(view_center().x, 100);
    EXPECT_LT(view_center().x, 200);
}

TEST_F(Camera2DTest, SmoothingFasterThanAFrameLandsOnTheTarget) {
    Camera2D* cam = camera("Camera", Vector2());
    cam->set_smoothing_enabled(true);
    // Speed times frame time is 500/60, about 8.3 times the distance. The share has to be capped
    // at 1, or the view would overshoot to about 833.
    cam->set_smoothing_speed(500);
    tree->step_frame();
    cam->set_position(Vector2(100, 0));
    tree->step_frame();
    EXPECT_VEC_NEAR(view_center(), Vector2(100, 0));
}

TEST_F(Camera2DTest, LimitsClampTheSmoothedView) {
    Camera2D* cam = camera("Camera", Vector2(500, 300));
    set_limits(cam, 0, 0, 1000, 600);
    cam->set_smoothing_enabled(true);
    tree->step_frame();
    cam->set_position(Vector2(0, 300));
    // The edge is checked on every frame, not just at the end, because the target at x 0 lies
    // beyond the 170.5 where the centre must stop. The tiny tolerance allows for rounding.
    for (int i = 0; i < 120; ++i) {
        tree->step_frame();
        ASSERT_GE(view()->get_visible_world_rect().position.x, -1e-9) << "frame " << i;
    }
    EXPECT_NEAR(view_center().x, HALF_W, 1e-6);
}

// ---------------------------------------------------------------- drag margins

TEST_F(Camera2DTest, DragMarginsHoldTheViewUntilTheCameraLeavesThem) {
    Camera2D* cam = camera("Camera", Vector2(500, 300));
    cam->set_h_drag_enabled(true);
    cam->set_v_drag_enabled(true);
    // Margins are shares of half the view, so 0.2 on the left is 34.1 and 0.4 on the right is
    // 68.2. With the camera at 600 the view is dragged to 531.8, then holds until the camera goes
    // left of 531.8 - 34.1 = 497.7. At 400 the view follows to 434.1.
    cam->set_drag_margin_left(0.2);
    cam->set_drag_margin_right(0.4);
    cam->set_drag_margin_bottom(0.5);
    tree->step_frame();
    EXPECT_VEC_NEAR(view_center(), Vector2(500, 300)) << "placed without dragging";

    // Right margin: 0.4 of half the width. Inside it the view holds.
    cam->set_position(Vector2(500 + HALF_W * 0.4 - 1, 300));
    tree->step_frame();
    EXPECT_VEC_NEAR(view_center(), Vector2(500, 300));
    // Past it the view is dragged along, the camera on the margin.
    cam->set_position(Vector2(600, 300));
    tree->step_frame();
    EXPECT_VEC_NEAR(view_center(), Vector2(600 - HALF_W * 0.4, 300));
    // Back left: the view holds again until the left margin is crossed.
    cam->set_position(Vector2(600 - HALF_W * 0.4 - HALF_W * 0.2 + 1, 300));
    tree->step_frame();
    EXPECT_VEC_NEAR(view_center(), Vector2(600 - HALF_W * 0.4, 300));
    cam->set_position(Vector2(400, 300));
    tree->step_frame();
    EXPECT_VEC_NEAR(view_center(), Vector2(400 + HALF_W * 0.2, 300));

    // Down past the bottom margin.
    cam->set_position(Vector2(400, 400));
    tree->step_frame();
    EXPECT_VEC_NEAR(view_center(), Vector2(400 + HALF_W * 0.2, 400 - HALF_H * 0.5));
}

TEST_F(Camera2DTest, DragMarginsScaleWithZoom) {
    Camera2D* cam = camera("Camera", Vector2(0, 0));
    cam->set_zoom(Vector2(2, 2));
    cam->set_h_drag_enabled(true);
    tree->step_frame();
    // No margin is set here, so this relies on a default of 0.2. At zoom 2 that is 34.1 times 2,
    // or 68.2 world units, and a camera 10 beyond it drags the view by 10.
    cam->set_position(Vector2(HALF_W * 0.2 * 2 + 10, 0));
    tree->step_frame();
    EXPECT_VEC_NEAR(view_center(), Vector2(10, 0));
}

// ---------------------------------------------------------------- current camera

TEST_F(Camera2DTest, MakingOneCurrentClearsTheOther) {
    Camera2D* room = camera("RoomCamera", Vector2(100, 100));
    Camera2D* boss = camera("BossCamera", Vector2(2000, 100));
    EXPECT_FALSE(room->is_current());
    EXPECT_TRUE(boss->is_current());
    EXPECT_EQ(view()->get_camera(), boss);
    EXPECT_VEC_NEAR(view_center(), Vector2(2000, 100));

    // Claiming the view also clears the flag on the camera that had it, so the two are never
    // current together.
    room->make_current();
    EXPECT_TRUE(room->is_current());
    EXPECT_FALSE(boss->is_current());
    EXPECT_VEC_NEAR(view_center(), Vector2(100, 100));
    EXPECT_FALSE(boss->get("current").to_bool());
}

TEST_F(Camera2DTest, PreviousCameraTakesTheViewBackWhenTheCurrentOneLeaves) {
    Camera2D* room = camera("RoomCamera", Vector2(100, 100));
    Camera2D* cutscene = camera("CutsceneCamera", Vector2(900, 100));
    tree->step_frame();
    EXPECT_VEC_NEAR(view_center(), Vector2(900, 100));

    // The deletion takes effect during the step. The room camera lost the view only because
    // another took it, so it is still in line and gets the view back by itself.
    cutscene->queue_free();
    tree->step_frame();
    EXPECT_TRUE(room->is_current());
    EXPECT_EQ(view()->get_camera(), room);
    EXPECT_VEC_NEAR(view_center(), Vector2(100, 100));

    room->queue_free();
    tree->step_frame();
    EXPECT_EQ(view()->get_camera(), nullptr);
    EXPECT_EQ(view()->get_canvas_transform(), Transform2D()) << "with no camera the view is the world's origin";
}

TEST_F(Camera2DTest, ACameraClearedByHandIsNotGivenTheViewBack) {
    Camera2D* room = camera("RoomCamera", Vector2(100, 100));
    Camera2D* other = camera("OtherCamera", Vector2(900, 100));
    // An explicit clear withdraws the camera's claim, unlike losing the view to another camera.
    // When the other one is freed, nothing takes over.
    room->clear_current(); // already not current; now it must stay out of the way
    other->queue_free();
    tree->step_frame();
    EXPECT_FALSE(room->is_current());
    EXPECT_EQ(view()->get_camera(), nullptr);
}

TEST_F(Camera2DTest, ClearingCurrentLeavesTheViewWhereItWas) {
    Camera2D* cam = camera("Camera", Vector2(700, 300));
    tree->step_frame();
    // Clearing keeps the last transform in the viewport, whereas freeing the only camera left
    // resets it to the identity. Moves made meanwhile show as soon as the camera is current again,
    // without a step.
    cam->clear_current();
    cam->set_position(Vector2(0, 0));
    tree->step_frames(2);
    EXPECT_FALSE(cam->is_current());
    EXPECT_EQ(view()->get_camera(), nullptr);
    EXPECT_VEC_NEAR(view_center(), Vector2(700, 300));

    cam->make_current();
    EXPECT_VEC_NEAR(view_center(), Vector2(0, 0));
}

TEST_F(Camera2DTest, ACurrentCameraMovedToAnotherViewportTakesThatView) {
    Camera2D* cam = camera("Camera", Vector2(500, 500));
    auto* game = make<Viewport>("GameView", view());
    // The camera leaves one viewport and enters another but keeps its current flag, so it gives up
    // the old view and claims the new one within this call.
    cam->reparent(game);
    EXPECT_EQ(view()->get_camera(), nullptr);
    EXPECT_EQ(game->get_camera(), cam);
    EXPECT_TRUE(cam->is_current());
    EXPECT_EQ(cam->get_camera_viewport(), game);
    EXPECT_VEC_NEAR(game->get_canvas_transform().affine_inverse().xform(Vector2(HALF_W, HALF_H)), Vector2(500, 500));
}

TEST_F(Camera2DTest, CurrentSetBeforeEnteringAppliesOnEntry) {
    auto* cam = make<Camera2D>("Camera");
    cam->set_current(true);
    // Outside the tree the flag is only a request. There is no viewport to claim yet, so the claim
    // is made on entry, with the position held by then.
    EXPECT_TRUE(cam->is_current());
    EXPECT_EQ(cam->get_camera_viewport(), nullptr);
    cam->set_position(Vector2(250, 250));
    view()->add_child(cam);
    EXPECT_EQ(view()->get_camera(), cam);
    EXPECT_VEC_NEAR(view_center(), Vector2(250, 250));
}

TEST_F(Camera2DTest, SceneFilePropertiesReachTheCamera) {
    auto* cam = make<Camera2D>("Camera");
    EXPECT_TRUE(cam->set("limit_left", Value(int64_t(-64))));
    cam->set("limit_right", Value(int64_t(640)));
    cam->set("zoom", Value(Vector2(0.5, 0.5)));
    cam->set("smoothing_enabled", Value(true));
    // The camera has no viewport yet, so this takes effect only at add_child().
    cam->set("current", Value(true));
    view()->add_child(cam);
    EXPECT_EQ(cam->get_limit_left(), -64);
    EXPECT_EQ(cam->get_limit_right(), 640);
    EXPECT_EQ(cam->get_zoom(), Vector2(0.5, 0.5));
    EXPECT_TRUE(cam->is_smoothing_enabled());
    EXPECT_EQ(view()->get_camera(), cam);
}

} // namespace
} // namespace eng
