#pragma once

// Read by C++17 (the runtime itself, built with the interpreter's headers) and by C++20 (the
// game): plain standard types only, nothing of the interpreter shows through.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// One call of a host function by a module: its arguments, its result and the module's memory.
class WasmHostCall {
public:
    WasmHostCall(const std::vector<int32_t>& args, uint8_t* memory, uint64_t memory_size)
        : _args(args), _memory(memory), _memory_size(memory_size) {}

    size_t arg_count() const { return _args.size(); }
    int32_t arg(size_t i) const { return i < _args.size() ? _args[i] : 0; }
    // An argument read as an offset or a length: the module's i32 is unsigned there.
    uint32_t arg_u32(size_t i) const { return uint32_t(arg(i)); }

    // The `length` bytes at `offset` of the memory, or null when any of them lies outside it;
    // then the call traps with a message saying so.
    const uint8_t* bytes(uint32_t offset, uint64_t length);
    uint64_t memory_size() const { return _memory_size; }

    void set_result(int32_t value) { _result = value; }
    int32_t result() const { return _result; }
    // Ends the module's call with a trap.
    void trap(std::string message);
    bool trapped() const { return !_trap.empty(); }
    const std::string& trap_message() const { return _trap; }

private:
    const std::vector<int32_t>& _args;
    uint8_t* _memory;
    uint64_t _memory_size;
    int32_t _result = 0;
    std::string _trap;
};

// A function the host hands to a module: its import names and an all-i32 signature.
struct WasmImport {
    std::string module;
    std::string name;
    int params = 0;
    bool returns_i32 = false;
    std::function<void(WasmHostCall&)> fn;
};

enum class WasmCallStatus {
    OK,
    TRAPPED,
    OUT_OF_BUDGET,
    NO_SUCH_EXPORT, // missing, not a function, or called with the wrong number of arguments
    NOT_LOADED,
};

struct WasmCallResult {
    WasmCallStatus status = WasmCallStatus::NOT_LOADED;
    std::string message; // what went wrong; "out of budget" for a spent budget
    int32_t value = 0;   // the first result, when it is an i32
    bool ok() const { return status == WasmCallStatus::OK; }
};

struct WasmLoadOptions {
    // Pages of 64 KiB the host's memory is grown by before the module sees it.
    uint32_t memory_pages = 0;
    // With metering, every call has an instruction budget; without it a call runs until it ends.
    bool meter = true;
    // The budget of the module's start function, when it has one.
    uint32_t start_budget = 1u << 24;
};

// Counts a module's work. A fuel global, spent by one at each function entry and each loop head,
// traps the call once it is empty; the host fills it before every call. `fuel_global` is its index
// in the module's global space. False (and `why`) when the bytes are no valid module.
bool wasm_meter(const uint8_t* bytes, size_t size, uint32_t initial_fuel, std::vector<uint8_t>& out,
                uint32_t& fuel_global, std::string& why);

// A module on the interpreter, with the host's memory bound to its one memory import (whatever
// its names) and the host's functions to its function imports. Compiled from bytes, never a path.
class WasmInstance {
public:
    WasmInstance();
    ~WasmInstance();
    WasmInstance(const WasmInstance&) = delete;
    WasmInstance& operator=(const WasmInstance&) = delete;

    // Compiles, meters and instantiates. Every import must be one of `imports` with the same
    // signature, or the memory. On failure nothing stays loaded and `why` says what was wrong.
    bool load(const uint8_t* bytes, size_t size, const std::vector<WasmImport>& imports, const WasmLoadOptions& options,
              std::string& why);
    bool is_loaded() const;
    void unload();

    // The parameter count of the exported function `name`, or -1 when there is none.
    int export_params(const std::string& name) const;
    // Calls an exported function with `budget` units of work (ignored without metering).
    WasmCallResult call(const std::string& name, const std::vector<int32_t>& args, uint32_t budget);

    uint8_t* memory_data();
    uint64_t memory_size() const;

private:
    struct State;
    std::unique_ptr<State> _state;
};

} // namespace eng
