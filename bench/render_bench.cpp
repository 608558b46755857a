// Headless drawing at the game's 341 x 192: 2,000 sprites a frame must take under 2 ms, so a
// busy room still leaves the 16.7 ms frame to the simulation.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/io/image.hpp"
#include "engine/render/software_renderer.hpp"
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

} // namespace
