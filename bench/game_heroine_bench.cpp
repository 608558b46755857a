#include <benchmark/benchmark.h>

#include "bench/demo_room.hpp"
#include "engine/input/input.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/characters/voduvez.hpp"

namespace {

// The demo room with the heroine in it, running back and forth along its floor.
struct DemoRoom : qv::bench::DemoRoom {
    DemoRoom() : qv::bench::DemoRoom(30) {
        heroine = dynamic_cast<qv::Voduvez*>(qv::VarsGlobal::singleton()->Player.get());
    }
    void steer(int frame) {
        // A lap of four seconds each way keeps her running, turning and landing.
        const bool right = (frame / 240) % 2 == 0;
        eng::Input::get().action_press(right ? "ui_right" : "ui_left");
        eng::Input::get().action_release(right ? "ui_left" : "ui_right");
        if (frame % 90 == 0) eng::Input::get().action_press("jump");
        if (frame % 90 == 20) eng::Input::get().action_release("jump");
    }
    qv::Voduvez* heroine = nullptr;
};

// Her own physics step: input, jump physics, corner test, the slide and the state fix.
void BM_HeroinePhysicsStep(benchmark::State& state) {
    DemoRoom room;
    if (!room.heroine) {
        state.SkipWithError("no heroine in the demo room");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        room.steer(frame++);
        state.ResumeTiming();
        room.heroine->_physics_process(1.0 / 60.0);
    }
}
BENCHMARK(BM_HeroinePhysicsStep)->Unit(benchmark::kMicrosecond);

// A whole frame of the demo room around her (tree, physics world, camera, the root view's pass).
void BM_DemoRoomFrame(benchmark::State& state) {
    DemoRoom room;
    int frame = 0;
    for (auto _ : state) {
        room.steer(frame++);
        room.tree.step_frame();
    }
}
BENCHMARK(BM_DemoRoomFrame)->Unit(benchmark::kMicrosecond);

} // namespace
