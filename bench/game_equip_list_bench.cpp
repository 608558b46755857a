#include <benchmark/benchmark.h>

#include "bench/demo_room.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/pause_menu/equip_page.hpp"

namespace {

// The EQUIP page from its scene in the game's view, with every one of the 33 pieces owned.
struct EquipPageStage : qv::bench::PageStage<qv::EquipPage> {
    EquipPageStage() : PageStage("src/ui/pause_menu/equip_page", [] {
        eng::Array owned;
        for (size_t i = 1; i < qv::GVar::count(qv::GVar::Enum::EQUIPMENT); ++i) owned.push_back(int64_t(i) - 1);
        qv::VarsGlobal::singleton()->game_data.set("player_equip_items", owned);
    }) {}
};

// One showing of the accessory list: the old entries go, the owned pieces are sorted into the
// slot, the new entries are laid out and the worn one takes the focus in the frame after.
void BM_RebuildEquipList(benchmark::State& state) {
    EquipPageStage stage;
    if (!stage.page) {
        state.SkipWithError("the EQUIP page does not load");
        return;
    }
    for (auto _ : state) {
        stage.page->update_equip_buttons(0);
        stage.tree.step_frame();
    }
}
BENCHMARK(BM_RebuildEquipList)->Unit(benchmark::kMicrosecond);

} // namespace
