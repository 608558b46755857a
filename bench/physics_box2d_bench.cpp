// Our physics side by side with Box2D (the library the rigid-body layer runs on) on the same
// scene: movers that find each other, at the same density whatever their number, optionally with
// fixed areas watching them or floors of tiles under them. Both worlds are driven from one plan,
// so each step they hold the same positions and have the same pairs to find; the warm-up checks
// that they do find the same ones. Each iteration steps both, in turns, and the `ratio` counter is
// our time over Box2D's: below 1 we are ahead.
//
// Also here: freeing many areas at once, as a room unloading does; `per_area` stays flat
// while freeing grows linearly.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/physics_space2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/tile_map.hpp"
#include "engine/scene/tile_set.hpp"

namespace {

constexpr double PPM = 32.0;          // px per metre, as the rigid-body layer
constexpr double SPACING = 48.0;      // px of field per mover each way: the same density at any count
constexpr double MOVER_RADIUS = 8.0;  // px
constexpr double MIN_SPEED = 20.0;    // px/s
constexpr double MAX_SPEED = 120.0;   // px/s
constexpr double AREA_HALF = 12.0;    // px, half the side of a fixed area
constexpr int MOVERS_PER_AREA = 2;
constexpr double TILE = 16.0;         // px
constexpr int TILES_BETWEEN_FLOORS = 6;
constexpr double DT = 1.0 / 60.0;     // s
constexpr int WARM_STEPS = 60;
constexpr int VELOCITY_ITERATIONS = 8; // Box2D's usual
constexpr int POSITION_ITERATIONS = 3;

constexpr uint32_t MOVER_LAYER = 1;
constexpr uint32_t AREA_LAYER = 2;
constexpr uint32_t TILE_LAYER = 4;

enum Scene : int64_t { MOVERS = 0, WITH_AREAS = 1, WITH_TILES = 2 };

struct Cell {
    int x, y;
};

// Where everything is and how the movers go: both worlds are built from it and follow it.
struct Plan {
    double side = 0.0; // px, the square field
    std::vector<eng::Vector2> position, velocity;
    std::vector<eng::Vector2> areas;
    std::vector<Cell> tiles;

    Plan(int movers, Scene scene) {
        eng::Random rng(11);
        side = std::ceil(std::sqrt(double(movers))) * SPACING;
        for (int i = 0; i < movers; ++i) {
            position.push_back({rng.randf_range(0, side), rng.randf_range(0, side)});
            double angle = rng.randf_range(0, 2 * M_PI), speed = rng.randf_range(MIN_SPEED, MAX_SPEED);
            velocity.push_back({std::cos(angle) * speed, std::sin(angle) * speed});
        }
        if (scene == WITH_AREAS)
            for (int i = 0; i < movers / MOVERS_PER_AREA; ++i)
                areas.push_back({rng.randf_range(0, side), rng.randf_range(0, side)});
        if (scene == WITH_TILES) {
            int cells = int(side / TILE);
            for (int y = TILES_BETWEEN_FLOORS / 2; y < cells; y += TILES_BETWEEN_FLOORS)
                for (int x = 0; x < cells; ++x) tiles.push_back({x, y});
        }
    }

    // Straight on, bouncing off the field's edges.
    void advance() {
        for (size_t i = 0; i < position.size(); ++i) {
            eng::Vector2& p = position[i];
            eng::Vector2& v = velocity[i];
            p += v * DT;
            if ((p.x < 0 && v.x < 0) || (p.x > side && v.x > 0)) v.x = -v.x;
            if ((p.y < 0 && v.y < 0) || (p.y > side && v.y > 0)) v.y = -v.y;
        }
    }
};

// Pairs touching now, by kind. Ours counts each mover pair twice: each mover sees the other.
struct Pairs {
    int64_t movers = 0, areas = 0, tiles = 0;
};

class OurWorld {
public:
    std::unique_ptr<eng::SceneTree> tree = std::make_unique<eng::SceneTree>();
    Pairs pairs;

