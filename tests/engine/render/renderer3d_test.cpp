// The first-person renderer on small frames: where walls land and how deep each column is,
// walls cut at the near plane, holes in walls, billboards against walls and each other,
// placeholders as the 2D renderer draws them.

#include "engine/render/renderer3d.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/render/pixels.hpp"

namespace eng {
namespace {

// 32 x 24 at a 90 degree field of view: 12 pixels per unit sideways at depth 1. The eye stands
// one unit up at the origin, looking along -z.
constexpr int W = 32, H = 24;
const Color SKY(0.1, 0.1, 0.3, 1), GROUND(0.3, 0.2, 0.1, 1);

class Renderer3DTest : public ::testing::Test {
protected:
    View3D view() const {
        View3D v;
        v.position = Vector3(0, 1, 0);
        v.fov = 90;
        v.ceiling = SKY;
        v.floor = GROUND;
        return v;
    }
    static WallQuad wall(Vector2 a, Vector2 b, Color c, double bottom = 0, double top = 2) {
        WallQuad w;
        w.a = a;
        w.b = b;
        w.bottom = bottom;
        w.top = top;
        w.modulate = c;
        return w;
    }
    static Billboard board(Vector3 at, Color c) {
        Billboard b;
        b.position = at;
        b.size = Vector2(2, 2);
        b.anchor = Vector2(1, 2); // the bottom middle stands on the point
        b.modulate = c;
        return b;
    }
    void draw(std::vector<WallQuad> walls, std::vector<Billboard> boards = {}, View3D v = {}) {
        if (v.fov == View3D().fov && v.position == Vector3()) v = view();
        r.render(v, walls, boards, W, H);
    }
    Px at(int x, int y) const {
        const uint8_t* p = r.pixels().data() + (size_t(y) * W + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    float depth(int x, int y) const { return r.depths()[size_t(y) * W + size_t(x)]; }

    Renderer3D r;
};

TEST_F(Renderer3DTest, AWallFacingTheEyeCoversItsRowsAtItsDepth) {
    // Four units ahead, two tall: rows from 12 - 12/4 = 9 to 12 + 12/4 = 15.
    draw({wall({-10, -4}, {10, -4}, Color(1, 0, 0, 1))});
    for (int x : {0, 15, 31}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(at(x, 8), px_of(SKY));
        EXPECT_EQ(at(x, 9), RED);
        EXPECT_EQ(at(x, 14), RED);
        EXPECT_EQ(at(x, 15), px_of(GROUND));
        EXPECT_EQ(depth(x, 9), 4.0f) << "the depth along the view, not the distance";
        EXPECT_TRUE(std::isinf(depth(x, 8)));
    }
}

TEST_F(Renderer3DTest, EachColumnKeepsItsOwnDepthAndTheNearestWallWins) {
    // A wall running away to the right, and a far one across the whole view behind it.
    draw({wall({-20, -8}, {20, -8}, Color(0, 0, 1, 1)), wall({0, -2}, {4, -6}, Color(0, 1, 0, 1))});
    int y = H / 2;
    EXPECT_EQ(at(2, y), px_of(Color(0, 0, 1, 1))) << "left of the near wall: the far one";
    EXPECT_EQ(depth(2, y), 8.0f);
    float last = 0;
    for (int x = 17; x < W; ++x) {
        // Column x looks along side = u * depth with u = (x + 0.5 - 16) / 12; the wall is side = depth - 2.
        double u = (x + 0.5 - 16) / 12.0;
        double want = 2.0 / (1.0 - u);
        if (want > 6) break; // past its far end
        SCOPED_TRACE(x);
        EXPECT_EQ(at(x, y), GREEN);
        EXPECT_NEAR(depth(x, y), want, 1e-5);
        EXPECT_GT(depth(x, y), last) << "deeper to the right";
        last = depth(x, y);
    }
    EXPECT_GT(last, 0.0f);
}

TEST_F(Renderer3DTest, AWallThroughTheNearPlaneShowsOnlyItsFrontPart) {
    // From behind the eye to far ahead, on the left: the part behind is cut away.
    draw({wall({-1, 5}, {-1, -20}, Color(1, 0, 0, 1))});
    int y = H / 2;
    EXPECT_EQ(at(0, y), RED) << "close by on the left";
    EXPECT_EQ(at(0, 0), RED) << "so close it fills the column";
    EXPECT_NEAR(depth(0, y), 12.0 / 15.5, 1e-6);
    EXPECT_EQ(at(14, y), RED);
    EXPECT_EQ(at(15, y), px_of(GROUND)) << "beyond its far end";
    EXPECT_EQ(at(W - 1, y), px_of(GROUND)) << "the right is untouched";
    for (int x = 0; x < W; ++x)
        for (int yy = 0; yy < H; ++yy) EXPECT_EQ(at(x, yy).a, 255);
    // Entirely behind: nothing.
    draw({wall({-5, 1}, {5, 1}, Color(1, 0, 0, 1))});
    EXPECT_EQ(at(16, 10), px_of(SKY));
}

TEST_F(Renderer3DTest, HolesInAWallShowWhatIsBehind) {
    Ref<Image> img = Ref<Image>::make();
    img->create(2, 1);
    img->set_pixel(0, 0, Color(1, 1, 1, 1));
    img->set_pixel(1, 0, Color(1, 1, 1, 0.4)); // less than half: a hole
    Ref<Texture> fence = Ref<Texture>::make();
    fence->set_image(img);
    WallQuad front = wall({-3, -4}, {3, -4}, Color(1, 1, 1, 1));
    front.texture = fence;
    draw({front, wall({-10, -8}, {10, -8}, Color(0, 1, 0, 1))});
    int y = H / 2;
    EXPECT_EQ(at(10, y), WHITE) << "left half of the fence";
    EXPECT_EQ(at(22, y), GREEN) << "through its right half";
    EXPECT_EQ(depth(22, y), 8.0f);
}

TEST_F(Renderer3DTest, BillboardsHideBehindWallsAndTheNearerCoversTheFarther) {
    Color far(0, 0, 1, 1), near(1, 1, 0, 1);
    // A low wall 4 ahead (its top at eye height: rows 12 to 15); a board 5 ahead behind it and
    // one 3 ahead in front, listed first.
    draw({wall({-10, -4}, {10, -4}, Color(1, 0, 0, 1), 0, 1)},
         {board({1, 0, -3}, near), board({0, 0, -5}, far)});
    // The far board: 2.4 px a unit, columns 13.6 to 18.4, rows 9.6 to 14.4.
    EXPECT_EQ(at(14, 10), px_of(far)) << "above the wall";
    EXPECT_EQ(at(14, 13), RED) << "behind the wall";
    // The near board: 4 px a unit, columns 16 to 24, rows 8 to 16; over the wall and the far one.
    EXPECT_EQ(at(20, 13), px_of(near));
    EXPECT_EQ(at(17, 10), px_of(near)) << "over the far board, whatever the list order";
    EXPECT_EQ(at(24, 13), RED);
    EXPECT_EQ(depth(20, 13), 4.0f) << "billboards leave the depths to walls";
}

TEST_F(Renderer3DTest, BillboardsBlendFlipAndPickTheirRegion) {
    Ref<Image> img = Ref<Image>::make();
    img->create(4, 1);
    const Color texels[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5}};
    for (int i = 0; i < 4; ++i) img->set_pixel(i, 0, texels[i]);
    Ref<Texture> strip = Ref<Texture>::make();
    strip->set_image(img);
    Billboard b = board({0, 0, -3}, Color(1, 1, 1, 1)); // x 12 to 20, rows 8 to 16
    b.texture = strip;
    b.region = Rect2(2, 0, 2, 1); // blue, then half-see-through white
    draw({}, {b});
    EXPECT_EQ(at(13, 10), px_of(Color(0, 0, 1, 1)));
    EXPECT_TRUE(near(at(18, 10), px_of(SKY.lerp(Color(1, 1, 1, 1), 0.5)), 2)) << at(18, 10);
    b.flip_h = true;
    draw({}, {b});
    EXPECT_EQ(at(18, 10), px_of(Color(0, 0, 1, 1)));
}

TEST_F(Renderer3DTest, MissingArtIsThe2DPlaceholder) {
    Ref<Texture> missing = Ref<Texture>::make();
    missing->set_image_path("assets/sprites/golden/no_such_wall.png");
    missing->set_size(Vector2(4, 4));
    WallQuad w = wall({-2, -4}, {2, -4}, Color(1, 1, 1, 1)); // x 10 to 22, rows 9 to 15
    w.texture = missing;
    draw({w});
    Color fill = missing->get_placeholder_color();
    EXPECT_EQ(at(16, 12), px_of(fill));
    EXPECT_EQ(at(10, 12), px_of(fill.darkened(0.45))) << "the darker edge";
    EXPECT_EQ(at(16, 9), px_of(fill.darkened(0.45)));
    Ref<Texture> same = Ref<Texture>::make();
    same->set_image_path("assets/sprites/golden/no_such_wall");
    EXPECT_EQ(same->get_placeholder_color(), fill) << "with or without the extension";
}

} // namespace
} // namespace eng
