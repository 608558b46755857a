// Clip rectangles through the scene tree: controls that clip their content, scroll containers,
// cuts inside cuts, and what leaves them (toplevel items); with golden frames of a scrolled list
// and of nested cuts.

#include <gtest/gtest.h>

#include "engine/scene/sprite.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "tests/engine/render/golden_frame.hpp"
#include "tests/engine/render/pixels.hpp"

namespace eng {
namespace {

const Color FILL(0.9, 0.6, 0.2, 1);

class SceneClipTest : public GoldenTest {
protected:
    Control* box(Rect2 r, bool clip, Node* parent = nullptr) {
        auto* c = make<Control>("Box", parent ? parent : root());
        c->set_position(r.position);
        c->set_size(r.size);
        c->set_clip_contents(clip);
        return c;
    }
    // The pixels the fill colour reached, as the box around them (empty when none).
    Rect2 filled() const {
        const Image& f = view()->get_frame();
        Px want = px_of(FILL);
        Rect2 out;
        bool any = false;
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x) {
                const uint8_t* p = f.data().data() + (size_t(y) * f.width() + x) * 4;
                if (!near(Px{p[0], p[1], p[2], p[3]}, want, 2)) continue;
                Rect2 px(x, y, 1, 1);
                out = any ? out.merge(px) : px;
                any = true;
            }
        return out;
    }
};

TEST_F(SceneClipTest, AClippingControlCutsItselfAndItsChildren) {
    Control* holder = box({10, 10, 20, 12}, true);
    rect({-5, -5, 60, 40}, FILL, holder);
    render();
    EXPECT_EQ(filled(), Rect2(10, 10, 20, 12));
    holder->set_clip_contents(false);
    render();
    EXPECT_EQ(filled(), Rect2(5, 5, 60, 40)) << "without rect_clip_content nothing is cut";
}

TEST_F(SceneClipTest, ACutInsideACutKeepsTheOverlap) {
    Control* outer = box({10, 10, 40, 30}, true);
    Control* inner = box({20, 10, 40, 30}, true, outer); // (30, 20) to (70, 50) in the view
    Node2D* plain = make<Node2D>("Plain", inner);        // not a control: cut all the same
    rect({-30, -30, 96, 64}, FILL, plain);
    render();
    EXPECT_EQ(filled(), Rect2(30, 20, 20, 20));

    inner->set_position(Vector2(50, 40)); // wholly outside the outer cut
    render();
    EXPECT_TRUE(filled().has_no_area()) << filled();
}

TEST_F(SceneClipTest, ZOrderDoesNotEscapeACutButToplevelDoes) {
    Control* holder = box({10, 10, 20, 20}, true);
    ColorRect* above = rect({0, 0, 40, 40}, FILL, holder, 5);
    render();
    EXPECT_EQ(filled(), Rect2(10, 10, 20, 20)) << "drawn later, still cut";
    above->set_as_toplevel(true);
    render();
    EXPECT_EQ(filled(), Rect2(0, 0, 40, 40)) << "a toplevel item leaves its parents' cuts";
}

TEST_F(SceneClipTest, AScrollContainerCutsItsContentToTheViewAndKeepsItsBars) {
    auto* scroll = make<ScrollContainer>("Scroll", root());
    scroll->set_position(Vector2(10, 8));
    scroll->set_size(Vector2(40, 30));
    auto* content = make<ColorRect>("Content", scroll);
    content->set_frame_color(FILL);
    content->set_custom_minimum_size(Vector2(100, 200));
    scroll->sort_now();
    scroll->set_v_scroll(50);
    scroll->set_h_scroll(20);
    render();
    Vector2 seen = scroll->get_view_size();
    ASSERT_LT(seen.x, 40) << "the bars take their room";
    ASSERT_LT(seen.y, 30);
    EXPECT_EQ(filled(), Rect2(Vector2(10, 8), seen));
    // The bar stands beside the view, inside the container.
    const Image& f = view()->get_frame();
    const uint8_t* p = f.data().data() + (size_t(20) * GOLDEN_W + size_t(10 + seen.x)) * 4;
    EXPECT_NE((Px{p[0], p[1], p[2], p[3]}), px_of(GOLDEN_BACKDROP)) << "the bar is drawn";
}

// A list of sprites scrolled part way inside its box: the rows above and below the box, and the
// parts of rows that cross its edges, are not drawn.
TEST_F(SceneClipTest, GoldenScrolledListInsideItsBox) {
    rect({14, 6, 52, 44}, Color(0.3, 0.25, 0.35, 1)); // the box's frame, 2 px around it
    auto* scroll = make<ScrollContainer>("List", root());
    scroll->set_position(Vector2(16, 8));
    scroll->set_size(Vector2(48, 40));
    auto* rows = make<VBoxContainer>("Rows", scroll);
    rows->add_constant_override("separation", 2);
    for (int i = 0; i < 6; ++i) {
        auto* row = make<TextureRect>("Row", rows);
        row->set_texture(sheet);
        row->set_flip_h(i % 2 == 1);
    }
    rect({0, 52, 96, 12}, Color(0.2, 0.5, 0.3, 1)); // what lies below the box shows whole
    scroll->sort_now();
    rows->sort_now();
    scroll->set_v_scroll(27);
    expect_golden(render(), "clip_scrolled_list");
}

// Three boxes each cutting the next, with sprites across every edge; a toplevel sprite inside the
// innermost is drawn whole.
TEST_F(SceneClipTest, GoldenNestedCuts) {
    ColorRect* outer = rect({8, 8, 64, 48}, Color(0.2, 0.2, 0.3, 1));
    outer->set_clip_contents(true);
    ColorRect* middle = rect({24, 12, 56, 28}, Color(0.3, 0.3, 0.45, 1), outer);
    middle->set_clip_contents(true);
    ColorRect* inner = rect({-8, 8, 28, 28}, Color(0.45, 0.4, 0.55, 1), middle);
    inner->set_clip_contents(true);
    for (Vector2 at : {Vector2(0, 0), Vector2(64, 48), Vector2(60, 4)}) sprite(at, outer);
    for (Vector2 at : {Vector2(0, 14), Vector2(52, 28)}) sprite(at, middle)->set_frame(1);
    for (Vector2 at : {Vector2(2, 2), Vector2(26, 26)}) sprite(at, inner);
    Sprite* free_one = sprite({84, 10}, inner);
    free_one->set_as_toplevel(true);
    free_one->set_frame(1);
    expect_golden(render(), "clip_nested");
}

} // namespace
} // namespace eng