    explicit OurWorld(const Plan& plan) {
        eng::Node* root = tree->get_root();
        if (!plan.tiles.empty()) {
            auto tiles = eng::Ref<eng::TileSet>::make();
            tiles->create_tile(0);
            auto half = eng::Ref<eng::RectangleShape2D>::make();
            half->set_extents({TILE / 2, TILE / 2});
            tiles->tile_add_shape(0, half, eng::Transform2D(0, {TILE / 2, TILE / 2}));
            auto* map = new eng::TileMap();
            map->set_name("Floors");
            map->set_cell_size({TILE, TILE});
            map->set_tileset(tiles);
            map->set_collision_layer(TILE_LAYER);
            for (Cell c : plan.tiles) map->set_cell(c.x, c.y, 0);
            root->add_child(map);
        }
        auto circle = eng::Ref<eng::CircleShape2D>::make();
        circle->set_radius(MOVER_RADIUS);
        uint32_t mask = MOVER_LAYER | (plan.tiles.empty() ? 0 : TILE_LAYER);
        for (eng::Vector2 p : plan.position) {
            auto* m = new eng::Area2D();
            m->set_name("Mover");
            m->set_collision_layer(MOVER_LAYER);
            m->set_collision_mask(mask);
            m->set_position(p);
            _add_shape(m, circle);
            _count(m, "area_shape", pairs.movers);
            _count(m, "body_shape", pairs.tiles);
            root->add_child(m);
            _movers.push_back(m);
        }
        auto square = eng::Ref<eng::RectangleShape2D>::make();
        square->set_extents({AREA_HALF, AREA_HALF});
        for (eng::Vector2 p : plan.areas) {
            auto* a = new eng::Area2D();
            a->set_name("Area");
            a->set_collision_layer(AREA_LAYER);
            a->set_collision_mask(MOVER_LAYER);
            a->set_position(p);
            _add_shape(a, square);
            _count(a, "area_shape", pairs.areas);
            root->add_child(a);
        }
    }

    void step(const Plan& plan) {
        for (size_t i = 0; i < _movers.size(); ++i) _movers[i]->set_position(plan.position[i]);
        tree->physics_step();
    }

private:
    static void _add_shape(eng::Node* owner, const eng::Ref<eng::Shape2D>& shape) {
        auto* cs = new eng::CollisionShape2D();
        cs->set_shape(shape);
        owner->add_child(cs);
    }
    static void _count(eng::Area2D* a, const std::string& kind, int64_t& counter) {
        int64_t* c = &counter;
        a->connect(kind + "_entered", eng::Callable::from_function(nullptr, [c](std::span<const eng::Value>) -> eng::Value {
                       ++*c;
                       return {};
                   }));
        a->connect(kind + "_exited", eng::Callable::from_function(nullptr, [c](std::span<const eng::Value>) -> eng::Value {
                       --*c;
                       return {};
                   }));
    }

    std::vector<eng::Area2D*> _movers;
};

class Box2DSide : public b2ContactListener {
public:
    b2World world{b2Vec2(0, 0)};
    Pairs pairs;

    explicit Box2DSide(const Plan& plan) {
        world.SetContactListener(this);
        // Nothing here is solid and fast enough to tunnel: Box2D at its quickest for the scene.
        world.SetContinuousPhysics(false);
        // The level first, then what moves in it. (The other way about, each new pair of a mover
        // and a tile walks every contact of the floors' body, which Box2D users know to avoid.)
        if (!plan.tiles.empty()) {
            b2BodyDef def;
            b2Body* floors = world.CreateBody(&def);
            for (Cell c : plan.tiles) {
                b2PolygonShape tile;
                float h = float(TILE / 2 / PPM);
                tile.SetAsBox(h, h, to_b2({(c.x + 0.5) * TILE, (c.y + 0.5) * TILE}), 0.0f);
                tile.m_radius = 0.0f; // no skin: the same boxes as ours
                b2FixtureDef fd;
                fd.shape = &tile;
                fd.filter.categoryBits = TILE_LAYER;
                fd.filter.maskBits = MOVER_LAYER;
                floors->CreateFixture(&fd);
            }
        }
        b2PolygonShape square;
        square.SetAsBox(float(AREA_HALF / PPM), float(AREA_HALF / PPM));
        square.m_radius = 0.0f;
        for (eng::Vector2 p : plan.areas) {
            b2BodyDef def;
            def.position = to_b2(p);
            world.CreateBody(&def)->CreateFixture(_sensor(&square, AREA_LAYER, MOVER_LAYER));
        }
        uint16 mask = MOVER_LAYER | (plan.areas.empty() ? 0 : AREA_LAYER) | (plan.tiles.empty() ? 0 : TILE_LAYER);
        b2CircleShape circle;
        circle.m_radius = float(MOVER_RADIUS / PPM);
        for (eng::Vector2 p : plan.position) {
            b2BodyDef def;
            def.type = b2_dynamicBody; // two static or kinematic bodies never meet
            def.position = to_b2(p);
            def.gravityScale = 0.0f;
            def.allowSleep = false; // asleep, its contacts would not be looked at
            b2Body* body = world.CreateBody(&def);
            body->CreateFixture(_sensor(&circle, MOVER_LAYER, mask));
            _movers.push_back(body);
        }
    }

