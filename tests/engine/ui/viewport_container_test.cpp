// A ViewportContainer shows its sub-viewports' frames where it stands, at their size or
// stretched over its own, and with stretch keeps their size in step with its own.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.hpp"
#include "engine/io/image.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/viewport_container.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

const Color ROOT_CLEAR(0, 0, 0, 1);
const Color SUB_CLEAR(0, 0, 1, 1);
const Color MARK(1, 0, 0, 1);

// One red pixel at the sub-view's origin, so scaling shows as a bigger red square.
class OriginMark : public Node2D {
    ENG_CLASS(OriginMark, Node2D)
public:
    void _draw() override { draw_rect(Rect2(0, 0, 1, 1), MARK); }
};

class ViewportContainerTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        tree.reset();
        tree = std::make_unique<SceneTree>(new Viewport());
        view()->set_clear_color(ROOT_CLEAR);
        container = make<ViewportContainer>("Container");
        container->set_position(Vector2(10, 20));
        sub = make<Viewport>("Sub", container);
        sub->set_size(Vector2(40, 30));
        sub->set_clear_color(SUB_CLEAR);
        make<OriginMark>("Mark", sub);
    }
    Viewport* view() const { return static_cast<Viewport*>(root()); }
    Color pixel(int x, int y) const { return view()->get_frame().get_pixel(x, y); }
    void show() {
        root()->add_child(container);
        tree->step_frame();
    }

    ViewportContainer* container = nullptr;
    Viewport* sub = nullptr;
};

TEST_F(ViewportContainerTest, ShowsTheSubViewAtItsOwnSizeWithoutStretch) {
    container->set_size(Vector2(100, 100));
    show();
    EXPECT_EQ(sub->get_size(), Vector2(40, 30)) << "the container's size does not reach the view";
    EXPECT_EQ(pixel(10, 20), MARK);
    EXPECT_EQ(pixel(11, 20), SUB_CLEAR);
    EXPECT_EQ(pixel(49, 49), SUB_CLEAR) << "the view's far corner";
    EXPECT_EQ(pixel(50, 20), ROOT_CLEAR);
    EXPECT_EQ(pixel(10, 50), ROOT_CLEAR);
    EXPECT_EQ(pixel(9, 20), ROOT_CLEAR);
}

TEST_F(ViewportContainerTest, StretchSizesTheViewToTheContainerDividedByShrink) {
    struct Case {
        Vector2 container;
        int shrink;
        Vector2 view;
        int mark_side; // the one-pixel mark, as drawn
    };
    const Case cases[] = {{{80, 60}, 1, {80, 60}, 1}, {{80, 60}, 2, {40, 30}, 2}, {{81, 61}, 4, {20, 15}, 4}};
    show();
    container->set_stretch(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shrink);
        container->set_stretch_shrink(c.shrink);
        container->set_size(c.container);
        EXPECT_EQ(sub->get_size(), c.view);
        tree->step_frame();
        EXPECT_EQ(pixel(10 + c.mark_side - 1, 20 + c.mark_side - 1), MARK);
        EXPECT_EQ(pixel(10 + c.mark_side, 20), SUB_CLEAR);
        EXPECT_EQ(pixel(10 + int(c.container.x) - 1, 20 + int(c.container.y) - 1), SUB_CLEAR) << "fills the container";
        EXPECT_EQ(pixel(10 + int(c.container.x), 20), ROOT_CLEAR);
    }
}

TEST_F(ViewportContainerTest, StretchReachesViewsAddedLaterAndBeforeEnteringTheTree) {
    container->set_stretch(true);
    container->set_size(Vector2(64, 48));
    EXPECT_EQ(sub->get_size(), Vector2(64, 48)) << "set while outside the tree";
    show();
    auto* late = make<Viewport>("Late", container);
    EXPECT_EQ(late->get_size(), Vector2(64, 48));
}

TEST_F(ViewportContainerTest, AStretchedOverrideIsDrawnOverTheViewsSize) {
    sub->set_size(Vector2(80, 60));
    sub->set_size_override(true, Vector2(40, 30));
    sub->set_size_override_stretch(true);
    show();
    EXPECT_EQ(sub->get_frame().width(), 40);
    EXPECT_EQ(pixel(11, 21), MARK) << "each frame pixel covers 2 x 2";
    EXPECT_EQ(pixel(12, 20), SUB_CLEAR);
    EXPECT_EQ(pixel(89, 79), SUB_CLEAR);
    EXPECT_EQ(pixel(90, 20), ROOT_CLEAR);

    sub->set_size_override_stretch(false);
    tree->step_frame();
    EXPECT_EQ(pixel(11, 21), SUB_CLEAR) << "without stretch the frame keeps its size";
    EXPECT_EQ(pixel(50, 20), ROOT_CLEAR);
}

TEST_F(ViewportContainerTest, RefusesAShrinkOutsideItsRange) {
    LogCapture log;
    for (int bad : {0, -2, ViewportContainer::MAX_SHRINK + 1}) {
        container->set_stretch_shrink(bad);
        EXPECT_EQ(container->get_stretch_shrink(), 1);
    }
    EXPECT_EQ(log.count("stretch_shrink"), 3u);
    show();
}

TEST_F(ViewportContainerTest, MinimumSizeIsTheLargestViewWithoutStretch) {
    make<Viewport>("Wide", container)->set_size(Vector2(90, 10));
    EXPECT_EQ(container->get_minimum_size(), Vector2(90, 30));
    container->set_size(Vector2(5, 5));
    EXPECT_EQ(container->get_size(), Vector2(90, 30));
    container->set_stretch(true);
    EXPECT_EQ(container->get_minimum_size(), Vector2());
    show();
}

} // namespace
} // namespace eng
