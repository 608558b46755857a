// The WebAssembly runtime: binding the host's memory and functions, budgets, traps and refusals,
// on the test modules tests/wasm builds.
#include "engine/platform/wasm_runtime.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace eng {
namespace {

// Modules are read from disk by name, loaded into a WasmInstance with the functions of a recording
// Host, and run through their exports under a budget. What a module did is seen from three sides:
// the call's status and value, the text and draws the Host recorded, and the module's own exported
// getters. Loading must succeed before calls mean anything, and a refused load reports its reason
// in a string. The last test drives wasm_meter, the rewriting step, without an instance.
constexpr uint32_t PAGES = 108;
// The page size WebAssembly fixes, so 108 pages are 7,077,888 bytes.
constexpr uint64_t PAGE_BYTES = 65536;

std::vector<uint8_t> module_bytes(const std::string& name) {
    std::ifstream in(std::string(QV_WASM_MODULE_DIR) + "/" + name + ".wasm", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be opened reads as no bytes; the failure is recorded here with its name,
    // and the empty vector still goes back to the caller.
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

// The five functions a game imports, recording what they were handed.
struct Host {
    // Texts appear in call order as "log:", "out:" or "err:" plus the text, with "?" in place of a
    // range the module's memory does not hold.
    std::vector<std::string> calls;
    uint64_t draws = 0;

    std::vector<WasmImport> imports(int draw_params = 1) {
        auto text = [this](const char* name) {
            // Captures the name pointer by value, which stays good because the names are string
            // literals. It also captures this, so the Host must outlive any instance holding these
            // imports.
            return [this, name](WasmHostCall& c) {
                const uint8_t* p = c.bytes(c.arg_u32(0), c.arg_u32(1));
                calls.push_back(std::string(name) + ":" + (p ? std::string(reinterpret_cast<const char*>(p), c.arg_u32(1)) : "?"));
            };
        };
        return {
            {"js", "js_console_log", 2, false, text("log")},
            {"js", "js_stdout", 2, false, text("out")},
            {"js", "js_stderr", 2, false, text("err")},
            {"js", "js_draw_screen", draw_params, false,
             [this](WasmHostCall& c) {
                 // A draw counts only if a whole frame of 640 * 400 * 4 = 1,024,000 bytes lies
                 // inside the module's memory.
                 if (c.bytes(c.arg_u32(0), 640 * 400 * 4)) ++draws;
             }},
            {"js", "js_milliseconds_since_start", 0, true, [](WasmHostCall& c) { c.set_result(123456); }},
        };
    }
};

WasmLoadOptions options(uint32_t pages = PAGES, bool meter = true) {
    WasmLoadOptions o;
    o.memory_pages = pages;
    o.meter = meter;
    return o;
}

class WasmRuntime : public ::testing::Test {
protected:
    bool load(const std::string& name, const WasmLoadOptions& o = options()) {
        const std::vector<uint8_t> bytes = module_bytes(name);
        // Clears the last reason, so a message shown for this load cannot come from an earlier
        // one.
        why.clear();
        return wasm.load(bytes.data(), bytes.size(), host.imports(), o, why);
    }
    int32_t value(const char* name) {
        // For getters without arguments, which fit easily in a budget of 1000. A failed call marks
        // the test as failed but still returns a value.
        const WasmCallResult r = wasm.call(name, {}, 1000);
        EXPECT_TRUE(r.ok()) << name << ": " << r.message;
        return r.value;
    }

    // Declared before the instance and so destroyed after it, which keeps the pointer held by the
    // imports valid for the instance's whole life.
    Host host;
    WasmInstance wasm;
    std::string why;
};

TEST_F(WasmRuntime, TheModuleSeesTheHostsGrownMemoryAndFunctions) {
    ASSERT_TRUE(load("recorder")) << why;
    EXPECT_EQ(wasm.memory_size(), PAGES * PAGE_BYTES);
    EXPECT_EQ(value("memory_pages"), int32_t(PAGES));

    // The module returns the sum of its arguments, which shows that both arrive and the result
    // comes back. Its three texts must reach the matching host functions in the order they were
    // sent.
    const WasmCallResult main = wasm.call("main", {3, 4}, 1000);
    ASSERT_TRUE(main.ok()) << main.message;
    EXPECT_EQ(main.value, 7);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"log:starting", "out:out", "err:err"}));
    // The number the host's clock hands out, read back through the module, proves that results of
    // host functions arrive too.
    EXPECT_EQ(value("start_time"), 123456);

