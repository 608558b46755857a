// Parallax backgrounds: layers that move at their motion scale as the camera moves, script-driven
// scrolling and drifting, mirrored layers that tile the view, scroll limits, and backgrounds
// that move to another view or get layers at run time.

#include "engine/scene/parallax.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/camera2d.hpp"
#include "engine/scene/viewport.hpp"
#include "tests/support/view_fixture.hpp"

namespace eng {
namespace {

// Builds small scenes of cameras, parallax backgrounds and coloured boxes, and checks where the
// boxes end up on screen. The draw list is searched by colour, so two layers in one scene must not
// share one. The usual path is to build the nodes, step the tree a frame so that the camera's
// scroll reaches the background, then collect the view's draw list or read back a pixel. Some
// checks follow a setter or a new layer with no frame between, so the change has to show in the
// next collected list.
constexpr Color FOG{0.5, 0.5, 0.5, 1};
constexpr Color HILLS{0, 1, 0, 1};
constexpr Color ROCK{1, 0, 0, 1};
// With the camera centred on the world's origin every layer lines up with the world there, at
// the view's centre.
const Vector2 CENTER{170.5, 96};

class ParallaxTest : public ViewFixture {
protected:
    // Position and current flag are set before the camera joins `parent`, so it never spends a
    // frame in the tree at the wrong place. It serves the viewport that holds `parent`, which lets
    // one test run two views with a camera each.
    Camera2D* camera(Node* parent, Vector2 at) {
        auto* cam = make<Camera2D>("Camera");
        cam->set_position(at);
        cam->set_current(true);
        parent->add_child(cam);
        return cam;
    }
    ParallaxBackground* background(Node* parent) { return make<ParallaxBackground>("ParallaxBackground", parent); }
    // A null `bg` gives a layer outside any background. Tests that set the layer's own position
    // need this, because the position it has on joining becomes its rest position. The art box is
    // a child of the layer and moves with it.
    ParallaxLayer* layer(ParallaxBackground* bg, Vector2 motion_scale, Color c, Rect2 rect = Rect2(0, 0, 10, 10)) {
        auto* l = make<ParallaxLayer>("Layer");
        l->set_motion_scale(motion_scale);
        box("Art", l, rect, c);
        if (bg) bg->add_child(l);
        return l;
    }
    // Where each copy of the boxes of colour `c` is drawn in `vp`, after collecting its list now.
    static std::vector<Vector2> drawn(Viewport* vp, Color c) {
        // The list is rebuilt here, so the result includes setters called since the last frame.
        // The exact colour comparison below works because the boxes are given these same
        // constants.
        vp->collect_draw_list();
        std::vector<Vector2> out;
        for (const DrawItem* d : vp->get_draw_list())
            if (d->modulate == c) out.push_back(d->xform.xform(d->rect.position));
        return out;
    }
    // EXPECT_EQ does not stop the test, so an empty result must still return a point. The far-off
    // one makes the caller's position check fail too, where at[0] would read past the end.
    Vector2 drawn_once(Color c) {
        std::vector<Vector2> at = drawn(view(), c);
        EXPECT_EQ(at.size(), 1u);
        return at.empty() ? Vector2(-1e9, -1e9) : at[0];
    }
};

// ---------------------------------------------------------------- motion

struct MotionCase {
    const char* name;
    Vector2 motion_scale;
};

class ParallaxMotionTest : public ParallaxTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(ParallaxMotionTest, LayerMovesAtItsMotionScale) {
    Vector2 m = GetParam().motion_scale;
    Camera2D* cam = camera(view(), Vector2());
    layer(background(view()), m, HILLS);
    box("Rock", view(), Rect2(0, 0, 10, 10), ROCK);
    tree->step_frame();
    EXPECT_VEC_NEAR(drawn_once(HILLS), CENTER);
    EXPECT_VEC_NEAR(drawn_once(ROCK), CENTER);

