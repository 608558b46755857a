#include <benchmark/benchmark.h>

#include "bench/demo_room.hpp"
#include "engine/scene/viewport.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/ui/game_interface.hpp"

namespace {

// The demo room settled past its entry, with its interface.
struct DemoRoom : qv::bench::DemoRoom {
    DemoRoom() : qv::bench::DemoRoom(90) {
        ui = dynamic_cast<qv::GameInterface*>(qv::VarsGlobal::singleton()->GameInterface.get());
    }
    qv::GameInterface* ui = nullptr;
};

// One refresh of every bar, label and icon from the record, as each hit or pickup asks.
void BM_UpdateHudValues(benchmark::State& state) {
    DemoRoom room;
    if (!room.ui) {
        state.SkipWithError("no interface in the demo room");
        return;
    }
    bool tween = false;
    for (auto _ : state) {
        room.ui->update_hud_values(tween);
        tween = !tween;
    }
}
BENCHMARK(BM_UpdateHudValues)->Unit(benchmark::kMicrosecond);

// A frame in which nothing happens, of the interface alone: the room's scenario is taken out of
// its view, so what is left is the HUD, its timers and overlays, the minimap and their drawing.
void BM_InterfaceIdleFrame(benchmark::State& state) {
    DemoRoom room;
    eng::Viewport* view = room.ui ? room.ui->get_game_view() : nullptr;
    eng::Node* scenario = view ? view->get_node_or_null("GameScenario") : nullptr;
    if (!scenario) {
        state.SkipWithError("no scenario in the interface's view");
        return;
    }
    view->remove_child(scenario);
    room.tree.step_frames(2);
    for (auto _ : state) room.tree.step_frame();
    scenario->free();
}
BENCHMARK(BM_InterfaceIdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
