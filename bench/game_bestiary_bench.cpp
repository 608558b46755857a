#include <benchmark/benchmark.h>

#include <string>

#include "bench/demo_room.hpp"
#include "engine/core/log.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/ui/pause_menu/bestiary_page.hpp"

namespace {

constexpr int ROWS = 150;

// 150 enemies, every tenth a boss and every fifteenth noted away; half of them defeated.
std::string big_table() {
    std::string csv = "enemy,name,hp,atk,def,exp,drop,notes,weak,strong,invulnerable,absorb\n"
                      "missingno,ENEMY_MISSINGNO,10,5,0,0,*,,*,*,*,*\n";
    for (int i = 0; i < ROWS; ++i) {
        const std::string id = (i % 10 == 9 ? "boss_" : "enemy_") + std::to_string(i);
        csv += id + ",ENEMY_BAT," + std::to_string(10 + i) + ",4,1,3,\"none:50,mana:30,coin_5:15,PAN_IN:5\"," +
               (i % 15 == 14 ? "kept apart; ignore" : "") + ",\"pyro,aqua\",frigo,*,lux\n";
    }
    return csv;
}

// The ENEMIES page from its scene in the game's view over that table.
struct BestiaryStage : qv::bench::PageStage<qv::BestiaryPage> {
    BestiaryStage() : PageStage("src/ui/pause_menu/bestiary_page", [] {
        qv::CSVDBLoader::singleton()->load_text("enemies", big_table(), "the benchmark's table");
        eng::Dictionary deaths;
        for (int i = 0; i < ROWS; i += 2) deaths.set((i % 10 == 9 ? "boss_" : "enemy_") + std::to_string(i), int64_t(1));
        qv::VarsGlobal::singleton()->game_data.set("enemies_deaths", deaths);
    }) {}
};

// One showing of the page: the entries of the last showing go, every listed row gets its entry
// again, and the first takes the focus (drawing its detail) in the frame after.
void BM_FillBestiary(benchmark::State& state) {
    BestiaryStage stage;
    if (!stage.page) {
        state.SkipWithError("the ENEMIES page does not load");
        return;
    }
    eng::LogCapture quiet; // one debug line per enemy left to defeat
    for (auto _ : state) {
        stage.page->refresh_page();
        stage.tree.step_frame();
        quiet.clear();
    }
    state.counters["entries"] = double(stage.page->get_list()->entry_count());
}
BENCHMARK(BM_FillBestiary)->Unit(benchmark::kMicrosecond);

} // namespace
