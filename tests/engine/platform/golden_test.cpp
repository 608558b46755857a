// Golden frames: small scenes rendered headless through a root viewport, compared pixel by pixel
// with the reference PNGs in golden/ beside this file.
//
// To rewrite the references on purpose (after a deliberate change in drawing), run
// tools/update_golden.sh, or this suite with QV_UPDATE_GOLDEN=1, and look at every changed PNG
// before committing it. A failing comparison writes the frame it got next to the test's
// temporary files and names it in the failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/io/image.hpp"
#include "engine/platform/font.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/viewport_container.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

constexpr int FRAME_W = 96;
constexpr int FRAME_H = 64;
const Color BACKDROP(0.12, 0.12, 0.16, 1);

bool updating() {
    const char* v = std::getenv("QV_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

std::filesystem::path golden_dir() { return std::filesystem::path(QV_SOURCE_DIR) / "tests/engine/platform/golden"; }

struct Tolerance {
    int per_channel = 2;  // largest difference that still counts as the same pixel
    int bad_pixels = 0;   // pixels allowed past that
};

void expect_golden(const Image& frame, const std::string& name, Tolerance tol = {}) {
    std::filesystem::path ref_path = golden_dir() / (name + ".png");
    if (updating()) {
        std::filesystem::create_directories(golden_dir());
        ASSERT_EQ(frame.save_png(ref_path.string()), Error::OK) << ref_path;
        std::printf("rewrote %s\n", ref_path.c_str());
        return;
    }
    Image ref;
    ASSERT_EQ(ref.load(ref_path.string()), Error::OK)
        << "no reference " << ref_path << "; tools/update_golden.sh writes it";
    ASSERT_EQ(ref.width(), frame.width());
    ASSERT_EQ(ref.height(), frame.height());
    int bad = 0, worst = 0, first_x = -1, first_y = -1;
    const auto& a = frame.data();
    const auto& b = ref.data();
    for (size_t i = 0; i < a.size(); i += 4) {
        int d = 0;
        for (size_t c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
        worst = std::max(worst, d);
        if (d <= tol.per_channel) continue;
        if (bad++ == 0) {
            first_x = int(i / 4) % frame.width();
            first_y = int(i / 4) / frame.width();
        }
    }
    if (bad > tol.bad_pixels) {
        std::filesystem::path got = std::filesystem::path(::testing::TempDir()) / ("golden_" + name + ".actual.png");
        frame.save_png(got.string());
        ADD_FAILURE() << name << ": " << bad << " pixels differ (worst by " << worst << ", first at " << first_x << ", "
                      << first_y << "); the frame drawn is " << got;
    }
}

// Two 16 x 16 frames side by side. Each has four coloured quarters, a dark mark on its top-left
// texel and a transparent bottom-right texel, so flips, frames and regions all show.
Ref<Texture> sheet_texture() {
    Ref<Image> img = Ref<Image>::make();
    img->create(32, 16);
    const Color quarters[2][4] = {
        {{0.9, 0.2, 0.2, 1}, {0.2, 0.8, 0.3, 1}, {0.2, 0.4, 0.9, 1}, {0.95, 0.85, 0.2, 1}},
        {{0.2, 0.85, 0.85, 1}, {0.85, 0.3, 0.85, 1}, {0.95, 0.95, 0.95, 1}, {0.95, 0.55, 0.15, 1}},
    };
    for (int f = 0; f < 2; ++f)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                int q = (y >= 8 ? 2 : 0) + (x >= 8 ? 1 : 0);
                Color c = quarters[f][q];
                if (x == 0 && y == 0) c = Color(0.05, 0.05, 0.05, 1);
                if (x == 15 && y == 15) c = Color(0, 0, 0, 0);
                img->set_pixel(f * 16 + x, y, c);
            }
    Ref<Texture> t = Ref<Texture>::make();
    t->set_image(img);
    return t;
}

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

class GoldenTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        tree.reset();
        tree = std::make_unique<SceneTree>(new Viewport());
        view()->set_size(Vector2(FRAME_W, FRAME_H));
        view()->set_clear_color(BACKDROP);
    }
    Viewport* view() const { return static_cast<Viewport*>(root()); }
    const Image& render() {
        tree->step_frame();
        return view()->get_frame();
    }

    Sprite* sprite(Vector2 at, Node* parent = nullptr) {
        auto* s = make<Sprite>("Sprite", parent ? parent : root());
        s->set_texture(sheet);
        s->set_hframes(2);
        s->set_position(at);
        return s;
    }
    ColorRect* rect(Rect2 r, Color c, Node* parent = nullptr, int z = 0) {
        auto* cr = make<ColorRect>("Rect", parent ? parent : root());
        cr->set_position(r.position);
        cr->set_size(r.size);
        cr->set_frame_color(c);
        cr->set_z_index(z);
        return cr;
    }
    static Ref<ShaderMaterial> material(const char* shader) {
        Ref<ShaderMaterial> m = Ref<ShaderMaterial>::make();
        m->set_shader(shader);
        return m;
    }

    Ref<Texture> sheet = sheet_texture();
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
    flash->set_material(material("flat_color"));
    flash->get_material()->set_shader_param("active", true);
    flash->get_material()->set_shader_param("colour", Color(1, 1, 1, 1));
    Sprite* ringed = sprite({40, 14});
    ringed->set_material(material("outline"));
    ringed->get_material()->set_shader_param("line_color", Color(1, 0.9, 0.2, 1));
    ringed->get_material()->set_shader_param("line_thickness", 1);
    Sprite* going = sprite({66, 14});
    going->set_material(material("dissolve"));
    going->get_material()->set_shader_param("dissolve_value", 0.5);
    Sprite* snowy = sprite({14, 44});
    snowy->set_material(material("snow")); // not drawn by the software renderer: a plain sprite
    auto* overlay = make<CanvasLayer>("Overlay", root());
    overlay->set_layer(5);
    ColorRect* vignette = rect({0, 0, 96, 64}, Color(1, 1, 1, 1), overlay);
    vignette->set_material(material("vignette"));
    vignette->get_material()->set_shader_param("color", Color(0, 0, 0, 1));
    vignette->get_material()->set_shader_param("SCALE", 0.8);
    ColorRect* crt = rect({48, 32, 48, 32}, Color(1, 1, 1, 1), overlay);
    crt->set_material(material("crt"));
    crt->get_material()->set_shader_param("show_horizontal_scan_lines", true);
    expect_golden(render(), "effects");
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
    expect_golden(render(), "text", Tolerance{40, FRAME_W * FRAME_H / 50});
}

} // namespace
} // namespace eng
