#include <benchmark/benchmark.h>

#include "bench/demo_room.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/pause_menu/inventory_page.hpp"

namespace {

// The INVENTORY page from its scene in the game's view, with some of every one of the 59 items.
struct InventoryPageStage : qv::bench::PageStage<qv::InventoryPage> {
    InventoryPageStage() : PageStage("src/ui/pause_menu/inventory_page", [] {
        eng::Dictionary inventory;
        for (size_t i = 0; i < qv::GVar::count(qv::GVar::Enum::INVENTORY_ITEM); ++i) inventory.set(int64_t(i), int64_t(3));
        qv::VarsGlobal::singleton()->game_data.set("player_inventory", inventory);
    }) {}
};

// One showing of the page: the old icons go, one per item is made from its scene and laid out,
// and the first takes the focus in the frame after.
void BM_RebuildInventoryGrid(benchmark::State& state) {
    InventoryPageStage stage;
    if (!stage.page) {
        state.SkipWithError("the INVENTORY page does not load");
        return;
    }
    for (auto _ : state) {
        stage.page->update_inventory_grid();
        stage.tree.step_frame();
    }
}
BENCHMARK(BM_RebuildInventoryGrid)->Unit(benchmark::kMicrosecond);

} // namespace
