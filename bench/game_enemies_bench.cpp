#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/physics_body2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/enemies/zombie.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/room/room_camera.hpp"

namespace {

constexpr int WALKERS = 100;
constexpr double SPACING = 24.0; // px between walkers along the floor

// One long room in the game's view with a hundred zombies walking its floor, turning at its
// walls, their sensors, hurt and hit boxes and notifiers all live, the camera over the middle.
struct WalkerRoom {
    WalkerRoom() {
        const char* source = std::getenv("QV_SOURCE_DIR");
        eng::ResourceFS::init(source ? source : QV_SOURCE_DIR);
        qv::add_autoloads(tree);
        auto* view = new eng::Viewport();
        view->set_name("View");
        view->set_size({341, 192});
        tree.get_root()->add_child(view);
        auto* scenario = new qv::GScenario();
        scenario->set_name("GameScenario");
        auto* camera = new qv::RoomCamera();
        camera->set_name("Camera");
        camera->set_position({WALKERS * SPACING / 2, -60});
        scenario->add_child(camera);
        view->add_child(scenario);
        camera->set_current(true);
        const double width = WALKERS * SPACING + 200;
        solid(scenario, {-100, 0, width, 32});
        solid(scenario, {-132, -200, 32, 232});
        solid(scenario, {width - 100, -200, 32, 232});
        eng::Ref<eng::PackedScene> zombie = eng::ResourceLoader::load_scene("src/game_objects/enemies/zombie");
        for (int i = 0; zombie && i < WALKERS; ++i) {
            auto* z = dynamic_cast<qv::Zombie*>(zombie->instance());
            if (!z) break;
            z->revive_anim = false;
            z->set_position({i * SPACING, 0});
            scenario->add_child(z);
            ++walkers;
        }
        tree.step_frames(30);
    }
    ~WalkerRoom() { eng::ResourceFS::shutdown(); }

    static void solid(eng::Node* parent, const eng::Rect2& rect) {
        auto* body = new eng::StaticBody2D();
        body->set_position(rect.get_center());
        auto* cs = new eng::CollisionShape2D();
        auto shape = eng::Ref<eng::RectangleShape2D>::make();
        shape->set_extents(rect.size * 0.5);
        cs->set_shape(shape);
        body->add_child(cs);
        parent->add_child(body);
    }

    eng::SceneTree tree;
    int walkers = 0;
};

// A physics step and a frame of the room: the walkers' own steps, their slides, every overlap
// test, the notifiers and the drawing. The target is under a millisecond here.
void BM_HundredWalkersStepAndFrame(benchmark::State& state) {
    WalkerRoom room;
    if (room.walkers != WALKERS) {
        state.SkipWithError("the zombie scene did not load");
        return;
    }
    for (auto _ : state) room.tree.step_frame();
}
BENCHMARK(BM_HundredWalkersStepAndFrame)->Unit(benchmark::kMicrosecond);

} // namespace