    ASSERT_TRUE(wasm.call("doom_loop_step", {}, 1'000'000).ok());
    EXPECT_EQ(host.draws, 1u);
}

TEST_F(WasmRuntime, MemoryImportIsBoundWhateverItsNames) {
    // "game"."ram" here, "env"."memory" in the C module.
    EXPECT_TRUE(load("endless")) << why;
    EXPECT_EQ(wasm.memory_size(), PAGES * PAGE_BYTES);
}

TEST_F(WasmRuntime, BudgetEndsAnEndlessCallAndIsRefilledForTheNext) {
    ASSERT_TRUE(load("endless")) << why;
    // The second round shows the refill: it must run out of its own 5000, and the small call
    // afterwards must then succeed.
    for (int call = 0; call < 2; ++call) {
        const WasmCallResult r = wasm.call("doom_loop_step", {}, 5000);
        EXPECT_EQ(r.status, WasmCallStatus::OUT_OF_BUDGET) << r.message;
        EXPECT_EQ(r.message, "out of budget");
    }
    // Spent budgets leave the module usable: the next call has its own.
    EXPECT_TRUE(wasm.call("main", {0, 0}, 10).ok());
}

TEST_F(WasmRuntime, BudgetCountsFunctionEntriesAndLoopTurns) {
    ASSERT_TRUE(load("loops")) << why;
    // The step's entry and one turn per pixel; the host's draw costs nothing.
    constexpr uint32_t NEEDED = 1 + 640 * 400;
    // NEEDED is 256,001. With one less, the budget ends before the draw is reached, so the host
    // sees nothing; with exactly that much, the step completes and draws once.
    EXPECT_EQ(wasm.call("doom_loop_step", {}, NEEDED - 1).status, WasmCallStatus::OUT_OF_BUDGET);
    EXPECT_EQ(host.draws, 0u);
    EXPECT_TRUE(wasm.call("doom_loop_step", {}, NEEDED).ok());
    EXPECT_EQ(host.draws, 1u);
}

TEST_F(WasmRuntime, UnmeteredModuleRunsWithoutBudget) {
    ASSERT_TRUE(load("loops", options(PAGES, false))) << why;
    // A budget of 1 would stop this step at once if the module were metered, as it needs 256,001.
    EXPECT_TRUE(wasm.call("doom_loop_step", {}, 1).ok());
    EXPECT_EQ(host.draws, 1u);
}