    cam->set_position(Vector2(100, 40));
    tree->step_frame();
    EXPECT_VEC_NEAR(drawn_once(ROCK), CENTER - Vector2(100, 40));
    // Each axis uses its own factor. With the camera at (100, 40) the rock goes to (70.5, 56), a
    // layer at 0.5 only to (120.5, 76), and the OnlySideways layer to (145.5, 96).
    EXPECT_VEC_NEAR(drawn_once(HILLS), CENTER - Vector2(100 * m.x, 40 * m.y));
}

INSTANTIATE_TEST_SUITE_P(Scales, ParallaxMotionTest,
                         ::testing::Values(MotionCase{"FixedOnScreen", {0, 0}}, MotionCase{"HalfSpeed", {0.5, 0.5}},
                                           MotionCase{"WithTheWorld", {1, 1}}, MotionCase{"Faster", {2, 2}},
                                           MotionCase{"OnlySideways", {0.25, 0}}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(ParallaxTest, ZoomScalesTheLayersWithTheWorld) {
    Camera2D* cam = camera(view(), Vector2());
    cam->set_zoom(Vector2(0.5, 0.5));
    ParallaxLayer* l = layer(nullptr, Vector2(0.5, 0.5), HILLS);
    l->set_position(Vector2(10, 0)); // its rest position, in world pixels
    background(view())->add_child(l);
    tree->step_frame();
    std::vector<Vector2> at = drawn(view(), HILLS);
    ASSERT_EQ(at.size(), 1u);
    // A zoom of 0.5 draws the world at 1 / 0.5 = 2 times its size, so a rest position 10 world
    // pixels right of the centre shows 20 screen pixels right of it.
    EXPECT_VEC_NEAR(at[0], CENTER + Vector2(20, 0));
    EXPECT_VEC_NEAR(view()->get_draw_list()[0]->xform.get_scale(), Vector2(2, 2));
}

TEST_F(ParallaxTest, ScriptsScrollWithoutACameraAndDriftLayers) {
    ParallaxBackground* bg = background(view());
    ParallaxLayer* fog = layer(bg, Vector2(0.5, 0.5), FOG);
    ParallaxLayer* hills = layer(nullptr, Vector2(1, 1), HILLS);
    hills->set_position(Vector2(0, 100));
    bg->add_child(hills);
    tree->step_frame();
    EXPECT_VEC_NEAR(drawn_once(FOG), Vector2(0, 0));

    // Without a camera the scroll counts from the view's corner, not its centre. Fog moves -50 *
    // 0.5 = -25, and the hills move the full -50 from their rest position (0, 100).
    bg->set_scroll_offset(Vector2(-50, 0));
    EXPECT_VEC_NEAR(drawn_once(FOG), Vector2(-25, 0));
    EXPECT_VEC_NEAR(drawn_once(HILLS), Vector2(-50, 100));

    // Fog drifting at -20 px/s for one second, on top of the scroll.
    for (int i = 1; i <= 60; ++i) {
        // The motion offset is added as it is, not multiplied by the motion scale: after 60 steps
        // it is -20, and -25 - 20 = -45.
        fog->set_motion_offset(Vector2(-20.0 * i / 60.0, 0));
        tree->step_frame();
    }
    EXPECT_VEC_NEAR(drawn_once(FOG), Vector2(-45, 0));
    EXPECT_VEC_NEAR(drawn_once(HILLS), Vector2(-50, 100));

    bg->set_scroll_base_offset(Vector2(10, 0));
    bg->set_scroll_base_scale(Vector2(2, 1));
    // The base scale multiplies the scroll before the base offset is added: 10 + 2 * -50 = -90.
    // The hills, at motion scale 1, show that whole offset.
    EXPECT_VEC_NEAR(bg->get_final_offset(), Vector2(10 - 100, 0));
    EXPECT_VEC_NEAR(drawn_once(HILLS), Vector2(-90, 100));
}

TEST_F(ParallaxTest, ScrollSetBeforeEnteringIsKeptWithoutACamera) {
    ParallaxBackground* bg = background(nullptr);
    bg->set_scroll_offset(Vector2(-40, 0)); // as a scene file sets it
    layer(bg, Vector2(0.5, 0.5), FOG);
    view()->add_child(bg);
    tree->step_frame();
    EXPECT_EQ(bg->get_scroll_offset(), Vector2(-40, 0));
    EXPECT_VEC_NEAR(drawn_once(FOG), Vector2(-20, 0));

    // A camera takes the scroll over.
    camera(view(), Vector2());
    tree->step_frame();
    // The camera's scroll replaces the -40 instead of adding to it; a sum would leave the fog at x
    // 150.5, not 170.5.
    EXPECT_VEC_NEAR(drawn_once(FOG), CENTER);
}

TEST_F(ParallaxTest, BackgroundDrawsUnderTheWorld) {
    camera(view(), Vector2());
    box("Rock", view(), Rect2(0, 0, 10, 10), ROCK);
    layer(background(view()), Vector2(1, 1), HILLS); // later in the tree, on the same pixels
    tree->step_frame();
    // Both boxes cover x 170.5 to 180.5 and y 96 to 106, so this pixel lies in both. Tree order
    // alone would draw the hills on top; the background's canvas layer puts them below.
    EXPECT_EQ(pixel(175, 100), ROCK);
}

TEST_F(ParallaxTest, ScrollLimitsStopTheLayers) {
    Camera2D* cam = camera(view(), Vector2());
    ParallaxBackground* bg = background(view());
    bg->set_limit_begin(Vector2(0, 0));
    bg->set_limit_end(Vector2(1000, 0)); // only across: the heights are equal
    layer(bg, Vector2(1, 1), HILLS);
    tree->step_frame();
    // The view's left edge is at -170.5, past the beginning: the layer shows as if it were at 0.
    EXPECT_VEC_NEAR(drawn_once(HILLS), Vector2(0, CENTER.y));

    cam->set_position(Vector2(500, 30));
    tree->step_frame();
    // The view spans x 329.5 to 670.5 here, so neither limit is touched. The y limits are equal,
    // which leaves that axis free to follow the camera's 30.
    EXPECT_VEC_NEAR(drawn_once(HILLS), CENTER - Vector2(500, 30)) << "inside the limits it follows";

    cam->set_position(Vector2(2000, 30));
    tree->step_frame();
    // The limits bound the view's edges, not the camera's centre. Unlimited, the left edge would
    // be at 2000 - 170.5 = 1829.5; it is held at 1000 - 341 = 659.
    EXPECT_VEC_NEAR(drawn_once(HILLS), Vector2(-(1000 - 341), CENTER.y - 30)) << "the view's right edge stops at the end";
}

// ---------------------------------------------------------------- mirroring

struct MirrorCase {
    const char* name;
    Vector2 camera_at;
    Vector2 zoom;
};

class ParallaxMirrorTest : public ParallaxTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(ParallaxMirrorTest, MirroredLayerTilesTheWholeRow) {
    Camera2D* cam = camera(view(), GetParam().camera_at);
    cam->set_zoom(GetParam().zoom);
    // The strip is as wide as the mirroring period set below, so neighbouring copies meet without
    // a gap or overlap, and a missing or misplaced copy shows as a hole in the row.
    ParallaxLayer* l = layer(background(view()), Vector2(0.5, 1), HILLS, Rect2(0, 0, 100, 4));
    l->set_motion_mirroring(Vector2(100, 0));
    l->set_position(Vector2(0, -2)); // the strip straddles the world's y = 0, at the view's centre
    tree->step_frame();
    for (int x = 0; x < 341; ++x) ASSERT_EQ(pixel(x, 96), HILLS) << "pixel " << x;
    // Zoomed out, a copy is 50 screen pixels wide and the 341 pixels take about 8 of them. The
    // bound leaves some margin but fails if copies are laid all the way from the rest position to
    // a distant camera.
    EXPECT_LT(drawn(view(), HILLS).size(), 12u) << "only the copies the view needs";
}

// The far cameras test the wrapping. At 123457.25 the layer has shifted 61728.625 pixels, which is
// 617 periods and 28.625 more, and only that remainder may decide where the copies start. The
// negative positions test the same from the other side, where a remainder that keeps its sign
// could open a gap.
INSTANTIATE_TEST_SUITE_P(Cameras, ParallaxMirrorTest,
                         ::testing::Values(MirrorCase{"AtTheOrigin", {0, 0}, {1, 1}},
                                           MirrorCase{"PartWay", {37, 0}, {1, 1}},
                                           MirrorCase{"FarLeft", {-2501, 0}, {1, 1}},
                                           MirrorCase{"FarRight", {123457.25, 0}, {1, 1}},
                                           MirrorCase{"ZoomedOut", {-61, 0}, {2, 2}},
                                           MirrorCase{"ZoomedIn", {999.3, 0}, {0.5, 0.5}}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(ParallaxTest, MirroredCopiesMoveAtTheMotionScale) {
    Camera2D* cam = camera(view(), Vector2());
    ParallaxLayer* l = layer(background(view()), Vector2(0.5, 0.5), HILLS, Rect2(0, 0, 10, 10));
    l->set_motion_mirroring(Vector2(100, 0));
    tree->step_frame();
    // From the view's centre (170.5), one box every 100 pixels.
    EXPECT_EQ(pixel(75, 100), HILLS);
    EXPECT_EQ(pixel(175, 100), HILLS);
    EXPECT_EQ(pixel(275, 100), HILLS);
    // This pixel falls between the boxes at 70.5 to 80.5 and 170.5 to 180.5: copies are spaced by
    // the period of 100, not by the art's width of 10.
    EXPECT_NE(pixel(125, 100), HILLS);

    cam->set_position(Vector2(60, 0)); // half of it: 30 to the left
    tree->step_frame();
    EXPECT_EQ(pixel(45, 100), HILLS);
    EXPECT_EQ(pixel(145, 100), HILLS);
    EXPECT_EQ(pixel(245, 100), HILLS);
    // The box that covered this pixel now spans 140.5 to 150.5, so a copy left behind would still
    // show here.
    EXPECT_NE(pixel(175, 100), HILLS);
}

// ---------------------------------------------------------------- changes at run time

TEST_F(ParallaxTest, MovedToAnotherViewItKeepsItsRestPositionAndFollowsThatCamera) {
    camera(view(), Vector2());
    auto* game = make<Viewport>("GameView", view());
    camera(game, Vector2(1000, 0));
    ParallaxBackground* bg = background(view());
    ParallaxLayer* l = layer(nullptr, Vector2(0.5, 0.5), FOG);
    l->set_position(Vector2(30, 0)); // where the scene puts it
    bg->add_child(l);
    tree->step_frame();
    EXPECT_VEC_NEAR(drawn_once(FOG), CENTER + Vector2(30, 0));

    // By now the layer shows at x 200.5. The move must not take that as its new rest position: the
    // check below needs the original 30, giving 170.5 + 30 - 500 = -299.5.
    bg->reparent(game);
    tree->step_frame();
    std::vector<Vector2> at = drawn(game, FOG);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_VEC_NEAR(at[0], CENTER + Vector2(30 - 500, 0));
    EXPECT_TRUE(drawn(view(), FOG).empty());

    // And back again: not a pixel of drift.
    bg->reparent(view());
    tree->step_frame();
    EXPECT_VEC_NEAR(drawn_once(FOG), CENTER + Vector2(30, 0));
}

TEST_F(ParallaxTest, LayerAddedAtRunTimeLinesUpAtOnce) {
    camera(view(), Vector2(200, 0));
    ParallaxBackground* bg = background(view());
    layer(bg, Vector2(1, 1), HILLS);
    tree->step_frame();
    layer(bg, Vector2(0.5, 0.5), FOG);
    // The fog joined after the last frame, so the current scroll has to reach it without another
    // step: half of the camera's 200 puts it 100 to the left.
    EXPECT_VEC_NEAR(drawn_once(FOG), CENTER - Vector2(100, 0));
    EXPECT_VEC_NEAR(drawn_once(HILLS), CENTER - Vector2(200, 0));
}

TEST_F(ParallaxTest, SceneFilePropertiesReachTheNodes) {
    ParallaxBackground* bg = background(nullptr);
    ParallaxLayer* l = layer(nullptr, Vector2(1, 1), FOG);
    EXPECT_TRUE(bg->set("scroll_offset", Value(Vector2(3, 4))));
    EXPECT_TRUE(l->set("motion_scale", Value(Vector2(0.2, 0.1))));
    EXPECT_TRUE(l->set("motion_mirroring", Value(Vector2(682, 0))));
    EXPECT_EQ(bg->get_scroll_offset(), Vector2(3, 4));
    EXPECT_EQ(l->get_motion_scale(), Vector2(0.2, 0.1));
    EXPECT_EQ(l->get_motion_mirroring(), Vector2(682, 0));
    EXPECT_EQ(bg->get_layer(), -100) << "behind the world unless a scene says otherwise";
    // Neither node joined the tree or the other, so each is freed by hand.
    bg->free();
    l->free();
}

} // namespace
} // namespace eng
