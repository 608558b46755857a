// Lights, masks and canvas modulates: the renderer's arithmetic on small frames, what the scene
// tree hands it (Light2D, CanvasModulate, light modes of materials), and golden frames.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/canvas_item_material.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/canvas_modulate.hpp"
#include "engine/scene/light2d.hpp"
#include "tests/engine/render/golden_frame.hpp"
#include "tests/engine/render/pixels.hpp"

namespace eng {
namespace {

using Mode = LightItem::Mode;

// A light whose texture is `tex` (white and opaque unless given), its top-left at `at`.
LightItem light_at(Vector2 at, Mode mode, Color color = Color(1, 1, 1, 1), double energy = 1,
                   Ref<Texture> tex = solid_texture(4, 4, Color(1, 1, 1, 1))) {
    LightItem l;
    // The basis vectors are one pixel long, so a texel covers one pixel: the default 4 x 4 texture
    // at (4, 4) lights pixels 4 to 7 both ways. Masks and the layer and z ranges keep the defaults
    // of LightItem.
    l.xform = Transform2D(Vector2(1, 0), Vector2(0, 1), at);
    l.texture = tex;
    l.color = color;
    l.energy = energy;
    l.mode = mode;
    return l;
}

// A grey (128) 12 x 12 wall on black, lit by the lights of `lighting`.
class LightMathTest : public ::testing::Test {
protected:
    static constexpr int SIDE = 12;
    // What the wall gives when no light changes it; tests compare with it exactly outside a light.
    static constexpr Px GREY{128, 128, 128, 255};
    SoftwareRenderer r;
    // The renderer gets the address of this member at each draw, so a test changes it between
    // draws and the next draw takes the new lights.
    FrameLighting lighting;
    DrawItem wall = rect_item(Rect2(0, 0, SIDE, SIDE), Color(128 / 255.0, 128 / 255.0, 128 / 255.0, 1));

