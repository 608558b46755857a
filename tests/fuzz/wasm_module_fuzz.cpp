#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/wasm_runtime.hpp"
#include "tests/fuzz/fuzz_target.hpp"

namespace {

constexpr uint32_t PAGES = 108;
// Small budgets: a module that loops for ever must end quickly here too.
constexpr uint32_t BUDGET = 20000;

std::vector<eng::WasmImport> host_imports() {
    auto text = [](eng::WasmHostCall& c) { c.bytes(c.arg_u32(0), c.arg_u32(1)); };
    return {
        {"js", "js_console_log", 2, false, text},
        {"js", "js_stdout", 2, false, text},
        {"js", "js_stderr", 2, false, text},
        {"js", "js_draw_screen", 1, false, [](eng::WasmHostCall& c) { c.bytes(c.arg_u32(0), 640 * 400 * 4); }},
        {"js", "js_milliseconds_since_start", 0, true, [](eng::WasmHostCall& c) { c.set_result(1234); }},
    };
}

} // namespace

// Any bytes given to the loader as a game: either refused with a reason and nothing loaded, or a
// running module on the host's 108 pages whose exports end within their budget.
QV_FUZZ_TARGET(wasm_module) {
    eng::WasmLoadOptions options;
    options.memory_pages = PAGES;
    options.start_budget = BUDGET;
    eng::WasmInstance wasm;
    std::string why;
    if (!wasm.load(data, size, host_imports(), options, why)) {
        QV_FUZZ_CHECK(!why.empty());
        QV_FUZZ_CHECK(!wasm.is_loaded());
        return 0;
    }
    QV_FUZZ_CHECK(wasm.memory_size() == uint64_t(PAGES) * 65536);
    const struct {
        const char* name;
        std::vector<int32_t> args;
    } calls[] = {{"main", {0, 0}}, {"doom_loop_step", {}}, {"add_browser_event", {0, 157}}, {"doom_loop_step", {}}};
    for (const auto& call : calls) {
        const eng::WasmCallResult r = wasm.call(call.name, call.args, BUDGET);
        if (wasm.export_params(call.name) != int(call.args.size())) QV_FUZZ_CHECK(r.status == eng::WasmCallStatus::NO_SUCH_EXPORT);
        QV_FUZZ_CHECK(r.status != eng::WasmCallStatus::NOT_LOADED);
        QV_FUZZ_CHECK(r.ok() || !r.message.empty());
    }
    return 0;
}
