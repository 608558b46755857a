// Headless drawing at the game's 341 x 192: 2,000 sprites a frame must take under 2 ms, so a
// busy room still leaves the 16.7 ms frame to the simulation; in a dark room under 8 lights of
// 128 px, under 3 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/io/image.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/scene/canvas_modulate.hpp"
#include "engine/scene/light2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/viewport.hpp"

namespace {

constexpr int SPRITES = 2000;
constexpr int SIDE = 16; // px, a typical enemy or pickup

// A 4 x 4 sheet of 16 x 16 frames with some transparent texels, like real art.
eng::Ref<eng::Texture> sheet() {
    eng::Ref<eng::Image> img = eng::Ref<eng::Image>::make();
    img->create(SIDE * 4, SIDE * 4);
    for (int y = 0; y < SIDE * 4; ++y)
        for (int x = 0; x < SIDE * 4; ++x) {
            bool hole = ((x % SIDE) < 2 && (y % SIDE) < 2) || (x + y) % 13 == 0;
            img->set_pixel(x, y, hole ? eng::Color(0, 0, 0, 0) : eng::Color(x / 64.0, y / 64.0, 0.5, 1));
        }
    eng::Ref<eng::Texture> t = eng::Ref<eng::Texture>::make();
    t->set_image(img);
    return t;
}

// Positions over (and a little past) the view; every tenth sprite flipped, every fifth faded.
struct Placement {
    eng::Vector2 pos;
    int frame;
    bool flip;
    double alpha;
};

std::vector<Placement> placements() {
    eng::Random rng(7);
    std::vector<Placement> out;
    for (int i = 0; i < SPRITES; ++i)
        out.push_back({eng::Vector2(std::floor(rng.randf_range(-8, 349)), std::floor(rng.randf_range(-8, 200))),
                       int(rng.randi_range(0, 15)), i % 10 == 0, i % 5 == 0 ? 0.6 : 1.0});
    return out;
}

constexpr int LIGHTS = 8;
constexpr int LIGHT_SIDE = 128; // px
const eng::Color DARK(0.15, 0.15, 0.25, 1);

// A round light, white, fading from its centre.
eng::Ref<eng::Texture> light_texture() {
    eng::Ref<eng::Image> img = eng::Ref<eng::Image>::make();
    img->create(LIGHT_SIDE, LIGHT_SIDE);
    double c = LIGHT_SIDE / 2.0;
    for (int y = 0; y < LIGHT_SIDE; ++y)
        for (int x = 0; x < LIGHT_SIDE; ++x) {
            double a = std::max(0.0, 1.0 - std::hypot(x + 0.5 - c, y + 0.5 - c) / c);
            img->set_pixel(x, y, eng::Color(1, 1, 1, a));
        }
    eng::Ref<eng::Texture> t = eng::Ref<eng::Texture>::make();
    t->set_image(img);
    return t;
}

// Spread over the view in two rows, each its own warm or cool colour; every third subtracts.
eng::Vector2 light_centre(int i) { return eng::Vector2(40 + (i % 4) * 87, 50 + (i / 4) * 92); }
eng::Color light_colour(int i) { return i % 2 ? eng::Color(1, 0.8, 0.5, 1) : eng::Color(0.5, 0.7, 1, 1); }

// The renderer alone, on a ready draw list.
void BM_Draw2000Sprites(benchmark::State& state) {
    eng::Ref<eng::Texture> tex = sheet();
    std::vector<eng::DrawItem> items;
    for (const Placement& p : placements()) {
        eng::DrawItem d;
        d.kind = eng::DrawItem::Kind::TEXTURE;
        d.texture = tex;
        d.rect = eng::Rect2(p.pos, eng::Vector2(SIDE, SIDE));
        d.src_rect = eng::Rect2((p.frame % 4) * SIDE, (p.frame / 4) * SIDE, SIDE, SIDE);
        d.flip_h = p.flip;
        d.modulate = eng::Color(1, 1, 1, p.alpha);
        items.push_back(d);
    }
    std::vector<const eng::DrawItem*> list;
    for (const eng::DrawItem& d : items) list.push_back(&d);
    eng::SoftwareRenderer renderer;
    eng::Image frame;
    for (auto _ : state) {
        renderer.render(list, eng::Viewport::DEFAULT_WIDTH, eng::Viewport::DEFAULT_HEIGHT, eng::Color(0, 0, 0, 1), frame);
        benchmark::DoNotOptimize(frame.data().data());
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_Draw2000Sprites)->Unit(benchmark::kMillisecond);

// The same list in a dark room under 8 lights of 128 px.
void BM_Draw2000SpritesUnder8Lights(benchmark::State& state) {
    eng::Ref<eng::Texture> tex = sheet();
    std::vector<eng::DrawItem> items;
    for (const Placement& p : placements()) {
        eng::DrawItem d;
        d.kind = eng::DrawItem::Kind::TEXTURE;
        d.texture = tex;
        d.rect = eng::Rect2(p.pos, eng::Vector2(SIDE, SIDE));
        d.src_rect = eng::Rect2((p.frame % 4) * SIDE, (p.frame / 4) * SIDE, SIDE, SIDE);
        d.flip_h = p.flip;
        d.modulate = eng::Color(1, 1, 1, p.alpha);
        items.push_back(d);
    }
    std::vector<const eng::DrawItem*> list;
    for (const eng::DrawItem& d : items) list.push_back(&d);
    eng::FrameLighting lighting;
    lighting.canvas_modulates.emplace_back(0, DARK);
    eng::Ref<eng::Texture> spot = light_texture();
    for (int i = 0; i < LIGHTS; ++i) {
        eng::LightItem l;
        l.texture = spot;
        l.xform = eng::Transform2D(eng::Vector2(1, 0), eng::Vector2(0, 1), light_centre(i) - eng::Vector2(64, 64));
        l.color = light_colour(i);
        l.mode = i % 3 == 2 ? eng::LightItem::Mode::SUB : eng::LightItem::Mode::ADD;
        lighting.lights.push_back(l);
    }
    eng::SoftwareRenderer renderer;
    eng::Image frame;
    for (auto _ : state) {
        renderer.render(list, eng::Viewport::DEFAULT_WIDTH, eng::Viewport::DEFAULT_HEIGHT, eng::Color(0, 0, 0, 1), frame,
                        &lighting);
        benchmark::DoNotOptimize(frame.data().data());
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_Draw2000SpritesUnder8Lights)->Unit(benchmark::kMillisecond);

// A whole frame as a headless run draws it: walking 2,000 Sprite nodes, sorting, drawing.
void BM_ViewportRender2000Sprites(benchmark::State& state) {
    eng::SceneTree tree(new eng::Viewport());
    auto* view = static_cast<eng::Viewport*>(tree.get_root());
    eng::Ref<eng::Texture> tex = sheet();
    int i = 0;
    for (const Placement& p : placements()) {
        auto* s = new eng::Sprite();
        s->set_texture(tex);
        s->set_hframes(4);
        s->set_vframes(4);
        s->set_frame(p.frame);
        s->set_centered(false);
        s->set_position(p.pos);
        s->set_flip_h(p.flip);
        s->set_modulate(eng::Color(1, 1, 1, p.alpha));
        s->set_z_index(i++ % 3);
        view->add_child(s);
    }
    for (auto _ : state) {
        view->render();
        benchmark::DoNotOptimize(view->get_frame().data().data());
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_ViewportRender2000Sprites)->Unit(benchmark::kMillisecond);

// The whole frame of a dark room: a CanvasModulate and 8 Light2D nodes of 128 px among the sprites.
void BM_ViewportRender2000SpritesUnder8Lights(benchmark::State& state) {
    eng::SceneTree tree(new eng::Viewport());
    auto* view = static_cast<eng::Viewport*>(tree.get_root());
    eng::Ref<eng::Texture> tex = sheet();
    int i = 0;
    for (const Placement& p : placements()) {
        auto* s = new eng::Sprite();
        s->set_texture(tex);
        s->set_hframes(4);
        s->set_vframes(4);
        s->set_frame(p.frame);
        s->set_centered(false);
        s->set_position(p.pos);
        s->set_flip_h(p.flip);
        s->set_modulate(eng::Color(1, 1, 1, p.alpha));
        s->set_z_index(i++ % 3);
        view->add_child(s);
    }
    auto* dark = new eng::CanvasModulate();
    dark->set_color(DARK);
    view->add_child(dark);
    eng::Ref<eng::Texture> spot = light_texture();
    for (int l = 0; l < LIGHTS; ++l) {
        auto* light = new eng::Light2D();
        light->set_texture(spot);
        light->set_position(light_centre(l));
        light->set_color(light_colour(l));
        light->set_mode(l % 3 == 2 ? eng::Light2D::MODE_SUB : eng::Light2D::MODE_ADD);
        view->add_child(light);
    }
    for (auto _ : state) {
        view->render();
        benchmark::DoNotOptimize(view->get_frame().data().data());
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
}
BENCHMARK(BM_ViewportRender2000SpritesUnder8Lights)->Unit(benchmark::kMillisecond);

} // namespace