    // Each call begins a new frame on opaque black, so black in a result means that the wall was
    // not drawn there. With lit false the renderer gets no lighting at all, which is not the same
    // as an empty one.
    void draw(const std::vector<DrawItem>& items, bool lit = true) {
        r.begin(SIDE, SIDE, Color(0, 0, 0, 1));
        r.set_lighting(lit ? &lighting : nullptr);
        for (const DrawItem& d : items) r.draw(d);
    }
    // Returns a copy, so a frame can be kept and compared after later draws have replaced the
    // renderer's pixels.
    std::vector<uint8_t> frame(const std::vector<DrawItem>& items, bool lit = true) {
        draw(items, lit);
        return r.pixels();
    }
};

TEST_F(LightMathTest, EachModeChangesTheItemInsideTheLightOnly) {
    struct Case {
        const char* name;
        LightItem light;
        Px inside;
        Px outside;
    };
    Ref<Texture> half = solid_texture(4, 4, Color(1, 1, 1, 128 / 255.0));
    // Adding gives the wall plus the wall times the light: 128 + 128 * 0.5 = 192 in red, 128 + 128
    // * 0.25 = 160 in green. Subtracting takes the same amounts away, 64 and 96. Mixing puts wall
    // times light in place of the wall: 128, 64, 0. Energy scales the colour (0.25 * 2 = 0.5), and
    // either alpha weakens the effect by its share. A half mask lets half the wall through over
    // black, 64.
    const Case cases[] = {
        {"add", light_at({4, 4}, Mode::ADD, Color(0.5, 0.25, 0, 1)), {192, 160, 128, 255}, GREY},
        {"subtract", light_at({4, 4}, Mode::SUB, Color(0.5, 0.25, 0, 1)), {64, 96, 128, 255}, GREY},
        {"mix", light_at({4, 4}, Mode::MIX, Color(1, 0.5, 0, 1)), {128, 64, 0, 255}, GREY},
        {"mask", light_at({4, 4}, Mode::MASK), GREY, BLACK},
        {"energy", light_at({4, 4}, Mode::ADD, Color(0.25, 0.25, 0.25, 1), 2), {192, 192, 192, 255}, GREY},
        {"no energy", light_at({4, 4}, Mode::ADD, Color(1, 1, 1, 1), 0), GREY, GREY},
        {"colour alpha", light_at({4, 4}, Mode::ADD, Color(1, 1, 1, 0.5)), {192, 192, 192, 255}, GREY},
        {"texel alpha", light_at({4, 4}, Mode::ADD, Color(1, 1, 1, 1), 1, half), {192, 192, 192, 255}, GREY},
        {"half a mask", light_at({4, 4}, Mode::MASK, Color(1, 1, 1, 1), 1, half), {64, 64, 64, 255}, BLACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lighting.lights = {c.light};
        draw({wall});
        EXPECT_TRUE(near(at(r, 5, 5), c.inside)) << at(r, 5, 5) << " wanted " << c.inside;
        EXPECT_TRUE(near(at(r, 7, 7), c.inside)) << "the light's far corner";
        // The first four points lie one pixel beyond each edge of the 4 to 7 square, where a light
        // placed or sized one pixel wrong would show. They are compared exactly, as nothing may
        // have touched them.
        for (auto [x, y] : {std::pair{3, 5}, {8, 5}, {5, 3}, {5, 8}, {0, 0}})
            EXPECT_EQ(at(r, x, y), c.outside) << "outside the light, at " << x << ", " << y;
    }
}

// The cases in which a light has nothing to do with an item: the frame is the one drawn
// without any lighting, to the byte.
TEST_F(LightMathTest, ALightThatReachesNoItemChangesNothing) {
    struct Case {
        const char* name;
        Mode mode;
        int item_mask, light_mask;
        int layer_min, layer_max, z_min, z_max;
        Vector2 at;
    };
    // Masks meet by their bits: 2 and 5 (binary 010 and 101) share none, so that mask light does
    // not hide the wall. The wall stands on layer 0 and at z 0, just below ranges that start at 1.
    const Case cases[] = {
        {"no shared mask bit", Mode::ADD, 2, 1, 0, 0, -1024, 1024, {4, 4}},
        {"a mask of no shared bit", Mode::MASK, 2, 5, 0, 0, -1024, 1024, {4, 4}},
        {"other layers", Mode::SUB, 1, 1, 1, 3, -1024, 1024, {4, 4}},
        {"other z", Mode::MIX, 1, 1, 0, 0, 1, 10, {4, 4}},
        {"off the frame", Mode::ADD, 1, 1, 0, 0, -1024, 1024, {40, 4}},
    };
    // The reference is drawn with no lighting set, and whole frames are compared, so a change in a
    // single pixel fails the case.
    const std::vector<uint8_t> unlit = frame({wall}, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three channels differ and none is zero, so a light that did reach the wall would
        // alter the frame in each mode used here.
        LightItem l = light_at(c.at, c.mode, Color(1, 0.5, 0.25, 1));
        l.item_mask = c.light_mask;
        l.layer_min = c.layer_min;
        l.layer_max = c.layer_max;
        l.z_min = c.z_min;
        l.z_max = c.z_max;
        lighting.lights = {l};
        DrawItem w = wall;
        w.light_mask = c.item_mask;
        EXPECT_EQ(frame({w}), unlit);
    }
}

// A mask that matches an item shows it only inside itself, even when it lies wholly off the
// frame (a bar emptied past its end).
TEST_F(LightMathTest, AMaskOffTheFrameStillHidesWhatItMatches) {
    // The light covers pixels -20 to -17, so no pixel of the frame is inside it and the whole wall
    // must go. Skipping lights that miss the frame is right for the other modes but not for a
    // mask.
    lighting.lights = {light_at({-20, -20}, Mode::MASK)};
    DrawItem other = wall;
    other.rect = Rect2(0, 0, 2, 2);
    other.light_mask = 2;
    draw({wall, other});
    EXPECT_EQ(at(r, 5, 5), BLACK);
    EXPECT_EQ(at(r, 0, 0), GREY) << "an item the mask does not match";
}

TEST_F(LightMathTest, LightsApplyInTreeOrderAndStopAtFourTimes) {
    LightItem add = light_at({4, 4}, Mode::ADD);
    LightItem mix = light_at({4, 4}, Mode::MIX, Color(0.5, 0.5, 0.5, 1));
    lighting.lights = {add, mix};
    draw({wall});
    // Adding raises the factor from 1 to 2, then the mix sets it to 0.5 whatever it was: 128 * 0.5
    // = 64.
    EXPECT_TRUE(near(at(r, 5, 5), {64, 64, 64, 255})) << "mixed last: half, whatever came before";
    lighting.lights = {mix, add};
    draw({wall});
    // The other way round the mix gives 0.5 and the add brings it to 1.5: 128 * 1.5 = 192.
    EXPECT_TRUE(near(at(r, 5, 5), {192, 192, 192, 255})) << "half, then one more";
    lighting.lights = {add, add, add, add, add, add};
    // Six adds make a factor of 1 + 6 = 7, held at 4. The item is dim so that 4 * 40 = 160 stays
    // below 255; on the grey wall both 4 and 7 times would end at white and the limit would not
    // show.
    DrawItem dim = rect_item(Rect2(0, 0, SIDE, SIDE), Color(40 / 255.0, 40 / 255.0, 40 / 255.0, 1));
    draw({dim});
    EXPECT_TRUE(near(at(r, 5, 5), {160, 160, 160, 255})) << "seven times is four times";
}

TEST_F(LightMathTest, TheLightTextureIsPlacedByItsTransform) {
    // One opaque texel, the top-right of four, shown three times as big from (3, 3).
    Ref<Image> img = Ref<Image>::make();
    img->create(2, 2);
    img->set_pixel(1, 0, Color(1, 1, 1, 1));
    Ref<Texture> tex = Ref<Texture>::make();
    tex->set_image(img);
    LightItem l = light_at({3, 3}, Mode::ADD, Color(1, 1, 1, 1), 1, tex);
    l.xform = Transform2D(Vector2(3, 0), Vector2(0, 3), Vector2(3, 3));
    lighting.lights = {l};
    draw({wall});
    const Px lit{255, 255, 255, 255};
    // Texel (1, 0) at three times its size from (3, 3) covers x 6 to 8 and y 3 to 5; these are its
    // opposite corners, and the grey points below are beside it or on the transparent texels.
    for (auto [x, y] : {std::pair{6, 3}, {8, 5}}) EXPECT_EQ(at(r, x, y), lit) << x << ", " << y;
    for (auto [x, y] : {std::pair{5, 3}, {9, 3}, {6, 6}, {3, 3}}) EXPECT_EQ(at(r, x, y), GREY) << x << ", " << y;

    // Turned a quarter about its origin, the texel lands below it.
    l.xform = Transform2D(Vector2(0, 3), Vector2(-3, 0), Vector2(9, 3));
    // The list holds a copy of the light, so a changed transform counts only once it is assigned
    // again.
    lighting.lights = {l};
    draw({wall});
    // Texture x now runs down and texture y runs left from (9, 3), so the texel covers 6 to 8 both
    // ways. The point (7, 4) falls on the transparent texel (0, 0).
    EXPECT_EQ(at(r, 7, 7), lit);
    EXPECT_EQ(at(r, 7, 4), GREY);
}

TEST_F(LightMathTest, ALightWithoutArtLightsItsWholeRectangle) {
    Ref<Texture> missing = Texture::load_or_placeholder("assets/sprites/lights/no_such_light.png");
    ASSERT_FALSE(missing->has_image());
    // With no image the size alone gives the lit rectangle: 3 x 2 from (2, 2) is x 2 to 4 and y 2
    // to 3. The checks take two opposite corners and the pixels just past the right and bottom
    // edges.
    missing->set_size(Vector2(3, 2));
    lighting.lights = {light_at({2, 2}, Mode::ADD, Color(0.5, 0.5, 0.5, 1), 1, missing)};
    draw({wall});
    EXPECT_TRUE(near(at(r, 2, 2), {192, 192, 192, 255}));
    EXPECT_TRUE(near(at(r, 4, 3), {192, 192, 192, 255}));
    EXPECT_EQ(at(r, 5, 3), GREY);
    EXPECT_EQ(at(r, 4, 4), GREY);
}

TEST_F(LightMathTest, CanvasModulateDarkensItsLayerUnderTheLights) {
    // The modulate is paired with canvas layer 0, where the wall is; the item on layer 1 must not
    // take it. The wall becomes 128 times each channel: 32, 64, 128.
    lighting.canvas_modulates = {{0, Color(0.25, 0.5, 1, 1)}};
    DrawItem on_hud = wall;
    on_hud.layer = 1;
    on_hud.rect = Rect2(0, 10, SIDE, 2);
    DrawItem unshaded = wall;
    unshaded.rect = Rect2(0, 0, 2, 2);
    unshaded.light_mode = CanvasItemMaterial::LIGHT_MODE_UNSHADED;
    draw({wall, on_hud, unshaded});
    EXPECT_TRUE(near(at(r, 5, 5), {32, 64, 128, 255}));
    EXPECT_EQ(at(r, 5, 11), GREY) << "another canvas layer";
    EXPECT_EQ(at(r, 0, 0), GREY) << "unshaded";

    lighting.lights = {light_at({4, 4}, Mode::ADD, Color(0.5, 0.5, 0.5, 1))};
    draw({wall, on_hud, unshaded});
    // The light adds to the modulate instead of being darkened by it: (0.25 + 0.5) * 128 = 96,
    // (0.5 + 0.5) * 128 = 128 and (1 + 0.5) * 128 = 192.
    EXPECT_TRUE(near(at(r, 5, 5), {96, 128, 192, 255})) << "the light on top of the dark";
    EXPECT_TRUE(near(at(r, 3, 5), {32, 64, 128, 255}));
}

TEST_F(LightMathTest, LightOnlyItemsShowOnlyWhatTheLightsGiveThem) {
    DrawItem glow = wall;
    glow.light_mode = CanvasItemMaterial::LIGHT_MODE_LIGHT_ONLY;
    DrawItem backdrop = rect_item(Rect2(0, 0, SIDE, SIDE), Color(50 / 255.0, 50 / 255.0, 50 / 255.0, 1));
    const Px dark{50, 50, 50, 255};
    draw({backdrop, glow}, false);
    EXPECT_EQ(at(r, 5, 5), dark) << "no lighting, nothing shows";
    lighting.canvas_modulates = {{0, Color(0.5, 0.5, 0.5, 1)}};
    lighting.lights = {light_at({4, 4}, Mode::ADD, Color(1, 0.5, 0, 1))};
    DrawItem lit_backdrop = backdrop;
    // Unshaded, the backdrop stays at 50 under both the modulate and the light, so what is above
    // 50 comes from the light-only item.
    lit_backdrop.light_mode = CanvasItemMaterial::LIGHT_MODE_UNSHADED;
    draw({lit_backdrop, glow});
    // 50 + 128 * 1 = 178, 50 + 128 * 0.5 = 114 and 50 + 0 = 50.
    EXPECT_TRUE(near(at(r, 5, 5), {178, 114, 50, 255})) << "its colour times the light, added";
    // A light-only item starts from nothing, not from the modulate; if the modulate counted, 50 +
    // 64 = 114 would show here.
    EXPECT_EQ(at(r, 2, 2), dark) << "nor the canvas modulate";
}

TEST_F(LightMathTest, BlendModesApplyToTheLitColour) {
    lighting.lights = {light_at({4, 4}, Mode::ADD)};
    DrawItem backdrop = rect_item(Rect2(0, 0, SIDE, SIDE), Color(50 / 255.0, 50 / 255.0, 50 / 255.0, 1));
    // A mask of zero shares no bit with a light, so the backdrop stays at 50 and only the added
    // wall is lit.
    backdrop.light_mask = 0;
    DrawItem added = wall;
    added.blend = CanvasItemMaterial::BLEND_MODE_ADD;
    draw({backdrop, added});
    EXPECT_EQ(at(r, 5, 5), WHITE) << "50 + 256";
    // Outside the light the wall is still added, at its plain colour: 50 + 128 = 178.
    EXPECT_TRUE(near(at(r, 2, 2), {178, 178, 178, 255}));
}

// Lit sprites at whole pixels take a faster copy than lit sprites with an effect; both must
// agree on every pixel, inside the light, outside it and across its edge.
TEST(LitFastCopyTest, MatchesTheGeneralPath) {
    Ref<Image> img = Ref<Image>::make();
    img->create(8, 8);
    // Each channel follows its own pattern and alpha steps through 0, 1/3, 2/3 and 1, so a swapped
    // axis, a wrong flip or a rounding difference in blending changes the bytes.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) img->set_pixel(x, y, Color(x / 7.0, y / 7.0, (x * y) % 3 / 2.0, (x + y) % 4 / 3.0));
    Ref<Texture> tex = Ref<Texture>::make();
    tex->set_image(img);
    Ref<Image> spot_img = Ref<Image>::make();
    spot_img->create(6, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) spot_img->set_pixel(x, y, Color(1, x / 5.0, y / 4.0, (x + 1) / 6.0));
    Ref<Texture> spot = Ref<Texture>::make();
    spot->set_image(spot_img);
    FrameLighting lighting;
    lighting.canvas_modulates = {{0, Color(0.3, 0.4, 0.5, 1)}};
    // The lights cover x 5 to 10, y 4 to 8 and x 1 to 6, y 6 to 10, so some pixels get both, some
    // one and some none. The energy of 2.5 pushes bright texels past white, where both paths must
    // clamp alike.
    lighting.lights = {light_at({5, 4}, Mode::ADD, Color(1, 0.9, 0.6, 1), 2.5, spot),
                       light_at({1, 6}, Mode::SUB, Color(0.2, 0.5, 0.1, 1), 1, spot)};
    // On the 14 x 12 frame the 8 x 8 sprite lies wholly inside, then is cut by the left and top
    // edges, then by the right and bottom ones, so both paths must also skip the same texels.
    const Vector2 places[] = {{3, 2}, {-3, -2}, {8, 7}};
    const Color tints[] = {{1, 1, 1, 1}, {1, 1, 1, 0.5}, {1, 0.5, 0.25, 1}, {2, 2, 2, 1}};
    // Dissolving by zero should leave the sprite as it is, but having a material at all keeps it
    // off the fast copy. The same draw therefore goes through both paths.
    const Ref<ShaderMaterial> none, no_op = material("dissolve", {{"dissolve_value", 0.0}});
    for (Vector2 at_ : places)
        for (Color tint : tints)
            for (int flips = 0; flips < 4; ++flips) {
                auto render = [&](const Ref<ShaderMaterial>& m) {
                    DrawItem d = texture_at(tex, at_, m);
                    d.modulate = tint;
                    d.flip_h = flips & 1;
                    d.flip_v = flips & 2;
                    // A new renderer for each draw keeps state from one path out of the other; the
                    // pixels are returned as a copy and outlive it.
                    SoftwareRenderer r;
                    r.begin(14, 12, Color(0.2, 0.3, 0.4, 1));
                    r.set_lighting(&lighting);
                    r.draw(d);
                    return r.pixels();
                };
                ASSERT_EQ(render(none), render(no_op)) << "at " << at_ << " tint " << tint << " flips " << flips;
            }
}

TEST_F(LightMathTest, MoreLightsThanTheRendererTakesAreLeftOutOnce) {
    // The lights are one pixel each and laid out row by row, so light number i is seen at (i %
    // SIDE, i / SIDE) and nowhere else. The loop makes one more than MAX_LIGHTS, and all of them
    // must fit in the SIDE x SIDE frame for the checks to read inside it.
    Ref<Texture> dot = solid_texture(1, 1, Color(1, 1, 1, 1));
    for (int i = 0; i <= SoftwareRenderer::MAX_LIGHTS; ++i)
        lighting.lights.push_back(light_at(Vector2(i % SIDE, i / SIDE), Mode::ADD, Color(1, 1, 1, 1), 1, dot));
    LogCapture log;
    draw({wall});
    // The second frame drops the same light again, yet the message below must have been logged
    // once.
    draw({wall});
    const int last = SoftwareRenderer::MAX_LIGHTS;
    // The last light within the limit still works and the one after it is dropped, so the limit is
    // neither one short nor one over.
    EXPECT_EQ(at(r, (last - 1) % SIDE, (last - 1) / SIDE), WHITE);
    EXPECT_EQ(at(r, last % SIDE, last / SIDE), GREY);
    EXPECT_EQ(log.count("lights in a view"), 1u);
}

// ---------------------------------------------------------------- through the scene tree

// A white light texture whose alpha falls off from its centre.
Ref<Texture> soft_light(int side) {
    Ref<Image> img = Ref<Image>::make();
    img->create(side, side);
    double c = side / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Distance of the texel's centre from the middle, in half sides: near 0 in the middle,
            // about 1 halfway along an edge and more in the corners, which the clamp turns into
            // alpha 0.
            double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
            double a = std::clamp(1.0 - d, 0.0, 1.0);
            // The curve is flat at both ends, so the light has no hard rim: 0.25 becomes about
            // 0.16, 0.5 stays 0.5 and 1 stays 1.
            img->set_pixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
        }
    Ref<Texture> t = Ref<Texture>::make();
    t->set_image(img);
    return t;
}

// Makes a new material each time, so changing the modes of one item does not reach another.
Ref<CanvasItemMaterial> modes(CanvasItemMaterial::BlendMode blend, CanvasItemMaterial::LightMode light) {
    Ref<CanvasItemMaterial> m = Ref<CanvasItemMaterial>::make();
    m->set_blend_mode(blend);
    m->set_light_mode(light);
    return m;
}

class SceneLightTest : public GoldenTest {
protected:
    Light2D* light(Vector2 at, Light2D::Mode mode, Ref<Texture> tex, Node* parent = nullptr) {
        auto* l = make<Light2D>("Light", parent ? parent : root());
        l->set_position(at);
        l->set_texture(tex);
        l->set_mode(mode);
        return l;
    }
    // Reads the last frame drawn, so render() must come first, and x and y must lie within
    // GOLDEN_W x GOLDEN_H. Four bytes a pixel, row by row: (10, 10) starts at (10 * 96 + 10) * 4 =
    // 3880.
    Px pixel(int x, int y) const {
        const auto& d = view()->get_frame().data();
        size_t i = (size_t(y) * GOLDEN_W + size_t(x)) * 4;
        return {d[i], d[i + 1], d[i + 2], d[i + 3]};
    }
};

TEST_F(SceneLightTest, ALightFallsWhereItsNodeOffsetAndScalePutIt) {
    rect({0, 0, 96, 64}, Color(128 / 255.0, 128 / 255.0, 128 / 255.0, 1));
    auto* holder = make<Node2D>("Holder", root());
    holder->set_position(Vector2(10, 0));
    Light2D* l = light({10, 10}, Light2D::MODE_ADD, solid_texture(4, 4, Color(1, 1, 1, 1)), holder);
    // The offset moves the light by 2 pixels and is not multiplied by the texture scale: x is 10 +
    // 10 + 2 = 22, and not 24.
    l->set_texture_offset(Vector2(2, 0));
    l->set_texture_scale(2);
    l->set_color(Color(0.5, 0.5, 0.5, 1));
    view()->set_canvas_transform(Transform2D(Vector2(1, 0), Vector2(0, 1), Vector2(0, 5))); // a camera
    render();
    // Centred on (22, 15) once the view moves, 8 x 8.
    EXPECT_TRUE(near(pixel(18, 11), {192, 192, 192, 255}));
    // Eight pixels centred on (22, 15) are x 18 to 25 and y 11 to 18. This is the far corner, and
    // the points after it lie one pixel outside the edges.
    EXPECT_TRUE(near(pixel(25, 18), {192, 192, 192, 255}));
    for (auto [x, y] : {std::pair{17, 11}, {26, 11}, {18, 10}, {18, 19}})
        EXPECT_TRUE(near(pixel(x, y), {128, 128, 128, 255})) << x << ", " << y;
}

TEST_F(SceneLightTest, LightsThatAreOffLightNothing) {
    rect({0, 0, 96, 64}, Color(0.5, 0.5, 0.5, 1));
    // A copy, not a reference to the view's frame, since the later renders draw that frame anew.
    const std::vector<uint8_t> unlit = render().data();
    struct Case {
        const char* name;
        void (*off)(Light2D&);
    };
    const Case cases[] = {
        {"hidden", [](Light2D& l) { l.hide(); }},
        {"not enabled", [](Light2D& l) { l.set_enabled(false); }},
        {"editor only", [](Light2D& l) { l.set_editor_only(true); }},
        {"no texture", [](Light2D& l) { l.set_texture({}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A subtracting light in the middle of the grey would darken it plainly if it were still
        // on.
        Light2D* l = light({48, 32}, Light2D::MODE_SUB, soft_light(32));
        c.off(*l);
        EXPECT_EQ(render().data(), unlit);
        // The light must be left out of what the view hands to the renderer, not merely have no
        // effect on the pixels.
        EXPECT_TRUE(view()->get_lighting().lights.empty());
        // Each case then has only its own light in the tree.
        l->free();
    }
}

TEST_F(SceneLightTest, CanvasModulateTintsItsOwnCanvasWhileItShows) {
    rect({0, 0, 96, 32}, Color(1, 1, 1, 1));
    auto* hud = make<CanvasLayer>("Hud", root());
    rect({0, 32, 96, 32}, Color(1, 1, 1, 1), hud);
    // Added before the red one, so it comes first in tree order and is the one that counts. On a
    // white rectangle the modulate's colour is itself the result.
    auto* dark = make<CanvasModulate>("Dark", root());
    dark->set_color(Color(0.2, 0.4, 0.6, 1));
    make<CanvasModulate>("Later", root())->set_color(Color(1, 0, 0, 1)); // the first one holds
    render();
    EXPECT_TRUE(near(pixel(10, 10), px_of(Color(0.2, 0.4, 0.6, 1))));
    EXPECT_EQ(pixel(10, 40), WHITE) << "the interface's layer is another canvas";
    dark->hide();
    render();
    EXPECT_TRUE(near(pixel(10, 10), px_of(Color(1, 0, 0, 1)))) << "hidden, it gives way";
}

TEST_F(SceneLightTest, MaterialsGiveTheirModesToTheItemAndItsChildren) {
    rect({0, 0, 96, 64}, Color(0.2, 0.2, 0.2, 1));
    ColorRect* parent = rect({0, 0, 10, 10}, Color(0.4, 0.4, 0.4, 1));
    parent->set_material(modes(CanvasItemMaterial::BLEND_MODE_ADD, CanvasItemMaterial::LIGHT_MODE_NORMAL));
    ColorRect* child = rect({20, 0, 10, 10}, Color(0.4, 0.4, 0.4, 1), parent);
    child->set_use_parent_material(true);
    // Same parent and colour as the child above, but without asking for the parent's material;
    // this shows that a material is not inherited by itself.
    ColorRect* own = rect({40, 0, 10, 10}, Color(0.4, 0.4, 0.4, 1), parent);
    render();
    // The background's 0.2 plus the rectangle's 0.4; mixing would give 0.4 instead.
    Px added = px_of(Color(0.6, 0.6, 0.6, 1));
    EXPECT_TRUE(near(pixel(5, 5), added));
    EXPECT_TRUE(near(pixel(25, 5), added)) << "use_parent_material";
    EXPECT_TRUE(near(pixel(45, 5), px_of(Color(0.4, 0.4, 0.4, 1)))) << "its own (no) material mixes";
    own->set_material(modes(CanvasItemMaterial::BLEND_MODE_MIX, CanvasItemMaterial::LIGHT_MODE_LIGHT_ONLY));
    render();
    EXPECT_TRUE(near(pixel(45, 5), px_of(Color(0.2, 0.2, 0.2, 1)))) << "light-only, without a light";
}

TEST(CanvasItemMaterialTest, RefusesModesItDoesNotKnow) {
    Ref<CanvasItemMaterial> m = Ref<CanvasItemMaterial>::make();
    LogCapture log;
    // Valid values go in first, so the checks can tell that a refused one leaves the earlier mode
    // in place and does not reset it to the default.
    m->set("blend_mode", 3);
    m->set("light_mode", 2);
    m->set("blend_mode", 5);
    m->set("light_mode", -1);
    EXPECT_EQ(m->get_blend_mode(), CanvasItemMaterial::BLEND_MODE_MUL);
    EXPECT_EQ(m->get_light_mode(), CanvasItemMaterial::LIGHT_MODE_LIGHT_ONLY);
    EXPECT_TRUE(log.contains("unknown blend mode 5"));
    EXPECT_TRUE(log.contains("unknown light mode -1"));
}

// The names scene files write for lights, canvas modulates and materials.
TEST_F(SceneLightTest, SceneFilesWriteLightsAndMaterialsByName) {
    const char* text = R"({"format": 1,
      "resources": {"glow": {"type": "CanvasItemMaterial", "props": {"blend_mode": 1, "light_mode": 2}}},
      "root": {"name": "Room", "type": "Node2D", "children": [
        {"name": "Dark", "type": "CanvasModulate", "props": {"color": "#20202a"}},
        {"name": "Torch", "type": "Light2D", "props": {"enabled": true, "color": "#ffc070", "energy": 1.5,
          "texture_scale": 2, "offset": [3, -4], "mode": 3, "range_item_cull_mask": 6,
          "range_layer_min": -1, "range_layer_max": 2, "range_z_min": -5, "range_z_max": 5}},
        {"name": "Glow", "type": "Sprite", "props": {"material": {"$res": "glow"}, "light_mask": 4}}
      ]}})";
    Ref<PackedScene> scene;
    std::string error;
    ASSERT_EQ(ResourceLoader::load_scene_from_text(text, "room.scene.json", scene, &error), Error::OK) << error;
    Node* room = scene->instance();
    root()->add_child(room);
    auto* torch = room->get_node_as<Light2D>("Torch");
    EXPECT_EQ(torch->get_mode(), Light2D::MODE_MASK);
    EXPECT_EQ(torch->get_texture_offset(), Vector2(3, -4));
    EXPECT_DOUBLE_EQ(torch->get_texture_scale(), 2);
    // The cull mask 6 holds bits 2 and 4, so an item mask of 4 matches. Layer 2 and z 5 are the
    // upper ends of their ranges, which belong to the range.
    EXPECT_TRUE(torch->affects(4, 2, 5));
    // Layer 0 and z 0 lie within both ranges, so only the mask refuses: 1 and 6 share no bit.
    EXPECT_FALSE(torch->affects(1, 0, 0));
    EXPECT_EQ(room->get_node_as<CanvasModulate>("Dark")->get_color(), Color::html("#20202a"));
    auto glow = room->get_node_as<Sprite>("Glow")->get_material().cast<CanvasItemMaterial>();
    ASSERT_TRUE(glow.is_valid());
    EXPECT_EQ(glow->get_blend_mode(), CanvasItemMaterial::BLEND_MODE_ADD);
    EXPECT_EQ(glow->get_light_mode(), CanvasItemMaterial::LIGHT_MODE_LIGHT_ONLY);
}

// ---------------------------------------------------------------- golden frames

// Four rooms of tiles, each with its own light (its own mask bit): add, subtract, mix, mask.
TEST_F(SceneLightTest, GoldenEachLightMode) {
    const Light2D::Mode kinds[] = {Light2D::MODE_ADD, Light2D::MODE_SUB, Light2D::MODE_MIX, Light2D::MODE_MASK};
    const Color colours[] = {{1, 0.8, 0.4, 1}, {0.7, 0.7, 0.7, 1}, {0.3, 0.5, 1, 1}, {1, 1, 1, 1}};
    Ref<Texture> spot = soft_light(32);
    for (int q = 0; q < 4; ++q) {
        // Rooms are 48 x 32, two by two: q = 1 starts at (48, 0), q = 2 at (0, 32) and q = 3 at
        // (48, 32). Six 16 x 16 sprites fill each.
        Vector2 corner((q % 2) * 48, (q / 2) * 32);
        for (int i = 0; i < 6; ++i) {
            Sprite* s = sprite(corner + Vector2(8 + (i % 3) * 16, 8 + (i / 3) * 16));
            s->set_frame((i + q) % 2);
            s->set_light_mask(1 << q);
        }
        Light2D* l = light(corner + Vector2(24, 16), kinds[q], spot);
        l->set_color(colours[q]);
        // At scale 1.25 a light is 40 pixels wide and high and reaches 4 pixels into the room
        // above or below. The shared bit keeps it off the tiles there; without it the mask light
        // would also hide the tiles of the other rooms.
        l->set_item_cull_mask(1 << q);
        // The mask light is smaller, 32 * 0.9 = 28.8 pixels, so its whole outline lies inside the
        // room and the backdrop shows around it.
        l->set_texture_scale(q == 3 ? 0.9 : 1.25);
    }
    expect_golden(render(), "light_modes");
}

// A dark room: the canvas modulated down, one warm light; an unshaded sprite keeps its colours,
// a light-only one shows only inside the light, the interface's layer is not darkened.
TEST_F(SceneLightTest, GoldenDarkRoomWithOneLight) {
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) sprite(Vector2(8 + x * 16, 8 + y * 16))->set_frame((x + y) % 2);
    make<CanvasModulate>("Dark", root())->set_color(Color(0.12, 0.12, 0.22, 1));
    // With the scale of 1.5 set below, the light is 48 pixels wide and covers x 34 to 82 and y 10
    // to 58.
    Light2D* torch = light({58, 34}, Light2D::MODE_ADD, soft_light(32));
    torch->set_color(Color(1, 0.75, 0.45, 1));
    torch->set_energy(1.2);
    torch->set_texture_scale(1.5);
    // Far from the light, where the tiles around it are at their darkest, so full colours here can
    // only come from the unshaded mode.
    sprite({12, 12})->set_material(modes(CanvasItemMaterial::BLEND_MODE_MIX, CanvasItemMaterial::LIGHT_MODE_UNSHADED));
    // Covers x 66 to 81 and y 32 to 47, across the fading rim of the light, so the sprite thins
    // out towards its far corner.
    Sprite* ghost = sprite({74, 40});
    ghost->set_frame(1);
    ghost->set_material(modes(CanvasItemMaterial::BLEND_MODE_MIX, CanvasItemMaterial::LIGHT_MODE_LIGHT_ONLY));
    auto* hud = make<CanvasLayer>("Hud", root());
    rect({0, 58, 96, 6}, Color(0.55, 0.2, 0.2, 1), hud);
    expect_golden(render(), "light_dark_room");
}

} // namespace
} // namespace eng
