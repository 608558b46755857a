/*
 * Times the physics of a simulated side-view room with Google Benchmark. Each benchmark builds its
 * own Room before its timed loop, so construction and settling stay out of the measurement. Room
 * hangs terrain, movers and areas under one SceneTree and steps it; the benchmarks then step the
 * whole tree, call the movers directly or cast rays into that tree's space. State carries over
 * between iterations, so movers keep walking while they are timed.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/kinematic_body2d.hpp"
#include "engine/physics/physics_space2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/tile_map.hpp"
#include "engine/scene/tile_set.hpp"

namespace {

constexpr int ROOM_TILES_X = 200;
constexpr int ROOM_TILES_Y = 30;
constexpr double TILE = 16.0;  // px
constexpr double GRAVITY = 900; // px/s^2
constexpr double WALK = 60;     // px/s
constexpr int AREAS = 500;

// A patrolling enemy: walks, falls, turns at walls.
class Patroller : public eng::KinematicBody2D {
    ENG_CLASS(Patroller, eng::KinematicBody2D)
public:
    eng::Vector2 velocity;
    double dir = 1;
    void _physics_process(double delta) override {
        velocity.x = WALK * dir;
        velocity.y += GRAVITY * delta;
        // The returned velocity is kept so that speed the slide took away does not build up again:
        // at 60 steps a second gravity alone adds 900 / 60 = 15 px/s each step. The 46 degree
        // floor limit sits just above the 45 degree slope tiles, so these count as floor rather
        // than as walls to turn at.
        velocity = move_and_slide_with_snap(velocity, {0, 8}, eng::Vector2::UP, true, 4, eng::deg2rad(46));
        // Reads the result of the slide just made, so it has to come after it; the new direction
        // takes effect on the next step.
        if (is_on_wall()) dir = -dir;
    }
};

eng::Ref<eng::RectangleShape2D> box(eng::Vector2 extents) {
    auto r = eng::Ref<eng::RectangleShape2D>::make();
    r->set_extents(extents);
    return r;
}

// A room of 200 x 30 tiles: floor, ceiling, walls, a few rows of ledges and some slopes; movers
// spread over it on layer 2, and areas: half looking for the movers, half for each other.
struct Room {
    std::unique_ptr<eng::SceneTree> tree = std::make_unique<eng::SceneTree>();

    // `crowd`: movers also block each other (mask includes their own layer).
    explicit Room(int movers, bool crowd = false) {
        // The fixed seed repeats the same layout for the same arguments, so runs compare.
        eng::global_random().seed(7);
        auto tiles = eng::Ref<eng::TileSet>::make();
        tiles->create_tile(0);
        // The box is centred on its origin, so half a tile of shift makes it fill the cell from 0
        // to 16 px; the slope's points already use cell coordinates.
        tiles->tile_add_shape(0, box({TILE / 2, TILE / 2}), eng::Transform2D(0, {TILE / 2, TILE / 2}));
        auto slope = eng::Ref<eng::ConvexPolygonShape2D>::make();
        slope->set_points({{0, TILE}, {TILE, 0}, {TILE, TILE}});
        tiles->create_tile(1);
        tiles->tile_add_shape(1, slope);
        auto* map = new eng::TileMap();
        map->set_name("Terrain");
        map->set_cell_size({TILE, TILE});
        map->set_tileset(tiles);
        for (int x = 0; x < ROOM_TILES_X; ++x) {
            map->set_cell(x, 0, 0);
            map->set_cell(x, ROOM_TILES_Y - 1, 0);
        }
        for (int y = 0; y < ROOM_TILES_Y; ++y) {
            map->set_cell(0, y, 0);
            map->set_cell(ROOM_TILES_X - 1, y, 0);
        }
        for (int row = 8; row < ROOM_TILES_Y - 1; row += 7)
            for (int x = 6; x < ROOM_TILES_X - 6; ++x)
                if ((x / 12) % 2 == 0) map->set_cell(x, row, 0);
        for (int x = 20; x < ROOM_TILES_X - 20; x += 25) map->set_cell(x, ROOM_TILES_Y - 2, 1);
        tree->get_root()->add_child(map);

        for (int i = 0; i < movers; ++i) {
            auto* m = new Patroller();
            m->set_name("Mover");
            m->set_collision_layer(2);
            m->set_collision_mask(crowd ? 1 | 2 : 1);
            m->dir = (i % 2) ? 1 : -1;
            double x = eng::global_random().randf_range(3 * TILE, (ROOM_TILES_X - 3) * TILE);
            // Row is 1, 8, 15 or 22, which starts movers 22 px above the next ledge row or the
            // floor. For row 1 the centre is at 6 * 16 = 96 and the feet at 106, with the ledge
            // top at 128.
            int row = 1 + eng::global_random().randi_range(0, 3) * 7;
            m->set_position({x, (row + 5) * TILE});
            auto* cs = new eng::CollisionShape2D();
            cs->set_shape(box({6, 10}));
            m->add_child(cs);
            tree->get_root()->add_child(m);
        }
        for (int i = 0; i < AREAS; ++i) {
            auto* a = new eng::Area2D();
            a->set_name("Area");
            bool sensor = i % 2 == 0;
            a->set_collision_layer(sensor ? 0 : 4);
            a->set_collision_mask(sensor ? 2 : 4);
            a->set_position({eng::global_random().randf_range(TILE, (ROOM_TILES_X - 1) * TILE),
                             eng::global_random().randf_range(TILE, (ROOM_TILES_Y - 1) * TILE)});
            auto* cs = new eng::CollisionShape2D();
            cs->set_shape(box({12, 12}));
            a->add_child(cs);
            tree->get_root()->add_child(a);
        }
        for (int i = 0; i < 60; ++i) tree->physics_step(); // let everything land
    }
};

// One physics step of the whole room: every mover's slide, then every area's overlaps.
void BM_PhysicsStep(benchmark::State& state) {
    Room room(int(state.range(0)));
    for (auto _ : state) room.tree->physics_step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["objects"] = double(eng::PhysicsSpace2D::of_tree(room.tree.get())->get_object_count());
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same with movers that bump into each other.
void BM_PhysicsStepCrowd(benchmark::State& state) {
    Room room(int(state.range(0)), true);
    for (auto _ : state) room.tree->physics_step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PhysicsStepCrowd)->Arg(300)->Unit(benchmark::kMicrosecond);

// The slide moves alone, without the areas.
void BM_MoveAndSlide(benchmark::State& state) {
    Room room(300);
    std::vector<Patroller*> movers;
    // The root also holds the map and the areas, so the cast picks out the movers.
    for (eng::Node* n : room.tree->get_root()->get_children())
        if (auto* p = dynamic_cast<Patroller*>(n)) movers.push_back(p);
    for (auto _ : state)
        for (Patroller* p : movers) p->_physics_process(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * int64_t(movers.size()));
}
BENCHMARK(BM_MoveAndSlide)->Unit(benchmark::kMicrosecond);

// Ray casts against the tile map, as enemies' floor and wall sensors do.
void BM_RayCast(benchmark::State& state) {
    Room room(0);
    eng::PhysicsSpace2D* space = eng::PhysicsSpace2D::of_tree(room.tree.get());
    eng::PhysicsRayResult hit;
    double x = 100;
    for (auto _ : state) {
        // A step of 7.3 px is no multiple of the 16 px tile, so rays start at varied offsets
        // within tiles. Going from y 100 to 200 they can meet only the ledge row at 128 to 144,
        // hitting ledges and missing in the gaps between them.
        x = x > 3000 ? 100 : x + 7.3;
        benchmark::DoNotOptimize(space->intersect_ray({x, 100}, {x + 20, 200}, hit));
    }
}
BENCHMARK(BM_RayCast);

} // namespace
