// The built-in shooter's 3D layer at the game's 341 x 192: one frame of a 32-wall arena with
// 40 billboards must take under 2 ms, and 1,000 ray casts against the same arena (its walls and
// a body under each billboard) under 0.5 ms.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/random.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/scene3d/physics_space3d.hpp"
#include "tests/support/arena3d.hpp"

namespace {

constexpr double SIDE = 30;   // units: the arena the zombies rise in spans -27 .. 27
constexpr int WALLS_PER_SIDE = 8;
constexpr int FIGURES = 40;
constexpr int RAYS = 1000;
constexpr double REACH = 40; // units, past the far wall

// The arena: 32 walls, 40 figures each standing on a body, and the camera in the middle.
struct Arena {
    eng::SceneTree tree{new eng::Viewport()};
    eng::Viewport* view = static_cast<eng::Viewport*>(tree.get_root());
    eng::Camera3D* eye = nullptr;

    Arena() {
        auto* level = eng::arena::add<eng::Node3D>(view, "Arena");
        eng::arena::add_square_room(level, SIDE, WALLS_PER_SIDE, "assets/sprites/arena/wall.png");
        eng::Ref<eng::Texture> sheet = eng::arena::figure_sheet();
        eng::Random rng(11);
        for (int i = 0; i < FIGURES; ++i) {
            eng::Vector3 at(rng.randf_range(-13, 13), 0, rng.randf_range(-13, 13));
            auto* body = eng::arena::add_body(level, "Zombie", at, 0.4);
            eng::arena::add_figure(body, {}, sheet, i % 2);
        }
        eye = eng::arena::add<eng::Camera3D>(level, "Eye");
        eye->set_translation({0, 1, 0});
        eye->rotate_y_degrees(20);
        eye->set_current(true);
    }
};

// A whole frame as a headless run draws it: collecting, the 3D picture, the canvas over it.
void BM_Frame32Walls40Billboards(benchmark::State& state) {
    Arena arena;
    for (auto _ : state) {
        arena.view->render();
        benchmark::DoNotOptimize(arena.view->get_frame().data().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame32Walls40Billboards)->Unit(benchmark::kMillisecond);

// 1,000 rays from the middle in every direction, as shots and zombies' reaches are cast.
void BM_1000RayCasts(benchmark::State& state) {
    Arena arena;
    eng::PhysicsSpace3D* space = eng::PhysicsSpace3D::of(arena.eye);
    std::vector<eng::Vector3> ends;
    for (int i = 0; i < RAYS; ++i) {
        double a = eng::TAU * i / RAYS;
        ends.emplace_back(std::cos(a) * REACH, 1.0 + 0.5 * std::sin(7.0 * a), std::sin(a) * REACH);
    }
    eng::Vector3 from(0, 1, 0);
    int hits = 0;
    for (auto _ : state) {
        for (const eng::Vector3& to : ends) {
            eng::PhysicsRayResult3D r;
            hits += space->intersect_ray(from, to, r);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * RAYS);
}
BENCHMARK(BM_1000RayCasts)->Unit(benchmark::kMillisecond);

} // namespace
