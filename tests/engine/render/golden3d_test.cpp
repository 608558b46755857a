// Golden frames of the first-person view: a small arena seen from two headings, with a figure
// half behind a low wall and the view's own canvas layer on top. The helper and its fixture are
// in golden_frame.hpp; tools/update_golden.sh rewrites the references.

#include <gtest/gtest.h>

#include "engine/scene/canvas_layer.hpp"
#include "tests/engine/render/golden_frame.hpp"
#include "tests/support/arena3d.hpp"

namespace eng {
namespace {

class Golden3DTest : public GoldenTest {
protected:
    void SetUp() override {
        GoldenTest::SetUp();
        Ref<Texture> figures = arena::figure_sheet();
        auto* level = make<Node3D>("Arena", root());
        arena::add_square_room(level, 8, 2, "assets/sprites/golden/arena_wall.png");
        // A low wall ahead, its right end in front of the first figure's left half.
        arena::add_wall(level, {-1.5, -1}, {0.5, -1}, "assets/sprites/golden/arena_low_wall.png", 1.2);
        arena::add_figure(level, {0.5, 0, -2}, figures, 0);
        arena::add_figure(level, {-2.5, 0, -3}, figures, 1)->set_flip_h(true);
        arena::add_figure(level, {2.5, 0, 3.2}, figures, 1);
        eye = make<Camera3D>("Eye", level);
        eye->set_translation({0, 1, 2.5});
        eye->set_fov(70);
        eye->set_ceiling_color(Color::html("#1c1a2b"));
        eye->set_floor_color(Color::html("#4a3b2c"));
        eye->set_current(true);
        auto* hud = make<CanvasLayer>("Hud", root());
        rect({2, 2, 30, 5}, Color(0.9, 0.2, 0.2, 1), hud); // the score bar, over the view
    }
    Camera3D* eye = nullptr;
};

TEST_F(Golden3DTest, AnArenaLookingAhead) {
    expect_golden(render(), "arena3d_ahead");
}

TEST_F(Golden3DTest, TheSameArenaTurnedRightTowardsTheBack) {
    eye->rotate_y_degrees(-110);
    expect_golden(render(), "arena3d_turned");
}

} // namespace
} // namespace eng
