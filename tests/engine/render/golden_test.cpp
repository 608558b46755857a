// Golden frames of what every scene draws: sprites, layers and z order, shader effects, blend
// modes, text.
// The helper and its fixture are in golden_frame.hpp.

#include <gtest/gtest.h>

#include "engine/render/font.hpp"
#include "engine/scene/canvas_item_material.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/ui/viewport_container.hpp"
#include "tests/engine/render/golden_frame.hpp"

namespace eng {
namespace {

// Text with an outline, drawn the way a label will draw it.
class GoldenLabel : public Node2D {
    ENG_CLASS(GoldenLabel, Node2D)
public:
    std::string text;
    int size = 8;
    int outline = 0;
    Color color{1, 1, 1, 1};

    void _draw_self(CanvasDrawer& drawer) override {
        drawer.draw_string(Vector2(0, 0), text, color, size, outline, Color(0, 0, 0, 1));
    }
};

// Lines, a circle and a polygon, for what ColorRects do not cover.
class GoldenShapes : public Node2D {
    ENG_CLASS(GoldenShapes, Node2D)
public:
    void _draw() override {
        draw_line(Vector2(0, 0), Vector2(20, 10), Color(1, 1, 1, 1));
        draw_circle(Vector2(30, 6), 5, Color(0.9, 0.5, 0.1, 1));
        draw_rect(Rect2(40, 0, 12, 10), Color(0.4, 0.9, 0.4, 1), false);
    }
};

TEST_F(GoldenTest, SpritesWithFramesFlipsRegionsAndTransforms) {
    sprite({12, 12});                              // frame 0
    sprite({32, 12})->set_frame(1);                // frame 1
    sprite({52, 12})->set_flip_h(true);            // mark top-right
    sprite({72, 12})->set_flip_v(true);            // mark bottom-left
    Sprite* region = sprite({12, 36});
    region->set_hframes(1);
    region->set_region_enabled(true);
    region->set_region_rect(Rect2(4, 4, 24, 8));   // across both frames
    region->set_centered(false);
    region->set_position(Vector2(4, 32));
    Sprite* big = sprite({44, 46});
    big->set_scale(Vector2(1.5, 1.5));
    big->set_rotation_degrees(30);
    Sprite* faded = sprite({72, 36});
    faded->set_modulate(Color(1, 1, 1, 0.5));
    auto* missing = make<Sprite>("Missing", root());
    missing->set_texture_path("assets/sprites/golden/not_drawn_yet.png");
    missing->set_position(Vector2(80, 54));
    missing->set_scale(Vector2(0.5, 0.5));
    expect_golden(render(), "sprites");
}

TEST_F(GoldenTest, RectsInZOrderAndCanvasLayers) {
    auto* back = make<CanvasLayer>("Back", root());
    back->set_layer(-1);
    rect({0, 40, 96, 24}, Color(0.2, 0.3, 0.5, 1), back);     // behind the world
    rect({8, 8, 40, 30}, Color(0.8, 0.2, 0.2, 1), nullptr, 1); // above the next one
    rect({28, 18, 40, 30}, Color(0.2, 0.7, 0.3, 1));
    rect({50, 4, 30, 30}, Color(1, 1, 1, 0.5), nullptr, 2);    // see-through
    auto* hud = make<CanvasLayer>("Hud", root());
    hud->set_layer(2);
    rect({0, 0, 96, 6}, Color(0.1, 0.1, 0.1, 1), hud);
    auto* shapes = make<GoldenShapes>("Shapes", hud);
    shapes->set_position(Vector2(4, 50));
    // A sub-view shown twice as big, as the game view is shown in the interface.
    auto* container = make<ViewportContainer>("Container", root());
    container->set_position(Vector2(72, 40));
    container->set_stretch(true);
    container->set_stretch_shrink(2);
    container->set_size(Vector2(20, 20));
    auto* sub = make<Viewport>("Sub", container);
    sub->set_clear_color(Color(0.9, 0.9, 0.6, 1));
    rect({2, 2, 4, 4}, Color(0.6, 0.1, 0.6, 1), sub);
    expect_golden(render(), "layers");
}

TEST_F(GoldenTest, ShaderEffects) {
    rect({0, 0, 96, 64}, Color(0.5, 0.5, 0.55, 1));
    Sprite* flash = sprite({14, 14});
    flash->set_material(material("flat_color", {{"active", true}, {"colour", Color(1, 1, 1, 1)}}));
    Sprite* ringed = sprite({40, 14});
    ringed->set_material(material("outline", {{"line_color", Color(1, 0.9, 0.2, 1)}, {"line_thickness", 1}}));
    Sprite* going = sprite({66, 14});
    going->set_material(material("dissolve", {{"dissolve_value", 0.5}}));
    Sprite* snowy = sprite({14, 44});
    snowy->set_material(material("snow")); // snow falls in rectangles only: a sprite stays as it is
    auto* overlay = make<CanvasLayer>("Overlay", root());
    overlay->set_layer(5);
    ColorRect* vignette = rect({0, 0, 96, 64}, Color(1, 1, 1, 1), overlay);
    vignette->set_material(material("vignette", {{"color", Color(0, 0, 0, 1)}, {"SCALE", 0.8}}));
    ColorRect* crt = rect({48, 32, 48, 32}, Color(1, 1, 1, 1), overlay);
    crt->set_material(material("crt", {{"show_horizontal_scan_lines", true}}));
    expect_golden(render(), "effects");
}

// Each blend mode, left to right (mix, add, subtract, multiply, premultiplied alpha), over tiles
// and over grey, opaque above and half faded below.
TEST_F(GoldenTest, BlendModes) {
    for (int x = 0; x < 6; ++x) sprite(Vector2(8 + x * 16, 8))->set_frame(x % 2);
    rect({0, 16, 96, 48}, Color(0.45, 0.45, 0.5, 1));
    for (int x = 0; x < 6; ++x) sprite(Vector2(8 + x * 16, 56))->set_frame((x + 1) % 2);
    for (int m = 0; m <= CanvasItemMaterial::BLEND_MODE_PREMULT_ALPHA; ++m) {
        Ref<CanvasItemMaterial> mat = Ref<CanvasItemMaterial>::make();
        mat->set_blend_mode(CanvasItemMaterial::BlendMode(m));
        Sprite* opaque = sprite(Vector2(10 + m * 19, 16));
        opaque->set_frame(1);
        opaque->set_material(mat);
        Sprite* faded = sprite(Vector2(10 + m * 19, 44));
        faded->set_material(mat);
        faded->set_modulate(Color(1, 1, 1, 0.5));
    }
    expect_golden(render(), "blend_modes");
}

TEST_F(GoldenTest, TextWithAndWithoutOutline) {
    if (!is_font_available(8)) GTEST_SKIP() << "no font at " << get_font_path();
    rect({0, 32, 96, 32}, Color(0.7, 0.6, 0.3, 1));
    auto label = [&](const char* text, Vector2 at, int size, int outline, Color c) {
        auto* l = make<GoldenLabel>("Label", root());
        l->text = text;
        l->size = size;
        l->outline = outline;
        l->color = c;
        l->set_position(at);
    };
    label("Ashgild", {4, 14}, 12, 0, Color(1, 1, 1, 1));
    label("HP 25/30", {4, 28}, 8, 0, Color(0.53, 0.94, 0.98, 1));
    label("Level up!", {4, 50}, 12, 1, Color(1, 0.85, 0.3, 1));
    label("two\nlines", {68, 40}, 8, 0, Color(0.1, 0.1, 0.1, 1));
    // Font builds differ a little in their edges; the shapes and places must not.
    expect_golden(render(), "text", GoldenTolerance{40, GOLDEN_W * GOLDEN_H / 50});
}

// A dark room around its light: a spot vignette centred on the tiles, and snow falling over
// the view on a layer above, drawn at the time of the frame's 30 steps.
TEST_F(GoldenTest, SpotVignetteAndSnow) {
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) sprite(Vector2(8 + x * 16, 8 + y * 16))->set_frame((x + y) % 2);
    ColorRect* dark = rect({-52, -68, 200, 200}, Color(1, 1, 1, 1));
    dark->set_material(material("spot_vignette", {{"color", Color(0.02, 0.02, 0.06, 1)}, {"SCALE", 0.15}}));
    auto* weather = make<CanvasLayer>("Weather", root());
    weather->set_layer(2);
    ColorRect* snow = rect({0, 0, 96, 64}, Color(0.97, 0.96, 0.93, 1), weather);
    snow->set_material(material("snow", {{"speed", 0.5}, {"num_of_layers", 12}}));
    tree->step_frames(29);
    expect_golden(render(), "spot_vignette_snow");
}

} // namespace
} // namespace eng