    void step(const Plan& plan) {
        for (size_t i = 0; i < _movers.size(); ++i) _movers[i]->SetTransform(to_b2(plan.position[i]), 0.0f);
        world.Step(float(DT), VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    }

    void BeginContact(b2Contact* c) override { _kind(c) += 1; }
    void EndContact(b2Contact* c) override { _kind(c) -= 1; }

private:
    static b2Vec2 to_b2(eng::Vector2 v) { return {float(v.x / PPM), float(v.y / PPM)}; }

    b2FixtureDef* _sensor(const b2Shape* shape, uint16 layer, uint16 mask) {
        _def = b2FixtureDef();
        _def.shape = shape;
        _def.isSensor = true;
        _def.filter.categoryBits = layer;
        _def.filter.maskBits = mask;
        return &_def;
    }
    int64_t& _kind(b2Contact* c) {
        uint16 both = c->GetFixtureA()->GetFilterData().categoryBits | c->GetFixtureB()->GetFilterData().categoryBits;
        if (both & AREA_LAYER) return pairs.areas;
        if (both & TILE_LAYER) return pairs.tiles;
        return pairs.movers;
    }

    std::vector<b2Body*> _movers;
    b2FixtureDef _def;
};

// The two disagree only on pairs within float rounding of touching: a few at most.
bool same_pairs(const Pairs& ours, const Pairs& theirs) {
    auto close = [](int64_t a, int64_t b) { return std::llabs(a - b) <= 2 + b / 1000; };
    return close(ours.movers, 2 * theirs.movers) && close(ours.areas, theirs.areas) && close(ours.tiles, theirs.tiles);
}

void BM_PhysicsVsBox2D(benchmark::State& state) {
    int movers = int(state.range(0));
    auto scene = Scene(state.range(1));
    Plan plan(movers, scene);
    OurWorld ours(plan);
    Box2DSide theirs(plan);
    for (int i = 0; i < WARM_STEPS; ++i) {
        plan.advance();
        ours.step(plan);
        theirs.step(plan);
        if (!same_pairs(ours.pairs, theirs.pairs)) {
            state.SkipWithError("the two worlds found different pairs");
            return;
        }
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration our_time{}, their_time{};
    bool ours_first = true;
    for (auto _ : state) {
        plan.advance();
        // Turn about, so neither always starts with the other's data in the cache.
        Clock::time_point t0 = Clock::now();
        if (ours_first) ours.step(plan);
        else theirs.step(plan);
        Clock::time_point t1 = Clock::now();
        if (ours_first) theirs.step(plan);
        else ours.step(plan);
        Clock::time_point t2 = Clock::now();
        our_time += ours_first ? t1 - t0 : t2 - t1;
        their_time += ours_first ? t2 - t1 : t1 - t0;
        ours_first = !ours_first;
    }
    if (!same_pairs(ours.pairs, theirs.pairs)) state.SkipWithError("the two worlds found different pairs");
    double steps = double(state.iterations());
    state.counters["ours_us"] = std::chrono::duration<double, std::micro>(our_time).count() / steps;
    state.counters["box2d_us"] = std::chrono::duration<double, std::micro>(their_time).count() / steps;
    state.counters["ratio"] = double(our_time.count()) / double(std::max<Clock::rep>(their_time.count(), 1));
    state.counters["pairs"] = double(theirs.pairs.movers + theirs.pairs.areas + theirs.pairs.tiles);
}
BENCHMARK(BM_PhysicsVsBox2D)
    ->ArgNames({"movers", "scene"})
    ->ArgsProduct({{100, 1000, 10000}, {MOVERS, WITH_AREAS, WITH_TILES}})
    ->Unit(benchmark::kMicrosecond);

// Frees a room's worth of areas that overlap each other and the movers among them, as leaving
// a room does: every area held by others has its exits reported.
void BM_FreeAreas(benchmark::State& state) {
    int count = int(state.range(0));
    Plan plan(count, MOVERS);
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<eng::SceneTree>();
        auto* room = new eng::Node2D();
        tree->get_root()->add_child(room);
        auto square = eng::Ref<eng::RectangleShape2D>::make();
        square->set_extents({AREA_HALF * 2, AREA_HALF * 2});
        for (eng::Vector2 p : plan.position) {
            auto* a = new eng::Area2D();
            a->set_position(p);
            auto* cs = new eng::CollisionShape2D();
            cs->set_shape(square);
            a->add_child(cs);
            room->add_child(a);
        }
        tree->physics_step();
        state.ResumeTiming();
        room->free();
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_area"] = benchmark::Counter(double(state.iterations()) * count,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FreeAreas)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace
