// The software renderer's shader effects, blend modes, clip rectangles and the placeholder it
// draws for missing art, checked pixel by pixel on small frames.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/font.hpp"
#include "tests/engine/render/pixels.hpp"

namespace eng {
namespace {

// A 4 x 4 red square at (4, 4) on a 12 x 12 black frame.
class EffectTest : public ::testing::Test {
protected:
    // Leaves a margin of four pixels round the square, enough for the widest outline tested here
    // to land on the frame.
    static constexpr int SIDE = 12;
    SoftwareRenderer r;
    Ref<Texture> red = solid_texture(4, 4, Color(1, 0, 0, 1));

    // begin() starts a new frame, so a loop over several materials sees nothing of the square
    // drawn before.
    void draw_square(const Ref<ShaderMaterial>& m) {
        r.begin(SIDE, SIDE, Color(0, 0, 0, 1));
        r.draw(texture_at(red, Vector2(4, 4), m));
    }
    // Counts exact matches on all four channels; a blended or slightly off pixel is in neither the
    // red nor the black total.
    int count(Px colour) const {
        int n = 0;
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x) n += at(r, x, y) == colour;
        return n;
    }
};

// The square must cover pixels 4 to 7 on both axes and nothing else. The total of 16 alone would
// accept a square in the wrong place, so two opposite corners and the pixels just beyond them are
// read as well.
TEST_F(EffectTest, UnknownAndInactiveShadersDrawTheItemAsItIs) {
    // The first case has a null material and is the baseline. Snow and film grain leave a sprite's
    // texels alone here, though snow does change a plain rectangle, as SnowTest shows.
    const std::vector<std::pair<std::string, Ref<ShaderMaterial>>> cases = {
        {"no material", {}},
        {"snow", material("snow", {{"speed", 2.0}, {"num_of_layers", 5}})},
        {"film grain", material("film_grain", {{"amount", 0.3}})},
        {"flat colour, not active", material("flat_color", {{"active", false}, {"colour", Color(0, 1, 0, 1)}})},
        {"outline of 0 texels", material("outline", {{"line_thickness", 0}, {"line_color", Color(1, 1, 1, 1)}})},
        {"dissolve of 0", material("dissolve", {{"dissolve_value", 0.0}})},
    };
    for (const auto& [name, m] : cases) {
        SCOPED_TRACE(name);
        draw_square(m);
        EXPECT_EQ(count(RED), 16);
        EXPECT_EQ(at(r, 4, 4), RED);
        EXPECT_EQ(at(r, 7, 7), RED);
        EXPECT_EQ(at(r, 3, 4), BLACK);
        EXPECT_EQ(at(r, 8, 7), BLACK);
    }
}

TEST_F(EffectTest, UnknownShaderKeepsItsParameters) {
    Ref<ShaderMaterial> snow = material("snow", {{"speed", 2.0}});
    draw_square(snow);
    // Set after a draw on purpose: drawing with the material must neither drop the earlier
    // parameter nor stop it from taking new ones.
    snow->set_shader_param("num_of_layers", 5);
    EXPECT_EQ(snow->get_shader_param("speed").to_real(), 2.0);
    EXPECT_EQ(snow->get_shader_param("num_of_layers").to_int(), 5);
}

TEST_F(EffectTest, FlatColourPaintsTheShapeAndKeepsItsAlpha) {
    // The parameter is accepted under either spelling, so both have to paint the square.
    for (const char* key : {"colour", "color"}) {
        SCOPED_TRACE(key);
        draw_square(material("flat_color", {{"active", true}, {key, Color(0, 1, 0, 1)}}));
        EXPECT_EQ(count(GREEN), 16);
        // 144 - 16 = 128 untouched pixels. Together with the green count this leaves no pixel
        // partly painted.
        EXPECT_EQ(count(BLACK), SIDE * SIDE - 16);
    }
    // A half-transparent texel stays half-transparent in the flat colour.
    Ref<Texture> faint = solid_texture(2, 2, Color(1, 0, 0, 0.5));
    r.begin(4, 4, Color(0, 0, 0, 1));
    r.draw(texture_at(faint, Vector2(0, 0), material("flat_color", {{"active", true}, {"colour", Color(1, 1, 1, 1)}})));
    // White at half alpha over black: 255 * 0.5 rounds to 128 on all three colours. Had the
    // texel's red survived, green and blue would be 0. The frame's own alpha stays 255.
    EXPECT_EQ(at(r, 0, 0), (Px{128, 128, 128, 255}));
    // Solid shapes take it too (a hit flash on a ColorRect).
    r.begin(4, 4, Color(0, 0, 0, 1));
    // A rectangle has no texels, so here the effect has to replace the fill colour itself.
    r.draw(rect_item(Rect2(0, 0, 2, 2), Color(1, 0, 0, 1), material("flat_color", {{"active", true}, {"colour", Color(0, 0, 1, 1)}})));
    EXPECT_EQ(at(r, 1, 1), (Px{0, 0, 255, 255}));
}

TEST_F(EffectTest, OutlineRingsTheShapeByItsThickness) {
    // `ring` lists pixels the outline must reach, `outside` those just past it, including diagonal
    // neighbours of the square's corners.
    struct Case {
        int thickness;
        std::vector<std::pair<int, int>> ring, outside;
    };
    // The square's left column is 4 and its right column 7. Thickness 1 therefore reaches x = 3
    // and x = 8 but not 2 or 9; thickness 2 reaches 2 and 9 but not 1 or 10. (3, 5) in the second
    // case shows that the ring is filled in, not just drawn at its outer rim. (3, 3) and (2, 2)
    // stay black because the ring does not square off its corners.
    const Case cases[] = {
        {1, {{3, 4}, {8, 7}, {5, 3}, {6, 8}}, {{2, 4}, {3, 3}, {8, 8}, {9, 7}}},
        {2, {{2, 4}, {3, 5}, {9, 7}, {5, 2}, {6, 9}}, {{1, 4}, {2, 2}, {10, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thickness);
        draw_square(material("outline", {{"line_thickness", c.thickness}, {"line_color", Color(1, 1, 1, 1)}}));
        // The outline goes round the opaque texels and must not eat into them, whatever its
        // thickness.
        EXPECT_EQ(count(RED), 16) << "the shape itself is unchanged";
        for (auto [x, y] : c.ring) EXPECT_EQ(at(r, x, y), WHITE) << x << ", " << y;
        for (auto [x, y] : c.outside) EXPECT_EQ(at(r, x, y), BLACK) << x << ", " << y;
    }
}

TEST_F(EffectTest, OutlineFollowsTheShapeNotTheBox) {
    // An L of three opaque texels in a 2 x 2 texture: the empty texel is outline, not sprite.
    Ref<Image> img = Ref<Image>::make();
    // Texel (1, 0) is never set: the test counts on a newly created image being clear there.
    img->create(2, 2);
    img->set_pixel(0, 0, Color(1, 0, 0, 1));
    img->set_pixel(0, 1, Color(1, 0, 0, 1));
    img->set_pixel(1, 1, Color(1, 0, 0, 1));
    Ref<Texture> l_shape = Ref<Texture>::make();
    l_shape->set_image(img);
    r.begin(6, 6, Color(0, 0, 0, 1));
    // No line_thickness is given, so the expectations below also fix the default at one texel. The
    // texture sits at (2, 2), which puts its empty texel at pixel (3, 2).
    r.draw(texture_at(l_shape, Vector2(2, 2), material("outline", {{"line_color", Color(1, 1, 1, 1)}})));
    EXPECT_EQ(at(r, 3, 2), WHITE) << "the missing corner texel";
    EXPECT_EQ(at(r, 2, 2), RED);
    EXPECT_EQ(at(r, 1, 2), WHITE);
    // (1, 1) touches the shape only diagonally, through the texel at (2, 2).
    EXPECT_EQ(at(r, 1, 1), BLACK) << "no diagonal corners";
}

TEST_F(EffectTest, OutlineOfASheetFrameLeavesTheNeighbouringFramesOut) {
    // Three 4 x 4 frames: green, red, blue. The middle one is drawn.
    Ref<Image> img = Ref<Image>::make();
    img->create(12, 4);
    // The neighbours are opaque and in other colours, so any sample taken beyond the middle frame
    // would show in the result.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) img->set_pixel(x, y, x < 4 ? Color(0, 1, 0, 1) : x < 8 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1));
    Ref<Texture> sheet = Ref<Texture>::make();
    sheet->set_image(img);
    DrawItem d = texture_at(sheet, Vector2(4, 4), material("outline", {{"line_color", Color(1, 1, 1, 1)}}));
    // texture_at() sized the item to the whole 12 x 4 sheet. Without this the middle frame would
    // be stretched to three times its width.
    d.rect = Rect2(4, 4, 4, 4);
    // Texels 4 to 7 across: the red frame.
    d.src_rect = Rect2(4, 0, 4, 4);
    r.begin(SIDE, SIDE, Color(0, 0, 0, 1));
    r.draw(d);
    EXPECT_EQ(count(RED), 16);
    EXPECT_EQ(count(GREEN), 0);
    // These ring pixels correspond to sheet columns 3 and 8, which hold opaque green and blue.
    // Looking up the sheet there instead of treating the region's edge as the end of the shape
    // would lose the outline.
    EXPECT_EQ(at(r, 3, 5), WHITE);
    EXPECT_EQ(at(r, 8, 5), WHITE);
    EXPECT_EQ(at(r, 9, 5), BLACK);
}

TEST_F(EffectTest, DissolveEatsAGrowingStableShareOfTexels) {
    Ref<Texture> big = solid_texture(32, 32, Color(1, 0, 0, 1));
    // Returns one flag per pixel, row by row, set where the black background shows through. One
    // texel covers one pixel, so the flags of two calls can be compared index by index.
    auto eaten = [&](double amount) {
        r.begin(32, 32, Color(0, 0, 0, 1));
        r.draw(texture_at(big, Vector2(), material("dissolve", {{"dissolve_value", amount}})));
        std::vector<bool> gone(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) gone[size_t(y * 32 + x)] = at(r, x, y) == BLACK;
        return gone;
    };
    // Adding a bool counts 1 for each texel gone; the result is a share from 0 to 1.
    auto share = [](const std::vector<bool>& g) {
        int n = 0;
        for (bool b : g) n += b;
        return double(n) / double(g.size());
    };
    std::vector<bool> third = eaten(0.3), two_thirds = eaten(0.66);
    // The tolerance of 0.06 is about 61 of the 1024 texels. The pattern is allowed to be uneven,
    // but not to follow another curve than the amount.
    EXPECT_NEAR(share(third), 0.3, 0.06);
    EXPECT_NEAR(share(two_thirds), 0.66, 0.06);
    EXPECT_EQ(eaten(0.3), third) << "the same texels every frame";
    // Gone at 0.3 must imply gone at 0.66. As the amount rises a sprite loses more texels and
    // never regains one, which would look like flicker.
    for (size_t i = 0; i < third.size(); ++i) EXPECT_TRUE(!third[i] || two_thirds[i]) << "texel " << i << " came back";
    // The top of the range leaves nothing behind, with no tolerance.
    EXPECT_EQ(share(eaten(1.0)), 1.0);
}

// Plain sprites take a faster copy than sprites with an effect. Both must agree on every pixel:
// regions past the image's edge, sprites past the frame's, flips and tints; texels of every
// alpha mixed, and sprites of solid runs and holes, which the copy takes several at a time.
TEST(FastCopyTest, MatchesTheGeneralPath) {
    // Builds an 8 x 8 texture by asking colour_at for each texel; the parameter is generic because
    // each lambda passed in has a type of its own.
    auto texture = [](auto colour_at) {
        Ref<Image> img = Ref<Image>::make();
        img->create(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) img->set_pixel(x, y, colour_at(x, y));
        Ref<Texture> tex = Ref<Texture>::make();
        tex->set_image(img);
        return tex;
    };
    // In the first texture (x + y) % 4 / 3.0 steps the alpha through 0, 1/3, 2/3 and 1, so
    // side-by-side texels always differ in alpha and no run of equal ones can form. The second is
    // made of long runs with breaks in them.
    const Ref<Texture> textures[] = {
        texture([](int x, int y) { return Color(x / 7.0, y / 7.0, (x * y) % 3 / 2.0, (x + y) % 4 / 3.0); }),
        // Rows solid, with a hole of four, with one translucent texel, and clear.
        texture([](int x, int y) {
            const double a = y % 4 == 1 ? (x >= 2 && x < 6 ? 0.0 : 1.0) : y % 4 == 2 ? (x == 5 ? 0.5 : 1.0)
                           : y % 4 == 3                                            ? 0.0
                                                                                   : 1.0;
            return Color(x / 7.0, 1 - y / 7.0, 0.5, a);
        }),
    };
    // The empty region stands for the whole texture. The third runs past the 8 x 8 image to the
    // right and below, the fourth starts two texels before its top left corner.
    const Rect2 regions[] = {{}, {2, 1, 5, 4}, {6, 5, 6, 6}, {-2, -2, 5, 5}};
    // On the 12 x 12 frame the first place fits, the second cuts items at the top left and the
    // third at the bottom right.
    const Vector2 places[] = {{3, 2}, {-3, -2}, {10, 9}};
    const Color tints[] = {{1, 1, 1, 1}, {1, 1, 1, 0.5}, {1, 0.5, 0.25, 1}};
    // `none` is a null reference and allows the fast copy. A dissolve of 0 removes no texel but
    // still counts as an effect, which sends the same sprite down the general path.
    const Ref<ShaderMaterial> none, no_op = material("dissolve", {{"dissolve_value", 0.0}});
    int compared = 0;
    for (const Ref<Texture>& tex : textures)
    for (const Rect2& region : regions)
        for (Vector2 at : places)
            for (Color tint : tints)
                for (int flips = 0; flips < 4; ++flips) {
                    // The result is returned by value, so the pixels outlive the local renderer. A
                    // new renderer each time keeps one variant from leaving anything behind for
                    // the next.
                    auto render = [&](const Ref<ShaderMaterial>& m) {
                        DrawItem d = texture_at(tex, at, m);
                        // An area-less region has no usable size of its own, so the item takes the
                        // texture's; otherwise rect and region match and nothing is scaled.
                        Vector2 size = region.has_no_area() ? tex->get_size() : region.size;
                        d.rect = Rect2(at, size);
                        d.src_rect = region;
                        d.modulate = tint;
                        // The two low bits of `flips`: 0 is none, 1 horizontal, 2 vertical, 3
                        // both.
                        d.flip_h = flips & 1;
                        d.flip_v = flips & 2;
                        SoftwareRenderer r;
                        r.begin(12, 12, Color(0.2, 0.3, 0.4, 1));
                        r.draw(d);
                        return r.pixels();
                    };
                    // ASSERT ends the test at the first mismatch, as one broken rule would
                    // otherwise print whole buffers for many combinations. The index in the
                    // message comes from the reference's position in the array.
                    ASSERT_EQ(render(none), render(no_op)) << "texture " << (&tex - textures) << " region " << region
                                                           << " at " << at << " tint " << tint << " flips " << flips;
                    ++compared;
                }
    // 288 combinations. A case added to a list above needs its factor changed here.
    EXPECT_EQ(compared, 2 * 4 * 3 * 3 * 4);
}

// Opaque rectangles are written a row at a time. Turned a whole turn round, they take the
// general path and must give the same pixels, for every width the row writer splits.
TEST(FastCopyTest, OpaqueFillsMatchTheGeneralPath) {
    // In doubles the sine of this angle is a tiny number rather than 0. The transform therefore is
    // not exactly the identity, yet it moves no edge far enough to change a pixel.
    const double turn = 2 * 3.14159265358979323846;
    const Transform2D turned(Vector2(std::cos(turn), std::sin(turn)), Vector2(-std::sin(turn), std::cos(turn)), Vector2());
    for (int w = 1; w <= 9; ++w)
        for (bool clipped : {false, true}) {
            auto render = [&](const Transform2D& xform) {
                // The left edge is one pixel off the frame, so width w shows w - 1 pixels: none
                // for 1, eight for 9. The clip keeps columns 1 to 5 and cuts the last of the three
                // rows.
                DrawItem d = rect_item(Rect2(-1, 2, w, 3), Color(0.9, 0.2, 0.4, 1));
                d.xform = xform;
                d.clipped = clipped;
                d.clip = Rect2(1, 0, 5, 4);
                SoftwareRenderer r;
                r.begin(12, 8, Color(0.1, 0.2, 0.3, 1));
                r.draw(d);
                return r.pixels();
            };
            ASSERT_EQ(render(Transform2D()), render(turned)) << "width " << w << (clipped ? ", clipped" : "");
        }
}

// A frame's clear is left out when its first item paints every pixel opaque. Any first item that
// does not (short by a pixel, translucent, cut, turned, lit, blended, shaded) must see the clear
// under it; a frame with no item at all is the clear.
TEST(FrameClearTest, OnlyAnOpaqueFirstItemOverTheWholeFrameSkipsTheClear) {
    constexpr int W = 9, H = 6;
    const Color clear(0.2, 0.4, 0.6, 1);
    const double turn = 2 * 3.14159265358979323846;
    const Rect2 whole(0, 0, W, H);
    // `change` turns the plain whole-frame rectangle into the case at hand. std::function is
    // needed since the lambdas differ in type and one captures `turn`. `lit` also turns the
    // lighting on.
    struct Case {
        const char* name;
        std::function<void(DrawItem&)> change;
        bool lit = false;
    };
    // The first two cases may skip the clear, the others must not or need not. A shift of 0.6
    // moves the left edge past the centre of column 0, at 0.5, so that column has to show the
    // clear. The clip from (1, 1) likewise uncovers the first row and column.
    const std::vector<Case> cases = {
        {"covers it", [](DrawItem&) {}},
        {"bigger than the frame", [](DrawItem& d) { d.rect = Rect2(-3, -2, W + 6, H + 4); }},
        {"a pixel short", [](DrawItem& d) { d.rect = Rect2(0, 0, W - 1, H); }},
        {"moved by half a pixel", [](DrawItem& d) { d.xform = Transform2D(Vector2(1, 0), Vector2(0, 1), Vector2(0.6, 0)); }},
        {"translucent", [](DrawItem& d) { d.modulate.a = 0.99; }},
        {"cut by its clip", [](DrawItem& d) { d.clipped = true, d.clip = Rect2(1, 1, W, H); }},
        {"turned a whole turn", [&](DrawItem& d) { d.xform = Transform2D(turn, Vector2()); }},
        {"an outline", [](DrawItem& d) { d.filled = false; }},
        {"added", [](DrawItem& d) { d.blend = CanvasItemMaterial::BLEND_MODE_ADD; }},
        {"a flat colour", [](DrawItem& d) { d.material = material("flat_color", {{"active", true}, {"colour", Color(0, 1, 0, 0.5)}}); }},
        {"a vignette over it", [](DrawItem& d) { d.material = material("vignette", {{"color", Color(0, 0, 0, 1)}}); }},
        {"under a canvas modulate", [](DrawItem&) {}, true},
        {"light only", [](DrawItem& d) { d.light_mode = CanvasItemMaterial::LIGHT_MODE_LIGHT_ONLY; }, true},
    };
    FrameLighting dim;
    // Halves the colours of what is drawn, so a lit frame differs plainly from an unlit one.
    dim.canvas_modulates = {{0, Color(0.5, 0.5, 0.5, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawItem first = rect_item(whole, Color(0.9, 0.1, 0.3, 1));
        c.change(first);
        // The same frame with the clear forced first: an item that draws nothing, yet is drawn.
        const DrawItem nothing = rect_item(Rect2(0, 0, 1, 1), Color(1, 1, 1, 0.001));
        auto render = [&](bool forced) {
            SoftwareRenderer r;
            r.begin(W, H, clear);
            if (c.lit) r.set_lighting(&dim);
            if (forced) r.draw(nothing);
            r.draw(first);
            // A translucent item on top checks that later blending also meets the right pixels,
            // not just that the first item looks right.
            r.draw(rect_item(Rect2(2, 2, 3, 2), Color(0, 0, 1, 0.5)));
            return r.pixels();
        };
        // Both renders share the lighting and the items and differ only in the extra one. EXPECT
        // lets the remaining cases run after a failure.
        EXPECT_EQ(render(false), render(true));
    }
    SoftwareRenderer r;
    // Nothing is drawn between begin() and the reads, so a clear that was put off must be in the
    // buffer by the time pixels are asked for.
    r.begin(3, 2, clear);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(at(r, x, y), px_of(clear)) << "no item: the clear";
}

// A viewport's frame is handed to its image without a copy, and the renderer draws the next frame
// over the buffer it gets back: every frame must come out as if drawn on a new one, whatever its
// size and whether its first item hides the clear.
TEST(FrameClearTest, HandedOverFramesAreWholeFramesOfTheirOwn) {
    // One frame of the sequence: its size, its clear colour and its items in drawing order.
    struct Frame {
        int w, h;
        Color clear;
        std::vector<DrawItem> items;
    };
    // The order matters, as each frame is drawn over what an earlier one left. The second hides
    // its clear completely; the third has no item, so yellow left from the second would show. The
    // fourth changes the size from 24 pixels to 15 and is translucent in both clear and item, so
    // old bytes could shine through. The last changes the size again and covers the whole frame.
    const std::vector<Frame> frames = {
        {6, 4, Color(1, 0, 0, 1), {rect_item(Rect2(1, 1, 2, 2), Color(0, 1, 0, 1))}},
        {6, 4, Color(0, 0, 1, 1), {rect_item(Rect2(0, 0, 6, 4), Color(1, 1, 0, 1)), rect_item(Rect2(4, 0, 1, 1), Color(0, 0, 0, 1))}},
        {6, 4, Color(0, 0, 1, 1), {}},
        {3, 5, Color(0, 1, 1, 0.5), {rect_item(Rect2(0, 0, 1, 5), Color(1, 0, 1, 0.5))}},
        {8, 2, Color(1, 1, 1, 1), {rect_item(Rect2(-1, -1, 10, 4), Color(0.5, 0.5, 0.5, 1))}},
    };
    // Renderer and image both live across the loop, which is what lets buffers pass back and forth
    // between them. `fresh` and `expected` are new for each frame and serve as the reference.
    SoftwareRenderer reused;
    Ref<Image> image = Ref<Image>::make();
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        const Frame& f = frames[i];
        SoftwareRenderer fresh;
        Image expected;
        std::vector<const DrawItem*> list;
        // The list holds pointers into `frames`, which stays unchanged until the loop is done.
        for (const DrawItem& d : f.items) list.push_back(&d);
        fresh.render(list, f.w, f.h, f.clear, expected);

        reused.begin(f.w, f.h, f.clear);
        reused.draw_list(list);
        // After this the buffer belongs to the image; the renderer is not read again before its
        // next begin().
        reused.finish_into(*image);
        // The size is checked apart from the bytes, because equal bytes alone cannot tell a 6 x 4
        // frame from a 4 x 6 one.
        EXPECT_EQ(image->width(), f.w);
        EXPECT_EQ(image->height(), f.h);
        EXPECT_EQ(image->data(), expected.data());
    }
}

// Overlays change what is already drawn over the pixels they cover, and never paint their own
// rectangle's colour.
class OverlayTest : public ::testing::Test {
protected:
    static constexpr int W = 40, H = 20;
    SoftwareRenderer r;

    // Draws the overlay over a plain background in a magenta rectangle. Magenta has no green, so
    // if the rectangle's own colour leaked through on white, green would fall below red. `alpha`
    // fades the rectangle and with it the effect.
    void overlay(const Ref<ShaderMaterial>& m, Color clear = Color(1, 1, 1, 1), double alpha = 1.0) {
        r.begin(W, H, clear);
        r.draw(rect_item(Rect2(0, 0, W, H), Color(1, 0, 1, alpha), m));
    }
};

TEST_F(OverlayTest, VignetteDarkensTowardTheCornersByScale) {
    overlay(material("vignette", {{"color", Color(0, 0, 0, 1)}, {"SCALE", 1.0}}));
    // Three points at growing distance from the centre: the middle, the left edge at half height,
    // and the corner.
    Px centre = at(r, W / 2, H / 2), edge = at(r, 0, H / 2), corner = at(r, 0, 0);
    EXPECT_GT(centre.r, 250);
    EXPECT_LT(edge.r, centre.r);
    EXPECT_LT(corner.r, edge.r);
    EXPECT_EQ(corner.g, corner.r) << "the vignette's colour, not the rect's";

    overlay(material("vignette", {{"color", Color(0, 0, 0, 1)}, {"SCALE", 0.0}}));
    EXPECT_EQ(at(r, 0, 0), WHITE) << "SCALE 0 shows nothing";

    // The material still asks for the full vignette; only the rectangle's alpha of 0 switches it
    // off.
    overlay(material("vignette", {{"color", Color(0, 0, 0, 1)}, {"SCALE", 1.0}}), Color(1, 1, 1, 1), 0.0);
    EXPECT_EQ(at(r, 0, 0), WHITE) << "a fully faded overlay shows nothing";
}

TEST_F(OverlayTest, CrtDimsTheLinesItIsAskedFor) {
    // White dimmed to about 70 percent: 179 / 255 is 0.702.
    const Px dim{179, 179, 179, 255};
    // The digits in the pixel names are offsets in x, then y, from the middle of the frame.
    struct Case {
        const char* name;
        bool rows, columns;
        Px at_0_0, at_1_0, at_0_1, at_1_1;
    };
    // Rows dim the pixel one down, columns the pixel one to the right. Where a dimmed row and a
    // dimmed column cross, the dimming applies once: 179, not 179 * 0.7 = 125.
    const Case cases[] = {
        {"none", false, false, WHITE, WHITE, WHITE, WHITE},
        {"rows", true, false, WHITE, WHITE, dim, dim},
        {"columns", false, true, WHITE, dim, WHITE, dim},
        {"both", true, true, WHITE, dim, dim, dim},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        overlay(material("crt", {{"show_horizontal_scan_lines", c.rows},
                                 {"show_vertical_scan_lines", c.columns},
                                 {"show_curvature", true},
                                 {"screen_size", Vector2(W, H)}}));
        // Away from the corners; curvature does not move anything.
        int x0 = W / 2, y0 = H / 2;
        // The middle is (20, 10), so both offsets of 0 fall on even lines, which stay bright, and
        // offsets of 1 on odd ones, which are dimmed. A frame size that made the middle odd would
        // swap the expectations.
        EXPECT_EQ(at(r, x0, y0), c.at_0_0);
        EXPECT_EQ(at(r, x0 + 1, y0), c.at_1_0);
        EXPECT_EQ(at(r, x0, y0 + 1), c.at_0_1);
        EXPECT_EQ(at(r, x0 + 1, y0 + 1), c.at_1_1);
    }
}

TEST_F(OverlayTest, CrtVignetteDarkensOnlyTheCorners) {
    overlay(material("crt", {{"show_vignette", true}}));
    // The middle has to stay almost white while the corner falls clearly below it; the loose
    // bounds leave the exact falloff free.
    EXPECT_GT(at(r, W / 2, H / 2).r, 250);
    EXPECT_LT(at(r, 0, 0).r, 160);
    // With the switch off the corner is exactly white, so the darkening above came from the
    // vignette and not from another part of the effect.
    overlay(material("crt", {{"show_vignette", false}}));
    EXPECT_EQ(at(r, 0, 0), WHITE);
}

// ---------------------------------------------------------------- blend modes

Color rgb8(int r, int g, int b, double a = 1) { return Color(r / 255.0, g / 255.0, b / 255.0, a); }

// A colour of (100, 50, 0) over (100, 150, 50), opaque and half faded, in every mode.
TEST(BlendTest, EachModeMeetsWhatIsUnderIt) {
    using M = CanvasItemMaterial;
    // `alpha` is the opacity of the item's colour, `expected` the pixel under it after blending.
    struct Case {
        M::BlendMode mode;
        double alpha;
        Px expected;
    };
    // Opaque, green: add gives 150 + 50 = 200, subtract takes the item from the background, 150 -
    // 50 = 100, and multiply gives 150 * 50 / 255 = 29. At alpha 0.5 each mode goes half as far
    // from the background: add 150 + 25 = 175, subtract 150 - 25 = 125, multiply halfway between
    // 150 and 29, about 89. The frame's alpha stays 255 throughout, subtract included.
    const Case cases[] = {
        {M::BLEND_MODE_MIX, 1, {100, 50, 0, 255}},
        {M::BLEND_MODE_ADD, 1, {200, 200, 50, 255}},
        {M::BLEND_MODE_SUB, 1, {0, 100, 50, 255}},
        {M::BLEND_MODE_MUL, 1, {39, 29, 0, 255}},
        {M::BLEND_MODE_PREMULT_ALPHA, 1, {100, 50, 0, 255}},
        {M::BLEND_MODE_MIX, 0.5, {100, 100, 25, 255}},
        {M::BLEND_MODE_ADD, 0.5, {150, 175, 50, 255}},
        {M::BLEND_MODE_SUB, 0.5, {50, 125, 50, 255}},
        {M::BLEND_MODE_MUL, 0.5, {69, 89, 25, 255}},
        // A plain colour is straight: premultiplied, it fades as a mix would.
        {M::BLEND_MODE_PREMULT_ALPHA, 0.5, {100, 100, 25, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " alpha " << c.alpha);
        SoftwareRenderer r;
        r.begin(4, 4, rgb8(100, 150, 50));
        DrawItem d = rect_item(Rect2(1, 1, 2, 2), rgb8(100, 50, 0, c.alpha));
        d.blend = c.mode;
        r.draw(d);
        EXPECT_TRUE(near(at(r, 1, 1), c.expected)) << at(r, 1, 1) << " wanted " << c.expected;
        // The rectangle starts at (1, 1), so the corner pixel must keep the background exactly,
        // without tolerance.
        EXPECT_EQ(at(r, 0, 0), px_of(rgb8(100, 150, 50))) << "outside the rect";
    }
}

TEST(BlendTest, AddAndSubtractStopAtTheEndsOfTheRange) {
    SoftwareRenderer r;
    // One pixel for each item, so the two do not overlap and their drawing order does not matter.
    r.begin(2, 1, rgb8(200, 30, 128));
    DrawItem add = rect_item(Rect2(0, 0, 1, 1), rgb8(100, 100, 200));
    add.blend = CanvasItemMaterial::BLEND_MODE_ADD;
    DrawItem sub = rect_item(Rect2(1, 0, 1, 1), rgb8(100, 100, 200));
    sub.blend = CanvasItemMaterial::BLEND_MODE_SUB;
    r.draw(add);
    r.draw(sub);
    // 200 + 100 and 128 + 200 stop at 255, while 30 + 100 = 130 fits. Wrapping bytes would give 44
    // and 72 instead.
    EXPECT_EQ(at(r, 0, 0), (Px{255, 130, 255, 255}));
    // 200 - 100 = 100 fits; 30 - 100 and 128 - 200 stop at 0. Alpha is not subtracted.
    EXPECT_EQ(at(r, 1, 0), (Px{100, 0, 0, 255}));
}

// Premultiplied texels already carry their alpha: over the same background they come out
// brighter than the same bytes mixed as straight colour, and a fade dims their colour too.
TEST(BlendTest, PremultipliedTexelsAreNotMultipliedAgain) {
    Ref<Texture> glow = solid_texture(2, 2, rgb8(100, 50, 0, 128 / 255.0));
    // Draws the same texture on a new frame with the given mode and fade, so the results differ by
    // blending alone.
    auto drawn = [&](CanvasItemMaterial::BlendMode mode, double fade) {
        SoftwareRenderer r;
        r.begin(2, 2, rgb8(100, 150, 50));
        DrawItem d = texture_at(glow, Vector2());
        d.blend = mode;
        d.modulate = Color(1, 1, 1, fade);
        r.draw(d);
        return at(r, 0, 0);
    };
    // The texel's colour is added whole and the background keeps 127 / 255 of itself: red is 100 +
    // 100 * 0.498 = 150. As a straight mix, on the next line, the texel is first scaled by its
    // alpha, which gives 50 + 50 = 100.
    EXPECT_TRUE(near(drawn(CanvasItemMaterial::BLEND_MODE_PREMULT_ALPHA, 1), Px{150, 125, 25, 255}));
    EXPECT_TRUE(near(drawn(CanvasItemMaterial::BLEND_MODE_MIX, 1), Px{100, 100, 25, 255}));
    // Half of the colour, and half of the cover: 50 + 100 * (1 - 64 / 255).
    EXPECT_TRUE(near(drawn(CanvasItemMaterial::BLEND_MODE_PREMULT_ALPHA, 0.5), Px{125, 137, 37, 255}))
        << drawn(CanvasItemMaterial::BLEND_MODE_PREMULT_ALPHA, 0.5);
}

// ---------------------------------------------------------------- clip rectangles

// Whatever an item is, nothing it draws leaves its clip rectangle.
TEST(ClipTest, EveryKindOfItemStaysInsideItsClip) {
    constexpr int SIDE = 16;
    const Rect2 clip(4, 5, 6, 4); // pixels 4..9 x 5..8
    Ref<Texture> red16 = solid_texture(SIDE, SIDE, Color(1, 0, 0, 1));
    Ref<Texture> red8 = solid_texture(8, 8, Color(1, 0, 0, 1));
    // The points run down the diagonal of the frame and back along its bottom edge. The diagonal
    // crosses the clip, so lines and the filled triangle alike have a part inside and a part
    // outside.
    auto line = [](DrawItem::Kind kind, double width) {
        DrawItem d;
        d.kind = kind;
        d.points = {Vector2(0, 0), Vector2(16, 16), Vector2(0, 16)};
        d.width = width;
        return d;
    };
    std::vector<std::pair<std::string, DrawItem>> cases = {
        {"filled rect", rect_item(Rect2(0, 0, SIDE, SIDE), Color(1, 0, 0, 1))},
        {"outlined rect", rect_item(Rect2(2, 2, 12, 12), Color(1, 0, 0, 1))},
        {"whole-pixel sprite", texture_at(red16, Vector2())},
        {"scaled sprite", texture_at(red8, Vector2())},
        {"outlined sprite", texture_at(red8, Vector2(4, 4), material("outline", {{"line_thickness", 2}}))},
        {"thin line", line(DrawItem::Kind::POLYLINE, 1)},
        {"thick line", line(DrawItem::Kind::POLYLINE, 5)},
        {"polygon", line(DrawItem::Kind::POLYGON, 1)},
        {"circle", {}},
        {"added sprite", texture_at(red16, Vector2())},
    };
    // The changes below go by position in the list. A case put in before the end shifts them onto
    // the wrong items.
    cases[1].second.filled = false;
    // For anything to show inside, the border has to reach column 4, the first one in the clip:
    // from the edge at 2, three pixels inward cover columns 2 to 4.
    cases[1].second.width = 3;
    // Stretches 8 texels over 16 pixels, so this sprite cannot be copied texel for pixel.
    cases[3].second.rect = Rect2(0, 0, SIDE, SIDE);
    cases[8].second.kind = DrawItem::Kind::CIRCLE;
    cases[8].second.rect = Rect2(Vector2(8, 8), Vector2(8, 8));
    cases[9].second.blend = CanvasItemMaterial::BLEND_MODE_ADD;
    // The text case joins in where a font of this size is available; without one the other cases
    // still run.
    if (is_font_available(16)) {
        DrawItem text;
        text.kind = DrawItem::Kind::TEXT;
        text.text = "WWWWWW\nWWWWWW";
        text.font_size = 16;
        text.rect = Rect2(0, 12, 0, 0);
        cases.emplace_back("text", text);
    }
    for (auto& [name, item] : cases) {
        SCOPED_TRACE(name);
        // The loop takes the items by reference and sets the clip here, so no entry in the list
        // can miss it.
        item.clipped = true;
        item.clip = clip;
        SoftwareRenderer r;
        r.begin(SIDE, SIDE, Color(0, 0, 0, 1));
        r.draw(item);
        int inside = 0, outside = 0;
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x) {
                bool drawn = at(r, x, y) != BLACK;
                // Splits the frame by pixel centres: column 4 has its centre at 4.5 and is inside,
                // column 10 has it at 10.5 and is outside.
                if (clip.has_point(Vector2(x + 0.5, y + 0.5))) inside += drawn;
                else outside += drawn;
            }
        // Neither count is enough alone: an item that draws nothing passes the first check, one
        // that ignores its clip passes the second.
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 0) << "the part inside still shows";
    }
}

TEST(ClipTest, PixelCentresDecideAndAnEmptyClipCutsEverything) {
    SoftwareRenderer r;
    r.begin(8, 8, Color(0, 0, 0, 1));
    DrawItem d = rect_item(Rect2(0, 0, 8, 8), Color(1, 1, 1, 1));
    d.clipped = true;
    // On x the clip runs from 3.6 to 5.6, so column 3, with its centre at 3.5, is out although the
    // clip touches it. On y it runs to 6.4, just short of the centre of row 6.
    d.clip = Rect2(3.6, 4.4, 2.0, 2.0); // centres 4.5 and 5.5 on both axes
    r.draw(d);
    int lit = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) lit += at(r, x, y) == WHITE;
    EXPECT_EQ(lit, 4);
    EXPECT_EQ(at(r, 4, 4), WHITE);
    EXPECT_EQ(at(r, 5, 5), WHITE);

    r.begin(8, 8, Color(0, 0, 0, 1));
    // `clipped` is still set, so an area-less clip means nothing may be drawn. This differs from
    // src_rect, where an empty region stands for the whole texture.
    d.clip = Rect2(2, 2, 0, 5);
    r.draw(d);
    EXPECT_EQ(at(r, 2, 3), BLACK) << "no area, nothing drawn";
}

TEST(PlaceholderTest, MissingArtIsABoxOfItsSizeInItsPathsColour) {
    Ref<Texture> bat = Texture::load_or_placeholder("assets/sprites/enemies/no_such_bat.png");
    // The rest has a meaning only while no image is found at this path.
    ASSERT_FALSE(bat->has_image());
    // With no image to take a size from, the box gets its size here, before texture_at() reads it.
    bat->set_size(Vector2(6, 4));
    SoftwareRenderer r;
    r.begin(10, 8, Color(0, 0, 0, 1));
    r.draw(texture_at(bat, Vector2(2, 2)));

    Px fill = px_of(bat->get_placeholder_color());
    // Later checks take black to mean undrawn, so a black fill would make them worthless.
    ASSERT_NE(fill, BLACK);
    EXPECT_EQ(at(r, 4, 3), fill) << "inside";
    // The box covers columns 2 to 7 and rows 2 to 5, which makes (2, 2) its first pixel and (7, 5)
    // its last.
    Px border = at(r, 2, 2);
    EXPECT_NE(border, fill);
    EXPECT_LT(border.r + border.g + border.b, fill.r + fill.g + fill.b) << "the edge is a shade darker";
    EXPECT_EQ(at(r, 7, 5), border) << "the far corner is edge too";
    EXPECT_EQ(at(r, 1, 2), BLACK);
    EXPECT_EQ(at(r, 8, 2), BLACK) << "6 px wide";
    EXPECT_EQ(at(r, 2, 6), BLACK) << "4 px high";
}

TEST(PlaceholderTest, EachPathHasItsOwnStableColour) {
    // Two separate loads of one path, so the colour has to come from the path and not from the
    // object or the order of loading.
    Ref<Texture> a = Texture::load_or_placeholder("assets/sprites/no_such_a.png");
    Ref<Texture> a2 = Texture::load_or_placeholder("assets/sprites/no_such_a.png");
    Ref<Texture> b = Texture::load_or_placeholder("assets/sprites/no_such_b.png");
    // No size is set, so the placeholder's default size must reach (3, 3). If it did not, both
    // paths would read black and the check that they differ would fail.
    auto drawn = [](const Ref<Texture>& t) {
        SoftwareRenderer r;
        r.begin(8, 8, Color(0, 0, 0, 1));
        r.draw(texture_at(t, Vector2()));
        return at(r, 3, 3);
    };
    EXPECT_EQ(drawn(a), drawn(a2));
    EXPECT_NE(drawn(a), drawn(b));
}

// A box drawn at whole pixels is written as runs of its two colours; an effect that changes
// nothing takes the texel by texel way. Both agree, for thin boxes, clipped ones, ones past the
// frame, tints, flips and blend modes.
TEST(PlaceholderTest, TheWholePixelBoxMatchesTheGeneralPath) {
    const Ref<Texture> missing = Texture::load_or_placeholder("assets/sprites/no_such_crate.png");
    // The first three are too thin to have any fill between their edges; the last two have some.
    const Vector2 sizes[] = {{1, 1}, {2, 5}, {3, 2}, {6, 4}, {9, 7}};
    const Vector2 places[] = {{2, 1}, {-3, -2}, {9, 6}};
    // The last tint is so faint that it should round away, which both ways have to agree on.
    const Color tints[] = {{1, 1, 1, 1}, {1, 1, 1, 0.5}, {1, 0.5, 0.25, 1}, {1, 1, 1, 0.001}};
    const CanvasItemMaterial::BlendMode modes[] = {CanvasItemMaterial::BLEND_MODE_MIX, CanvasItemMaterial::BLEND_MODE_ADD,
                                                   CanvasItemMaterial::BLEND_MODE_PREMULT_ALPHA};
    // As in FastCopyTest, the null material allows the quick way and the dissolve of 0 forces the
    // slow one.
    const Ref<ShaderMaterial> none, no_op = material("dissolve", {{"dissolve_value", 0.0}});
    int compared = 0;
    for (Vector2 size : sizes)
        for (Vector2 at : places)
            for (Color tint : tints)
                for (auto mode : modes)
                    for (int variant = 0; variant < 4; ++variant) {
                        auto render = [&](const Ref<ShaderMaterial>& m) {
                            // The texture is shared by all combinations, and texture_at() copies
                            // its size into the item, so the size has to be set first.
                            missing->set_size(size);
                            DrawItem d = texture_at(missing, at, m);
                            d.modulate = tint;
                            d.blend = mode;
                            d.flip_h = variant == 1;
                            d.flip_v = variant == 2;
                            d.clipped = variant == 3;
                            d.clip = Rect2(3, 2, 4, 3);
                            SoftwareRenderer r;
                            r.begin(12, 10, Color(0.2, 0.3, 0.4, 1));
                            r.draw(d);
                            return r.pixels();
                        };
                        ASSERT_EQ(render(none), render(no_op)) << "size " << size << " at " << at << " tint " << tint
                                                               << " mode " << int(mode) << " variant " << variant;
                        ++compared;
                    }
    // 720 combinations; the factors follow the lists above and the four variants.
    EXPECT_EQ(compared, 5 * 3 * 4 * 3 * 4);
}

TEST(PlaceholderTest, AFrameOfAMissingSheetIsTheFramesSize) {
    Ref<Texture> sheet = Texture::load_or_placeholder("assets/sprites/no_such_sheet.png");
    sheet->set_size(Vector2(32, 8));
    DrawItem d = texture_at(sheet, Vector2(1, 1));
    // The item is one frame in size, not the sheet's 32 x 8: it covers pixels 1 to 8 on both axes.
    // So (8, 8) is its last pixel, and 9 on either axis is already background.
    d.rect = Rect2(1, 1, 8, 8);
    d.src_rect = Rect2(8, 0, 8, 8); // the second frame of four
    SoftwareRenderer r;
    r.begin(16, 16, Color(0, 0, 0, 1));
    r.draw(d);
    EXPECT_NE(at(r, 8, 8), BLACK);
    EXPECT_EQ(at(r, 9, 8), BLACK);
    EXPECT_EQ(at(r, 8, 9), BLACK);
    EXPECT_NE(at(r, 1, 1), at(r, 4, 4)) << "each frame has its own edge";
}

} // namespace
} // namespace eng

