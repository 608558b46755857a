#pragma once

// A TreeFixture whose root is a 341 x 192 viewport, as a window or a headless screen sets it up,
// with solid boxes to draw and a way to read the root's last frame.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/io/image.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {

inline ::testing::AssertionResult vec_near(Vector2 a, Vector2 b, double eps = 1e-6) {
    if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not " << b;
}

inline ::testing::AssertionResult rect_near(const Rect2& a, const Rect2& b, double eps = 1e-6) {
    if (vec_near(a.position, b.position, eps) && vec_near(a.size, b.size, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not " << b;
}

#define EXPECT_VEC_NEAR(a, b) EXPECT_TRUE(::eng::vec_near((a), (b)))
#define EXPECT_RECT_NEAR(a, b) EXPECT_TRUE(::eng::rect_near((a), (b)))

// A filled rectangle in its own space, drawn the way game code draws.
class TestSolidBox : public Node2D {
    ENG_CLASS(TestSolidBox, Node2D)
public:
    Rect2 rect{0, 0, 10, 10};
    Color color{1, 1, 1, 1};

    void _draw() override { draw_rect(rect, color); }
};

class ViewFixture : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        tree.reset();
        tree = std::make_unique<SceneTree>(new Viewport());
    }

    Viewport* view() const { return static_cast<Viewport*>(tree->get_root()); }

    TestSolidBox* box(const char* name, Node* parent, Rect2 rect, Color color) {
        auto* b = make<TestSolidBox>(name);
        b->rect = rect;
        b->color = color;
        if (parent) parent->add_child(b);
        return b;
    }

    // The colour at a pixel of the viewport's last frame.
    static Color pixel(const Viewport* vp, int x, int y) { return vp->get_frame().get_pixel(x, y); }
    Color pixel(int x, int y) const { return pixel(view(), x, y); }
};

} // namespace eng
