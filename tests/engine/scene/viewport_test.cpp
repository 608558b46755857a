// Viewports: what a frame shows (draw order by canvas layer, z and tree order; canvas layers that
// keep still while the camera moves), sub-views with their own canvas and camera, frames read
// back as images, and when frames are rendered at all.

#include "engine/scene/viewport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/io/image.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/scene/camera2d.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/parallax.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/texture.hpp"
#include "engine/ui/control.hpp"
#include "tests/support/view_fixture.hpp"

namespace eng {
namespace {

// Builds small scenes of solid boxes, cameras, canvas layers and nested views in a fixture's tree,
// steps frames, then checks pixels and counters of the resulting frames. The parameterised suites
// share one pattern: a table row names a scene, a change or a mode, and one test body runs it and
// compares the outcome with the row. Changes become visible in a frame when the tree is stepped or
// a view is rendered directly, so pixels are read after that call. The last part compares frames
// that views kept with frames drawn from scratch, and checks that node classes report the right
// draw kind.
constexpr Color RED{1, 0, 0, 1};
constexpr Color GREEN{0, 1, 0, 1};
constexpr Color BLUE{0, 0, 1, 1};
constexpr Color BLACK{0, 0, 0, 1};
// The ten-pixel square at the canvas origin covers pixel (5, 5), the spot that the draw order and
// visibility tests read.
const Rect2 SQUARE{0, 0, 10, 10};

// ---------------------------------------------------------------- draw order

// Boxes stacked over pixel (5, 5); the case builds them and names the colour that must show.
class DrawOrderTest;

// The class is only declared at this point because each needs the other: the builder takes a
// DrawOrderTest, and DrawOrderTest takes this struct as its parameter type.
struct OrderCase {
    // Becomes part of the test's name, so it must be unique within the table and use characters
    // that GoogleTest accepts.
    const char* name;
    // Called with the fixture and its root view before the frame is stepped, so the whole scene
    // exists when drawing begins.
    std::function<void(DrawOrderTest&, Node* root)> build;
    Color shown;
};

// The helpers are public because the builders are lambdas outside the class and could not reach
// protected members of the fixture.
class DrawOrderTest : public ViewFixture, public ::testing::WithParamInterface<OrderCase> {
public:
    // Exposed for the case builders.
    TestSolidBox* add_box(const char* name, Node* parent, Color c, int z = 0) {
        TestSolidBox* b = box(name, parent, SQUARE, c);
        b->set_z_index(z);
        return b;
    }
    // A holder draws no box of its own; it only passes a z index or a transform down to what is
    // placed under it.
    Node2D* add_holder(const char* name, Node* parent, int z) {
        auto* n = make<Node2D>(name, parent);
        n->set_z_index(z);
        return n;
    }
    Node* add_node(const char* name, Node* parent) { return make<Node>(name, parent); }
    CanvasLayer* add_layer(const char* name, Node* parent, int index) {
        auto* l = make<CanvasLayer>(name, parent);
        l->set_layer(index);
        return l;
    }
};

// Boxes made by add_box share the same rectangle, so in these rows the colour at (5, 5) depends on
// which box is drawn last or is drawn at all, not on where it was placed.
const OrderCase ORDER_CASES[] = {
    {"LaterSiblingDrawsOver",
     [](DrawOrderTest& t, Node* r) {
         t.add_box("A", r, RED);
         t.add_box("B", r, GREEN);
     },
     GREEN},
    {"HigherZDrawsOverLaterSibling",
     [](DrawOrderTest& t, Node* r) {
         // The first box would lose by tree order, so red can only show if z is compared before
         // sibling order.
         t.add_box("A", r, RED, 1);
         t.add_box("B", r, GREEN, 0);
     },
     RED},
    {"ChildDrawsOverParent",
     [](DrawOrderTest& t, Node* r) {
         t.add_box("Child", t.add_box("Parent", r, RED), GREEN);
     },
     GREEN},
    {"ChildShownBehindParentDrawsUnder",
     [](DrawOrderTest& t, Node* r) {
         // Parent and child have the same z here, so the flag alone puts the green child under the
         // red parent.
         t.add_box("Child", t.add_box("Parent", r, RED), GREEN)->set_draw_behind_parent(true);
     },
     RED},
    {"RelativeZAddsTheParents",
     [](DrawOrderTest& t, Node* r) {
         // The child's own z is 0, but under a holder at 5 it counts as 5 and beats the blue box
         // at 3. Tree order would favour blue, so a sum that is not formed shows up as a failure.
         t.add_box("Child", t.add_holder("Holder", r, 5), GREEN, 0);
         t.add_box("Other", r, BLUE, 3);
     },
     GREEN},
    {"AbsoluteZIgnoresTheParents",
     [](DrawOrderTest& t, Node* r) {
         // Same scene as the row before, with the sum switched off: the child stays at 0 and loses
         // to the blue box at 3.
         t.add_box("Child", t.add_holder("Holder", r, 5), GREEN, 0)->set_z_as_relative(false);
         t.add_box("Other", r, BLUE, 3);
     },
     BLUE},
    {"NegativeZDrawsUnderEarlierSibling",
     [](DrawOrderTest& t, Node* r) {
         t.add_box("A", r, RED);
         t.add_box("B", r, GREEN, -1);
     },
     RED},
    {"CanvasLayerDrawsOverAnyWorldZ",
     [](DrawOrderTest& t, Node* r) {
         t.add_box("Hud", t.add_layer("HudLayer", r, 1), RED);
         // The world box has both the highest z and the later place in the tree, yet layer 1 must
         // cover it, because z only ranks items within one canvas layer.
         t.add_box("World", r, GREEN, CanvasItem::Z_MAX);
     },
     RED},
    {"NegativeLayerDrawsUnderTheWorld",
     [](DrawOrderTest& t, Node* r) {
         t.add_box("World", r, GREEN, CanvasItem::Z_MIN);
         // The mirror case: layer -1 stays below the world even with the highest z against the
         // lowest.
         t.add_box("Back", t.add_layer("BackLayer", r, -1), RED, CanvasItem::Z_MAX);
     },
     GREEN},
    {"LayerIndexBeatsTreeOrder",
     [](DrawOrderTest& t, Node* r) {
         t.add_box("Top", t.add_layer("Two", r, 2), RED);
         // Layer 1 comes later in the tree and holds the highest z, so red shows only if the layer
         // index is compared before both.
         t.add_box("Lower", t.add_layer("One", r, 1), GREEN, CanvasItem::Z_MAX);
     },
     RED},
    {"HiddenLayerDrawsNothing",
     [](DrawOrderTest& t, Node* r) {
         t.add_box("World", r, GREEN);
         CanvasLayer* l = t.add_layer("Cover", r, 1);
         t.add_box("Cover", l, RED);
         // Hidden after its box is added, so the box itself remains visible and only the layer's
         // state can keep it out of the frame.
         l->hide();
     },
     GREEN},
    {"HiddenParentHidesItsChildren",
     [](DrawOrderTest& t, Node* r) {
         t.add_box("Under", r, RED);
         TestSolidBox* p = t.add_box("Parent", r, GREEN);
         t.add_box("Child", p, BLUE);
         // Only the parent is hidden. Blue at the pixel would mean the child was still drawn,
         // green that the parent was; red proves both are gone.
         p->hide();
     },
     RED},
    {"ToplevelChildLeavesItsParentsTransform",
     [](DrawOrderTest& t, Node* r) {
         Node2D* holder = t.add_holder("Holder", r, 0);
         // With the holder's transform applied the box would cover 50 to 60 on both axes and leave
         // (5, 5) black. Green there shows that the position was ignored.
         holder->set_position(Vector2(50, 50));
         t.add_box("Free", holder, GREEN)->set_as_toplevel(true);
     },
     GREEN},
    {"ItemsBelowAPlainNodeStillDraw",
     [](DrawOrderTest& t, Node* r) {
         // A plain Node has no drawing or transform of its own, so the walk has to pass through it
         // to reach the box below.
         Node* group = t.add_node("Group", r);
         t.add_box("Inside", group, GREEN);
     },
     GREEN},
};

TEST_P(DrawOrderTest, ShowsTheRightColour) {
    GetParam().build(*this, view());
    tree->step_frame();
    EXPECT_EQ(pixel(5, 5), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawOrderTest, ::testing::ValuesIn(ORDER_CASES),
                         [](const auto& tp) { return std::string(tp.param.name); });

// ---------------------------------------------------------------- visible in tree

struct ShowCase {
    const char* name;
    bool hide_holder;    // a Node2D at the top
    bool hide_layer;     // a CanvasLayer above it, when `in_layer`
    bool in_layer;
    bool toplevel;       // the box ignores its parent's transform
};

// Checks a query against a picture: is_visible_in_tree must give the same answer as the pixel,
// whichever answer that is for the row.
class VisibleInTreeTest : public ViewFixture, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(VisibleInTreeTest, AgreesWithWhatIsDrawn) {
    const ShowCase& c = GetParam();
    Node* top = view();
    CanvasLayer* layer = nullptr;
    // The layer pointer stays null unless the row asks for a layer, which is why hiding it further
    // down is guarded.
    if (c.in_layer) top = layer = make<CanvasLayer>("Layer", view());
    auto* holder = make<Node2D>("Holder", top);
    Node* plain = make<Node>("Plain", holder); // a plain node between them breaks no chain of showing
    TestSolidBox* b = box("Box", plain, SQUARE, GREEN);
    b->set_as_toplevel(c.toplevel);
    int changes = 0;
    // Connected before anything is hidden, otherwise the signal sent by the hiding itself would be
    // missed.
    b->connect("visibility_changed", Callable::from_function(nullptr, [&changes](std::span<const Value>) -> Value {
                   ++changes;
                   return {};
               }));
    if (c.hide_holder) holder->hide();
    if (layer && c.hide_layer) layer->hide();
    tree->step_frame();
    bool drawn = pixel(5, 5) == GREEN;
    EXPECT_EQ(b->is_visible_in_tree(), drawn);
    // One signal is expected when the holder is hidden, also for a toplevel box. Hiding the canvas
    // layer is expected to send none to the box, although it affects what is drawn.
    EXPECT_EQ(changes, c.hide_holder ? 1 : 0) << "hiding the holder is news to the box";
}

INSTANTIATE_TEST_SUITE_P(Cases, VisibleInTreeTest,
                         ::testing::Values(ShowCase{"Shown", false, false, false, false},
                                           ShowCase{"HiddenAboveAPlainNode", true, false, false, false},
                                           ShowCase{"ToplevelUnderAHiddenParent", true, false, false, true},
                                           ShowCase{"InAShownLayer", false, false, true, false},
                                           ShowCase{"InAHiddenLayer", false, true, true, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// ---------------------------------------------------------------- camera and canvas layers

class ViewportTest : public ViewFixture {
protected:
    // Position and current flag are set while the camera is still outside the tree, so it enters
    // its view already current and in place.
    Camera2D* camera_at(const char* name, Node* parent, Vector2 at) {
        auto* cam = make<Camera2D>(name);
        cam->set_position(at);
        cam->set_current(true);
        parent->add_child(cam);
        return cam;
    }
};

TEST_F(ViewportTest, CameraMovesTheWorldButNotACanvasLayer) {
    camera_at("Camera", view(), Vector2(1000, 500));
    // The camera puts (1000, 500) at the view's centre, so a world point moves by (-829.5, -404).
    // The rock then covers x 165.5 to 175.5 and y 87 to 97, which includes pixel (170, 96).
    box("Rock", view(), Rect2(995, 491, 10, 10), RED); // around the view's centre (170.5, 96)
    auto* hud = make<CanvasLayer>("Hud", view());
    box("Heart", hud, SQUARE, GREEN);
    auto* follow = make<CanvasLayer>("Weather", view());
    follow->set_layer(2);
    follow->set_follow_viewport(true);
    // With the same shift the drop covers x 170.5 to 180.5 and y 156 to 166. Without following, it
    // would lie at x 1000, far outside the 341-pixel-wide view.
    box("Drop", follow, Rect2(1000, 560, 10, 10), BLUE);
    tree->step_frame();

    EXPECT_EQ(pixel(170, 96), RED);
    EXPECT_EQ(pixel(5, 5), GREEN) << "the layer stays where it is on screen";
    EXPECT_EQ(pixel(175, 160), BLUE) << "a layer following the viewport moves with the world";
    EXPECT_EQ(pixel(5, 100), BLACK);
}

TEST_F(ViewportTest, CanvasLayerOffsetAndScaleApplyToItsItems) {
    auto* hud = make<CanvasLayer>("Hud", view());
    hud->set_offset(Vector2(100, 50));
    hud->set_scale(Vector2(2, 2));
    box("Panel", hud, SQUARE, GREEN);
    tree->step_frame();
    // Ten units scaled by 2 and moved by (100, 50) cover x 100 to 120 and y 50 to 70. The three
    // pixels lie just inside the far corner, just beyond it and just before the near one.
    EXPECT_EQ(pixel(119, 69), GREEN);
    EXPECT_EQ(pixel(121, 71), BLACK);
    EXPECT_EQ(pixel(99, 49), BLACK);
}

TEST_F(ViewportTest, SubViewportDrawsItsOwnCanvasThroughItsOwnCamera) {
    box("Room", view(), SQUARE, RED);
    // Placed at the view's centre, so this camera leaves the canvas where it is; that is why the
    // transform can be compared with the identity at the end.
    camera_at("MainCamera", view(), Vector2(170.5, 96));

    auto* mini = make<Viewport>("Minimap", view());
    mini->set_size(Vector2(64, 48));
    // The mini camera at (500, 500) maps to the centre (32, 24) of the 64 by 48 frame, so the
    // marker covers x 27 to 37 and y 19 to 29. In the main view it would be out of sight.
    box("Marker", mini, Rect2(495, 495, 10, 10), GREEN);
    auto* mini_cam = camera_at("MiniCamera", mini, Vector2(500, 500));
    tree->step_frame();

    EXPECT_EQ(view()->get_draw_list().size(), 1u) << "the sub-view's items are not drawn in the parent";
    EXPECT_EQ(pixel(5, 5), RED);
    EXPECT_EQ(view()->get_camera()->get_name(), StringName("MainCamera"));
    EXPECT_EQ(mini->get_camera(), mini_cam);
    EXPECT_EQ(mini->get_frame().width(), 64);
    EXPECT_EQ(pixel(mini, 32, 24), GREEN) << "the sub-view's camera centres its own canvas";
    EXPECT_EQ(pixel(mini, 5, 5), BLACK) << "the room is not in the sub-view";

    // Moving one camera leaves the other view alone.
    mini_cam->set_position(Vector2(0, 0));
    tree->step_frame();
    EXPECT_EQ(pixel(5, 5), RED);
    // With the camera at the origin the marker lands beyond x 500 in a frame 64 wide, so the
    // background shows.
    EXPECT_EQ(pixel(mini, 32, 24), BLACK);
    EXPECT_EQ(view()->get_canvas_transform(), Transform2D());
}

TEST_F(ViewportTest, SubViewportRendersEveryFrameWhileInTheTree) {
    auto* game = make<Viewport>("GameView", view());
    // Only the difference matters: the count is taken before stepping so that the test does not
    // depend on how often the root rendered earlier.
    uint64_t parent_frames = view()->get_render_count();
    tree->step_frames(3);
    EXPECT_EQ(game->get_render_count(), 3u);
    EXPECT_EQ(view()->get_render_count(), parent_frames + 3);

    // Removed, it stops; put back under another parent, it renders again.
    view()->remove_child(game);
    tree->step_frame();
    EXPECT_EQ(game->get_render_count(), 3u);
    auto* holder = make<Node>("Holder", view());
    // The same viewport object returns below a plain node, so rendering must not depend on being a
    // direct child of the root. Its count goes on from 3 instead of starting again.
    holder->add_child(game);
    tree->step_frame();
    EXPECT_EQ(game->get_render_count(), 4u);
}

// ---------------------------------------------------------------- read-back

TEST_F(ViewportTest, ImageReadBackIsUprightAndKeepsItsPixels) {
    // Until a frame is drawn or read the view has its size but no pixels.
    EXPECT_TRUE(view()->get_frame().has_pending_data());
    // The size is known from the view before any pixels exist, so users of the texture can lay
    // things out early.
    EXPECT_EQ(view()->get_texture()->get_size(), Vector2(341, 192));
    EXPECT_EQ(view()->get_texture_image()->get_pixel(0, 0), Color::TRANSPARENT) << "before the first frame";

    // Red in the top ten rows and green in the bottom ten make the picture asymmetric: a frame
    // read back upside down would swap the two corner colours.
    TestSolidBox* top = box("Top", view(), Rect2(0, 0, 341, 10), RED);
    box("Bottom", view(), Rect2(0, 182, 341, 10), GREEN);
    tree->step_frame();

    Ref<Image> shot = view()->get_texture_image();
    ASSERT_EQ(shot->width(), 341);
    ASSERT_EQ(shot->height(), 192);
    EXPECT_EQ(shot->get_pixel(0, 0), RED);
    EXPECT_EQ(shot->get_pixel(340, 191), GREEN);
    EXPECT_EQ(shot->get_pixel(100, 100), BLACK);

    // The copy is a snapshot; the texture follows the new frames.
    top->color = BLUE;
    tree->step_frame();
    // The old image must keep red while the texture shows blue; an image sharing its pixels with
    // the live frame would turn blue as well.
    EXPECT_EQ(shot->get_pixel(0, 0), RED);
    Ref<Texture> live = view()->get_texture();
    ASSERT_TRUE(live);
    EXPECT_EQ(live->get_image()->get_pixel(0, 0), BLUE);
    EXPECT_EQ(live->get_size(), Vector2(341, 192));
}

TEST_F(ViewportTest, SubViewportReadBackLeavesOutWhatIsDrawnAboveIt) {
    auto* game = make<Viewport>("GameView", view());
    // The floor fills rows 100 to 191. Row 5 stays empty in the sub-view, so the root's red bar
    // would be noticed if it leaked into the read-back.
    box("Floor", game, Rect2(0, 100, 341, 92), GREEN);
    auto* hud = make<CanvasLayer>("Hud", view());
    box("HudBar", hud, Rect2(0, 0, 341, 20), RED);
    tree->step_frame();

    Ref<Image> room = game->get_texture_image();
    EXPECT_EQ(room->get_pixel(10, 5), BLACK);
    EXPECT_EQ(room->get_pixel(10, 150), GREEN);
    EXPECT_EQ(pixel(10, 5), RED);
}

TEST_F(ViewportTest, TransparentBackgroundClearsToNothing) {
    auto* game = make<Viewport>("GameView", view());
    game->set_transparent_background(true);
    box("Spot", game, SQUARE, GREEN);
    // The root gets its own colour so the two clears can be told apart: blue in the root, nothing
    // in the sub-view.
    view()->set_clear_color(BLUE);
    tree->step_frame();
    EXPECT_EQ(pixel(game, 50, 50), Color::TRANSPARENT);
    EXPECT_EQ(pixel(game, 5, 5), GREEN);
    EXPECT_EQ(pixel(50, 50), BLUE);
}

// ---------------------------------------------------------------- size

TEST_F(ViewportTest, SizeOverrideSetsTheFrameAndTheView) {
    int changes = 0;
    view()->connect("size_changed", Callable::from_function(nullptr, [&changes](std::span<const Value>) -> Value {
                        ++changes;
                        return {};
                    }));
    view()->set_size(Vector2(1364, 768)); // the window, four times the view
    view()->set_size_override(true, Vector2(341, 192));
    // One signal for the new size and one for switching the override on, since both change the
    // size that counts.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(view()->get_visible_rect(), Rect2(0, 0, 341, 192));

    auto* cam = make<Camera2D>("Camera");
    cam->set_position(Vector2(500, 500));
    cam->set_current(true);
    view()->add_child(cam);
    EXPECT_EQ(cam->get_camera_screen_center(), Vector2(500, 500));
    // The camera centres its position, so the corner is (500 - 170.5, 500 - 96) = (329.5, 404).
    EXPECT_EQ(view()->get_visible_world_rect(), Rect2(329.5, 404, 341, 192));
    tree->step_frame();
    EXPECT_EQ(view()->get_frame().width(), 341);
    EXPECT_EQ(view()->get_frame().height(), 192);

    view()->set_size_override(false);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(view()->get_visible_rect(), Rect2(0, 0, 1364, 768));
    // Half of 1364 by 768 is (682, 384), so the corner moves to (500 - 682, 500 - 384) = (-182,
    // 116) without a frame being stepped.
    EXPECT_EQ(view()->get_visible_world_rect(), Rect2(-182, 116, 1364, 768)) << "the camera follows the new size";

    // Zero and negative sides are both raised to 1, each on its own axis.
    view()->set_size(Vector2(0, -5));
    EXPECT_EQ(view()->get_size(), Vector2(1, 1)) << "never smaller than a pixel";
}

// ---------------------------------------------------------------- update modes

struct UpdateCase {
    const char* name;
    Viewport::UpdateMode mode;
    bool disabled;
    // Exact count after three steps: one per step for ALWAYS, a single one for ONCE, and none when
    // rendering is off.
    uint64_t frames_after_three_steps;
};

class ViewportUpdateTest : public ViewFixture, public ::testing::WithParamInterface<UpdateCase> {};

// Mode and disabled flag are set before the first step. The RenderDisabled row pairs ALWAYS with
// the flag, so the flag has to win over the mode.
TEST_P(ViewportUpdateTest, RendersAsManyFramesAsItsModeSays) {
    auto* vp = make<Viewport>("Target", view());
    vp->set_update_mode(GetParam().mode);
    vp->set_render_disabled(GetParam().disabled);
    tree->step_frames(3);
    EXPECT_EQ(vp->get_render_count(), GetParam().frames_after_three_steps);
}

INSTANTIATE_TEST_SUITE_P(Modes, ViewportUpdateTest,
                         ::testing::Values(UpdateCase{"Always", Viewport::UpdateMode::ALWAYS, false, 3},
                                           UpdateCase{"Once", Viewport::UpdateMode::ONCE, false, 1},
                                           UpdateCase{"Disabled", Viewport::UpdateMode::DISABLED, false, 0},
                                           UpdateCase{"RenderDisabled", Viewport::UpdateMode::ALWAYS, true, 0}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// No frame is stepped here: the direct call alone must draw the box and raise the render count,
// even in a mode that skips the regular frames.
TEST_F(ViewportTest, RenderDrawsNowWhateverTheMode) {
    auto* vp = make<Viewport>("Target", view());
    vp->set_update_mode(Viewport::UpdateMode::DISABLED);
    box("Spot", vp, SQUARE, GREEN);
    vp->render();
    EXPECT_EQ(vp->get_render_count(), 1u);
    EXPECT_EQ(pixel(vp, 5, 5), GREEN);
}

// ---------------------------------------------------------------- frames kept while nothing changes

// A minimap-like sub-view (a box, a sprite with a texture of its own, a camera, a nested view
// shown through a sprite) drawn in the root through a sprite. After each change the views'
// frames must be what drawing their current lists afresh gives: a kept frame never goes stale.
class KeptFrameTest;

struct KeptCase {
    // REDRAWN demands exactly one more drawing of the sub-view and a different picture, KEPT
    // demands none. EITHER leaves the number open and relies on the comparison with a fresh
    // drawing.
    enum Mini { REDRAWN, KEPT, EITHER };
    const char* name;
    // Runs between two steps of the tree, after the counts and the old image have been taken.
    std::function<void(KeptFrameTest&)> change;
    Mini mini; // whether the change reaches what the sub-view draws
};

// Pixels travel through three views: the nested frame is a texture in the sub-view, whose frame is
// a texture in the root. A change deep inside therefore has to make each view above it draw again.
class KeptFrameTest : public ViewFixture, public ::testing::WithParamInterface<KeptCase> {
public:
    void SetUp() override {
        ViewFixture::SetUp();
        mini = make<Viewport>("Mini", view());
        mini->set_size(Vector2(32, 24));
        holder = make<Node2D>("Holder", mini);
        marker = box("Marker", holder, Rect2(0, 0, 6, 6), GREEN);
        art_image = Ref<Image>(new Image());
        art_image->create(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) art_image->set_pixel(x, y, BLUE);
        // The image reference is kept beside the texture so that a case can write pixels straight
        // into it, without telling the texture or the sprite.
        art = Ref<Texture>(new Texture());
        art->set_image(art_image);
        icon = make<Sprite>("Icon", mini);
        icon->set_texture(art);
        icon->set_centered(false);
        icon->set_position(Vector2(20, 10));
        camera = make<Camera2D>("Camera");
        // Anchored at the top left and left at the origin, the camera keeps canvas and frame
        // coordinates equal until a case moves it.
        camera->set_anchor_mode(Camera2D::AnchorMode::FIXED_TOP_LEFT);
        camera->set_current(true);
        mini->add_child(camera);
        nested = make<Viewport>("Nested", mini);
        nested->set_size(Vector2(8, 8));
        dot = box("Dot", nested, Rect2(2, 2, 2, 2), RED);
        auto* nested_shown = make<Sprite>("NestedShown", mini);
        // Takes the view's live texture rather than a copied image, so later frames reach this
        // sprite without setting the texture again.
        nested_shown->set_texture(nested->get_texture());
        nested_shown->set_centered(false);
        nested_shown->set_position(Vector2(0, 14));
        auto* shown = make<Sprite>("Shown", view());
        shown->set_texture(mini->get_texture());
        shown->set_centered(false);
        shown->set_position(Vector2(100, 50));
    }
    void TearDown() override {
        // GoogleTest destroys the fixture's members only after TearDown, so without these two
        // lines the references would outlast the base class's clean-up.
        art_image = Ref<Image>();
        art = Ref<Texture>();
        ViewFixture::TearDown();
    }

    // The frame drawing `vp`'s current list from nothing gives.
    static Ref<Image> drawn_afresh(const Viewport* vp) {
        // A renderer made for this one call carries nothing over from earlier frames, which makes
        // its picture a fair reference.
        SoftwareRenderer r;
        Ref<Image> out(new Image());
        Vector2 s = vp->get_render_size();
        // List, size, clear colour and lighting are taken from the view as it is now, so a
        // difference from its frame means that the kept pixels no longer match its state.
        r.render(vp->get_draw_list(), int(s.x), int(s.y),
                 vp->is_transparent_background() ? Color::TRANSPARENT : vp->get_clear_color(), *out,
                 &vp->get_lighting());
        return out;
    }
    // Exposed for the cases.
    using ViewFixture::box;
    using ViewFixture::view;
    SceneTree& steps() { return *tree; }

    static ::testing::AssertionResult up_to_date(const Viewport* vp) {
        Ref<Image> fresh = drawn_afresh(vp);
        // Compares the pixel data as a whole, so a single differing pixel is enough to call the
        // frame stale.
        if (fresh->data() == vp->get_frame().data()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << vp->get_name() << " shows a stale frame";
    }

    Viewport* mini = nullptr;
    Viewport* nested = nullptr;
    Node2D* holder = nullptr;
    TestSolidBox* marker = nullptr;
    TestSolidBox* dot = nullptr;
    Sprite* icon = nullptr;
    Camera2D* camera = nullptr;
    Ref<Image> art_image;
    Ref<Texture> art;
};

TEST_F(KeptFrameTest, AnIdleViewKeepsItsFrameAndStillCountsIt) {
    // The first steps bring the views to rest; the counts taken afterwards must not include the
    // initial drawing.
    tree->step_frames(2);
    uint64_t drawn = mini->get_draw_count(), root_drawn = view()->get_draw_count();
    uint64_t counted = mini->get_render_count();
    tree->step_frames(3);
    EXPECT_EQ(mini->get_draw_count(), drawn);
    EXPECT_EQ(view()->get_draw_count(), root_drawn) << "nothing under the root changed either";
    // The two counters differ on purpose: the render count rises for a kept frame too, while the
    // draw count rises only when pixels are drawn anew.
    EXPECT_EQ(mini->get_render_count(), counted + 3);
    EXPECT_TRUE(up_to_date(mini));
    EXPECT_TRUE(up_to_date(view()));
    // The sprite's corner is at (100, 50) and it is not centred, so this pixel is the sub-view's
    // (0, 0), where the green marker lies.
    EXPECT_EQ(pixel(view(), 100, 50), GREEN);
}

TEST_P(KeptFrameTest, AChangeDrawsTheViewAgain) {
    tree->step_frames(2);
    uint64_t drawn = mini->get_draw_count(), root_drawn = view()->get_draw_count();
    // A snapshot, so it can still be compared after the sub-view has drawn over its own frame.
    Ref<Image> before = mini->get_texture_image();
    GetParam().change(*this);
    tree->step_frame();
    // Checked for every row, whatever number of drawings it expects: a kept frame is right only if
    // drawing afresh gives the same pixels.
    EXPECT_TRUE(up_to_date(nested));
    EXPECT_TRUE(up_to_date(mini));
    EXPECT_TRUE(up_to_date(view()));
    if (GetParam().mini == KeptCase::REDRAWN) {
        EXPECT_EQ(mini->get_draw_count(), drawn + 1);
        EXPECT_NE(mini->get_frame().data(), before->data()) << "the change shows";
        // The root's own nodes did not change in these rows; the new pixels of the texture it
        // shows are the reason to draw again, and once is enough.
        EXPECT_EQ(view()->get_draw_count(), root_drawn + 1) << "the root shows the sub-view's new frame";
    } else if (GetParam().mini == KeptCase::KEPT) {
        EXPECT_EQ(mini->get_draw_count(), drawn);
        EXPECT_EQ(view()->get_draw_count(), root_drawn + 1);
    }
}

// Rows differ in how the change arrives: through a node's setter, through the tree, through a
// resource that a node merely uses, or by a plain write to a field or pixel.
const KeptCase KEPT_CASES[] = {
    {"MovedChild", [](KeptFrameTest& t) { t.marker->set_position(Vector2(3, 0)); }, KeptCase::REDRAWN},
    {"MovedParent", [](KeptFrameTest& t) { t.holder->set_position(Vector2(0, 3)); }, KeptCase::REDRAWN},
    {"ChangedModulate", [](KeptFrameTest& t) { t.holder->set_modulate(Color(1, 1, 1, 0.5)); }, KeptCase::REDRAWN},
    {"ChangedSelfModulate", [](KeptFrameTest& t) { t.icon->set_self_modulate(RED); }, KeptCase::REDRAWN},
    {"Hidden", [](KeptFrameTest& t) { t.marker->set_visible(false); }, KeptCase::REDRAWN},
    {"ChildAdded", [](KeptFrameTest& t) { t.box("New", t.mini, Rect2(10, 0, 4, 4), RED); }, KeptCase::REDRAWN},
    {"ChildRemoved", [](KeptFrameTest& t) { t.marker->queue_free(); }, KeptCase::REDRAWN},
    {"TexturePixelsWritten", [](KeptFrameTest& t) { t.art_image->set_pixel(1, 1, RED); }, KeptCase::REDRAWN},
    {"TextureGivenAnotherImage",
     [](KeptFrameTest& t) {
         Ref<Image> other(new Image());
         other->create(4, 4);
         other->set_pixel(0, 0, RED);
         t.art->set_image(other);
     },
     KeptCase::REDRAWN},
    {"SpriteGivenAnotherTexture",
     [](KeptFrameTest& t) {
         // Swaps the texture itself, whereas the row before keeps the texture and replaces the
         // image inside it.
         Ref<Texture> other(new Texture());
         other->set_size(Vector2(5, 5)); // no image: a placeholder box
         t.icon->set_texture(other);
     },
     KeptCase::REDRAWN},
    {"CameraMoved", [](KeptFrameTest& t) { t.camera->set_position(Vector2(2, 1)); }, KeptCase::REDRAWN},
    {"ClearColourChanged", [](KeptFrameTest& t) { t.mini->set_clear_color(BLUE); }, KeptCase::REDRAWN},
    {"Resized", [](KeptFrameTest& t) { t.mini->set_size(Vector2(30, 24)); }, KeptCase::REDRAWN},
    {"NestedViewChanged", [](KeptFrameTest& t) { t.dot->color = GREEN; }, KeptCase::REDRAWN},
    {"ShaderParameterChanged",
     [](KeptFrameTest& t) {
         Ref<ShaderMaterial> flat(new ShaderMaterial());
         flat->set_shader("flat_color");
         flat->set_shader_param("active", true);
         flat->set_shader_param("colour", RED);
         t.marker->set_material(flat);
         // Draws once with red so that there is a kept frame using this material. That extra step
         // also adds a drawing of its own, so the count cannot be held to exactly one.
         t.steps().step_frame();
         flat->set_shader_param("colour", BLUE); // the same material, another colour
     },
     KeptCase::EITHER}, // drawn twice, and a stale frame would still be red
    {"SomeoneWroteIntoTheFrame", [](KeptFrameTest& t) { t.mini->get_texture()->get_image()->set_pixel(0, 0, RED); },
     KeptCase::EITHER},
    {"OnlyTheRootChanged", [](KeptFrameTest& t) { t.box("Banner", t.view(), Rect2(0, 0, 20, 4), RED); }, KeptCase::KEPT},
};

INSTANTIATE_TEST_SUITE_P(Changes, KeptFrameTest, ::testing::ValuesIn(KEPT_CASES),
                         [](const auto& tp) { return std::string(tp.param.name); });

// The draw walk learns what a node is from its draw kind, not by a cast: a class that said the
// wrong thing would lose its drawing or be read as what it is not.
TEST(DrawKindTest, EveryNodeClassTellsTheDrawWalkWhatItIs) {
    using Kind = Node::DrawKind;
    const ClassInfo& node_info = Node::class_info_static();
    int checked = 0;
    for (const StringName& name : ClassDB::class_list()) {
        const ClassInfo* info = ClassDB::get_class(name);
        // Skips classes that cannot be instantiated and those that are not nodes; what remains is
        // created by name, so a newly registered node class is covered without editing the test.
        if (!info || !info->factory || !info->is_a(&node_info)) continue;
        auto* n = dynamic_cast<Node*>(ClassDB::instantiate(name));
        ASSERT_NE(n, nullptr) << name;
        // The first cast that succeeds decides, so the order matters: an object that passes both
        // the ParallaxBackground and the CanvasLayer test must count as the former, and likewise
        // ParallaxLayer goes before CanvasItem.
        const Kind expected = dynamic_cast<Viewport*>(n)             ? Kind::VIEWPORT
                              : dynamic_cast<ParallaxBackground*>(n) ? Kind::PARALLAX_BACKGROUND
                              : dynamic_cast<CanvasLayer*>(n)        ? Kind::CANVAS_LAYER
                              : dynamic_cast<ParallaxLayer*>(n)      ? Kind::PARALLAX_LAYER
                              : dynamic_cast<CanvasItem*>(n)         ? Kind::CANVAS_ITEM
                                                                     : Kind::PLAIN;
        EXPECT_EQ(int(n->_get_draw_kind()), int(expected)) << name;
        // Compares the pointers themselves, so a class that is no canvas item must return null and
        // one that is must return the same object.
        EXPECT_EQ(n->_as_canvas_item(), dynamic_cast<CanvasItem*>(n)) << name;
        if (CanvasItem* ci = n->_as_canvas_item()) {
            EXPECT_EQ(ci->_is_control(), dynamic_cast<Control*>(n) != nullptr) << name;
        }
        // The node was never added to a tree, so nothing else would destroy it.
        delete_object(n);
        ++checked;
    }
    // Keeps the test from passing without having looked at anything, for example if the class list
    // were empty.
    EXPECT_GT(checked, 40) << "the engine's node classes";
}

} // namespace
} // namespace eng
