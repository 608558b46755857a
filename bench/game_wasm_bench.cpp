// The WebAssembly host's costs per frame. The frame copy and texture update (a module that only
// hands over its frame) should stay under 0.5 ms; metering a loop-heavy step under 25 % over the
// same step unmetered.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/engine_init.hpp"
#include "engine/platform/wasm_runtime.hpp"
#include "engine/scene/scene_tree.hpp"
#include "stages/wasm/wasm_load.hpp"

namespace {

std::vector<uint8_t> module_bytes(const char* name) {
    std::ifstream in(std::string(QV_WASM_MODULE_DIR) + "/" + name + ".wasm", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One frame of a module whose step only draws: the call, the 1,024,000-byte copy into the image
// and the texture's update.
void BM_FrameCopyAndTextureUpdate(benchmark::State& state) {
    eng::initialize_engine_types();
    eng::SceneTree tree;
    auto* host = new qv::WasmLoad();
    tree.get_root()->add_child(host);
    host->start_module(module_bytes("range_draw_last"));
    if (!host->is_running()) {
        state.SkipWithError("the module did not start");
        return;
    }
    for (auto _ : state) {
        host->_process(1.0 / 60.0);
        benchmark::DoNotOptimize(host->get_screen_image()->data().data());
    }
    if (!host->is_running()) state.SkipWithError("the module stopped");
}
BENCHMARK(BM_FrameCopyAndTextureUpdate)->Unit(benchmark::kMillisecond);

// A step of 256,000 loop turns, with and without the fuel count.
void BM_LoopStep(benchmark::State& state) {
    const bool metered = state.range(0) != 0;
    const std::vector<uint8_t> bytes = module_bytes("loops");
    const std::vector<eng::WasmImport> imports = {{"js", "js_draw_screen", 1, false, [](eng::WasmHostCall&) {}}};
    eng::WasmLoadOptions options;
    options.memory_pages = qv::WasmLoad::MEMORY_PAGES;
    options.meter = metered;
    eng::WasmInstance wasm;
    std::string why;
    if (!wasm.load(bytes.data(), bytes.size(), imports, options, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        const eng::WasmCallResult r = wasm.call("doom_loop_step", {}, 1u << 30);
        if (!r.ok()) {
            state.SkipWithError(r.message.c_str());
            break;
        }
    }
    state.SetLabel(metered ? "metered" : "unmetered");
}
BENCHMARK(BM_LoopStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