namespace eng {
namespace {

// A spot vignette: its colour all over its rectangle but for a round hole at the centre whose
// radius is SCALE times the longer side, fading in over the hole's outer part.
TEST(SpotVignetteTest, ClearHoleAtTheCentreGrowsWithScale) {
    constexpr int W = 60, H = 40;
    SoftwareRenderer r;
    // Each call starts a white frame. The rectangle is magenta and the vignette black, so the
    // three colours cannot be confused.
    auto draw = [&](double scale, double alpha = 1.0) {
        r.begin(W, H, Color(1, 1, 1, 1));
        r.draw(rect_item(Rect2(0, 0, W, H), Color(1, 0, 1, alpha),
                         material("spot_vignette", {{"color", Color(0, 0, 0, 1)}, {"SCALE", scale}})));
    };
    // The radius is 0.25 * 60 = 15, measured from the centre at (30, 20). The centre of pixel 37
    // is 7.5 px out and still in the clear part; pixel 50 is 20.5 px out and past the hole.
    draw(0.25); // a hole 15 px across, clear to 8.25 px
    EXPECT_EQ(at(r, 30, 20), WHITE) << "the centre is clear";
    EXPECT_EQ(at(r, 37, 20), WHITE);
    EXPECT_EQ(at(r, 0, 0), BLACK) << "outside the hole the colour is whole, never the rect's own";
    Px soft = at(r, 43, 20); // 13.5 px out: inside the fading ring
    EXPECT_GT(soft.r, 0);
    EXPECT_LT(soft.r, 255);
    EXPECT_EQ(at(r, 50, 20), BLACK);

    // The radius is now 30, and 13.5 px out, where the fade was before, lies in the clear part.
    draw(0.5);
    EXPECT_EQ(at(r, 43, 20), WHITE) << "a larger scale widens the hole";
    // A scale of 0 must close the hole completely, the centre pixel included.
    draw(0.0);
    EXPECT_EQ(at(r, 30, 20), BLACK) << "no hole at all";
    draw(0.25, 0.0);
    EXPECT_EQ(at(r, 0, 0), WHITE) << "a faded item shows nothing";
}

// Snow draws flakes in the rectangle's colour instead of filling it, and they fall with the time
// the frame is drawn at; the same time draws the same flakes.
TEST(SnowTest, FlakesFallWithTimeAndNeverFillTheRectangle) {
    constexpr int W = 80, H = 60;
    SoftwareRenderer r;
    // The time is set after begin() and before the draw that uses it. The pixels are returned by
    // value, so `first` keeps its frame while the same renderer draws the next ones.
    auto frame = [&](double time, double speed, double layers) {
        r.begin(W, H, Color(0, 0, 0, 1));
        r.set_time(time);
        r.draw(rect_item(Rect2(0, 0, W, H), Color(1, 1, 1, 1),
                         material("snow", {{"speed", speed}, {"num_of_layers", layers}})));
        return r.pixels();
    };
    // Steps from pixel to pixel and looks at red alone, which is enough for white flakes on black.
    auto lit = [](const std::vector<uint8_t>& px) {
        int n = 0;
        for (size_t i = 0; i < px.size(); i += 4) n += px[i] > 0;
        return n;
    };
    const std::vector<uint8_t> first = frame(1.0, 0.5, 20);
    EXPECT_GT(lit(first), 20) << "flakes show";
    // The bound is 1200 of the 4800 pixels. A renderer that ignored the shader would fill them
    // all.
    EXPECT_LT(lit(first), W * H / 4) << "and the rectangle is not filled";
    // The renderer is reused, so this also shows that flakes depend on the time and parameters
    // given and not on earlier frames.
    EXPECT_EQ(frame(1.0, 0.5, 20), first) << "the same time draws the same snow";
    EXPECT_NE(frame(1.5, 0.5, 20), first) << "it falls";
    // Time and speed are the same as for `first`, so the layer count alone explains the
    // difference.
    EXPECT_LT(lit(frame(1.0, 0.5, 2)), lit(first)) << "fewer layers, fewer flakes";
    EXPECT_EQ(lit(frame(1.0, 0.5, 0)), 0);
    EXPECT_EQ(lit(frame(1.0, 0.5, -5)), 0) << "a bad layer count draws nothing";
}

} // namespace
} // namespace eng