TEST_F(WasmRuntime, HostRangeCheckTrapsTheCall) {
    struct Case {
        const char* module;
        bool traps;
    };
    // Each pair of far or past-end ranges and "last" ranges tests both sides of the memory's
    // limit: one that fits exactly must still be accepted.
    const Case cases[] = {
        {"range_draw_far", true},  {"range_draw_past_end", true}, {"range_draw_last", false}, {"range_log_far", true},
        {"range_stdout_long", true}, {"range_stderr_past_end", true}, {"range_stderr_last", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        // The same instance is loaded again for every case, so each module starts in place of the
        // one before.
        ASSERT_TRUE(load(c.module)) << why;
        const WasmCallResult r = wasm.call("doom_loop_step", {}, 1000);
        if (c.traps) {
            // The host functions merely receive a null pointer and return normally, so the trap
            // has to come from the runtime's own range check.
            EXPECT_EQ(r.status, WasmCallStatus::TRAPPED);
            EXPECT_NE(r.message.find("out of bounds"), std::string::npos) << r.message;
        } else {
            EXPECT_TRUE(r.ok()) << r.message;
        }
    }
}

TEST_F(WasmRuntime, RefusedModulesSayWhyAndLeaveNothingLoaded) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t pages;
        const char* says;
    };
    const std::vector<uint8_t> garbage = {0xde, 0xad, 0xbe, 0xef, 0x00, 0x61, 0x73, 0x6d, 1, 2, 3};
    // The magic and version alone: a valid empty module, which imports no memory.
    const std::vector<uint8_t> empty_module = {0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00};
    std::vector<uint8_t> truncated = module_bytes("recorder");
    // Half the module still begins with the right magic, so this case gets past a check of the
    // first bytes and must fail on the contents.
    truncated.resize(truncated.size() / 2);
    const Case cases[] = {
        {"garbage", garbage, PAGES, "not a WebAssembly module"},
        {"no bytes", {}, PAGES, "no module bytes"},
        {"truncated", truncated, PAGES, "not a WebAssembly module"},
        {"no memory", empty_module, PAGES, "imports no memory"},
        {"wrong signature", module_bytes("wrong_signature"), PAGES, "import js.js_draw_screen has the wrong signature"},
        {"memory too small", module_bytes("recorder"), 16, "does not fit the host's 16 pages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        why.clear();
        EXPECT_FALSE(wasm.load(c.bytes.data(), c.bytes.size(), host.imports(), options(c.pages), why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_FALSE(wasm.is_loaded());
        // After a refusal even a valid export name must answer NOT_LOADED.
        EXPECT_EQ(wasm.call("main", {0, 0}, 10).status, WasmCallStatus::NOT_LOADED);
    }
}

TEST_F(WasmRuntime, ImportTheHostDoesNotOfferIsRefused) {
    const std::vector<uint8_t> bytes = module_bytes("recorder");
    std::vector<WasmImport> imports = host.imports();
    // Relies on the clock being the last entry that Host::imports() returns; reordering that list
    // would remove another import and change the expected message.
    imports.pop_back(); // no clock
    EXPECT_FALSE(wasm.load(bytes.data(), bytes.size(), imports, options(), why));
    EXPECT_NE(why.find("unknown import js.js_milliseconds_since_start"), std::string::npos) << why;
}

TEST_F(WasmRuntime, CallsOfMissingExportsOrWrongArgumentCountsAreRefused) {
    ASSERT_TRUE(load("recorder")) << why;
    EXPECT_EQ(wasm.export_params("main"), 2);
    EXPECT_EQ(wasm.export_params("doom_loop_step"), 0);
    EXPECT_EQ(wasm.export_params("nothing"), -1);
    EXPECT_EQ(wasm.call("nothing", {}, 10).status, WasmCallStatus::NO_SUCH_EXPORT);
    // A wrong argument count gets the same status as an unknown name. The counter read next shows
    // that main was not entered.
    EXPECT_EQ(wasm.call("main", {1}, 10).status, WasmCallStatus::NO_SUCH_EXPORT);
    EXPECT_EQ(value("main_calls"), 0);
}

TEST(WasmMeter, MeteredModuleKeepsItsExportsAndAddsOneGlobal) {
    const std::vector<uint8_t> bytes = module_bytes("recorder");
    std::vector<uint8_t> out;
    uint32_t fuel = 0;
    std::string why;
    ASSERT_TRUE(wasm_meter(bytes.data(), bytes.size(), 50, out, fuel, why)) << why;
    // The module has one global of its own at index 0, so the budget's global is added at the end
    // and existing indices keep their meaning.
    EXPECT_EQ(fuel, 1u); // after the stack pointer
    // The metered bytes are a module again, and metering them twice still works.
    std::vector<uint8_t> twice;
    uint32_t fuel2 = 0;
    EXPECT_TRUE(wasm_meter(out.data(), out.size(), 50, twice, fuel2, why)) << why;
    // The second pass sees two globals and takes the next index, without touching the first
    // pass's.
    EXPECT_EQ(fuel2, 2u);
}

} // namespace
} // namespace eng
