// Built as C++17: the interpreter's headers do not compile as C++20.
#include "engine/platform/wasm_runtime.hpp"

#include <utility>

#include <wabt/binary-reader-ir.h>
#include <wabt/binary-reader.h>
#include <wabt/binary-writer.h>
#include <wabt/interp/binary-reader-interp.h>
#include <wabt/interp/interp.h>
#include <wabt/ir.h>
#include <wabt/stream.h>
#include <wabt/validator.h>

namespace eng {

namespace {

namespace interp = wabt::interp;

// A table is a few hundred function pointers; a hostile file must not ask for gigabytes of them.
constexpr uint64_t MAX_TABLE_ELEMENTS = 1u << 20;
// What a trap on a spent budget says: the fuel global reads 0 when it fires.
constexpr const char* OUT_OF_BUDGET = "out of budget";

// Gives the first message that has text, in the order the library recorded them. An empty list, or
// one holding only blank messages, yields `fallback`, so `why` does not end in a bare colon.
std::string first_error(const wabt::Errors& errors, const char* fallback) {
    for (const wabt::Error& e : errors)
        if (!e.message.empty()) return e.message;
    return fallback;
}

// A no-name Var: the module read from a binary has indices everywhere.
wabt::Var index_var(wabt::Index index) { return wabt::Var(index, wabt::Location()); }

// At the head of `list`: trap when the fuel is out, else spend one.
void prepend_fuel_check(wabt::ExprList& list, wabt::Index fuel) {
    // The inserted code reads: get fuel, eqz, if unreachable end, get fuel, const 1, sub, set
    // fuel. It leaves the operand stack as it found it, so it also fits in front of a loop body
    // that takes parameters. The test comes before the subtraction, which keeps the fuel from
    // wrapping below 0: starting from 2, two checks pass and leave 1 and 0, and the third traps.
    wabt::ExprList check;
    check.push_back(std::make_unique<wabt::GlobalGetExpr>(index_var(fuel)));
    check.push_back(std::make_unique<wabt::UnaryExpr>(wabt::Opcode::I32Eqz));
    auto out = std::make_unique<wabt::IfExpr>();
    out->true_.exprs.push_back(std::make_unique<wabt::UnreachableExpr>());
    check.push_back(std::move(out));
    check.push_back(std::make_unique<wabt::GlobalGetExpr>(index_var(fuel)));
    check.push_back(std::make_unique<wabt::ConstExpr>(wabt::Const::I32(1)));
    check.push_back(std::make_unique<wabt::BinaryExpr>(wabt::Opcode::I32Sub));
    check.push_back(std::make_unique<wabt::GlobalSetExpr>(index_var(fuel)));
    // Splicing moves the old body behind the check without copying it and leaves `list` empty; the
    // caller's block then owns the joined sequence.
    check.splice(check.end(), list);
    list = std::move(check);
}

// Recurses through nested expression lists to find loops. A branch to a loop's label lands on its
// head, so a check placed there runs again on each pass. Blocks, ifs and trys are entered for the
// loops inside them and cost nothing themselves.
void meter_loops(wabt::ExprList& list, wabt::Index fuel) {
    for (wabt::Expr& e : list) {
        switch (e.type()) {
        case wabt::ExprType::Loop: {
            auto& loop = static_cast<wabt::LoopExpr&>(e);
            meter_loops(loop.block.exprs, fuel);
            // Comes after the recursion, so the walk covers the module's own instructions and not
            // the check added here.
            prepend_fuel_check(loop.block.exprs, fuel);
            break;
        }
        case wabt::ExprType::Block: meter_loops(static_cast<wabt::BlockExpr&>(e).block.exprs, fuel); break;
        case wabt::ExprType::If: {
            auto& branch = static_cast<wabt::IfExpr&>(e);
            meter_loops(branch.true_.exprs, fuel);
            meter_loops(branch.false_, fuel);
            break;
        }
        case wabt::ExprType::Try: {
            auto& t = static_cast<wabt::TryExpr&>(e);
            meter_loops(t.block.exprs, fuel);
            for (wabt::Catch& c : t.catches) meter_loops(c.exprs, fuel);
            break;
        }
        default: break;
        }
    }
}

// One feature set for the reader, the validator, the writer and the store: were they to differ,
// one step could accept what the next refuses.
wabt::Features features() { return wabt::Features(); }

// Decodes the bytes and then validates the result, so that the metering edits start from a
// well-formed module. After a failure `module` may be partly filled and is not to be used.
bool read_ir(const uint8_t* bytes, size_t size, wabt::Module& module, std::string& why) {
    if (!bytes || size == 0) {
        why = "no module bytes";
        return false;
    }
    wabt::Errors errors;
    const wabt::ReadBinaryOptions options(features(), nullptr, false, true, false);
    if (wabt::Failed(wabt::ReadBinaryIr("module", bytes, size, options, &errors, &module))) {
        why = "not a WebAssembly module: " + first_error(errors, "unreadable");
        return false;
    }
    // Both steps share the list; emptying it makes the first message below one of the validator's.
    errors.clear();
    if (wabt::Failed(wabt::ValidateModule(&module, &errors, wabt::ValidateOptions(features())))) {
        why = "invalid module: " + first_error(errors, "validation failed");
        return false;
    }
    return true;
}

bool write_module(const wabt::Module& module, std::vector<uint8_t>& out, std::string& why) {
    wabt::MemoryStream stream;
    const wabt::WriteBinaryOptions options(features(), false, false, false);
    if (wabt::Failed(wabt::WriteBinaryModule(&stream, &module, options))) {
        why = "the module could not be written back";
        return false;
    }
    // Takes over the stream's buffer instead of copying it; the stream is a local and is not used
    // again.
    out = std::move(stream.output_buffer().data);
    return true;
}

} // namespace

// The range may end exactly at the memory's end: with 65536 bytes, offset 65530 takes a length of
// 6, and 7 traps. A null memory traps even for a length of 0. The pointer is into the live memory,
// not a copy.
const uint8_t* WasmHostCall::bytes(uint32_t offset, uint64_t length) {
    // 64-bit sums: offset 0xFFFFFFFF plus a length never wraps to something small.
    if (uint64_t(offset) + length > _memory_size || !_memory) {
        trap("out of bounds memory access: " + std::to_string(length) + " bytes at " + std::to_string(offset) +
             " of " + std::to_string(_memory_size));
        return nullptr;
    }
    return _memory + offset;
}

// An empty message is replaced because trapped() tells a trap by its text not being empty; stored
// as it came, it would go unnoticed.
void WasmHostCall::trap(std::string message) {
    _trap = message.empty() ? std::string("host trap") : std::move(message);
}

// Validates the module as given, adds the fuel global and the checks, then validates and encodes
// the result. `out` and `fuel_global` are written only on success.
bool wasm_meter(const uint8_t* bytes, size_t size, uint32_t initial_fuel, std::vector<uint8_t>& out,
                uint32_t& fuel_global, std::string& why) {
    wabt::Module module;
    if (!read_ir(bytes, size, module, why)) return false;

    const wabt::Index fuel = module.num_global_imports + wabt::Index(module.globals.size());
    auto field = std::make_unique<wabt::GlobalModuleField>();
    field->global.type = wabt::Type::I32;
    field->global.mutable_ = true;
    // This starting value is what a start function runs on, since that one runs during
    // instantiation, before call can set a budget.
    field->global.init_expr.push_back(std::make_unique<wabt::ConstExpr>(wabt::Const::I32(initial_fuel)));
    // Appending leaves the indices of the existing globals as they were, so the module's own
    // global instructions need no rewriting. The module was validated before this global existed,
    // so its code cannot refer to it.
    module.AppendField(std::move(field));

    // Imported functions come first and have no body here: they are the host's.
    for (size_t i = module.num_func_imports; i < module.funcs.size(); ++i) {
        wabt::Func* f = module.funcs[i];
        // Loops first, then the function's entry. A function whose one loop makes 10 passes costs
        // 11 units: 1 for entering and 10 at the loop head.
        meter_loops(f->exprs, fuel);
        prepend_fuel_check(f->exprs, fuel);
    }

    wabt::Errors errors;
    // Catches a mistake in the inserted code here, before it is encoded and handed on.
    if (wabt::Failed(wabt::ValidateModule(&module, &errors, wabt::ValidateOptions(features())))) {
        why = "metering broke the module: " + first_error(errors, "validation failed");
        return false;
    }
    if (!write_module(module, out, why)) return false;
    fuel_global = fuel;
    return true;
}

struct WasmInstance::State {
    // Declared first so that it is destroyed last: the Ptr members below are roots registered in
    // this store and release themselves from it.
    interp::Store store{features()};
    interp::Module::Ptr module;
    interp::Instance::Ptr instance;
    // Not null once load has succeeded, because a module without a memory import is refused;
    // memory_data and memory_size rely on it.
    interp::Memory::Ptr memory;
    // Null when the module was loaded without metering; call takes that as the sign to leave the
    // budget out.
    interp::Global::Ptr fuel;
    std::vector<interp::HostFunc::Ptr> host_funcs;
};

// Defined here and not in the header, because unique_ptr needs the complete State to destroy it.
WasmInstance::WasmInstance() = default;
WasmInstance::~WasmInstance() = default;

bool WasmInstance::is_loaded() const { return _state && _state->instance; }

void WasmInstance::unload() { _state.reset(); }

bool WasmInstance::load(const uint8_t* bytes, size_t size, const std::vector<WasmImport>& imports,
                        const WasmLoadOptions& options, std::string& why) {
    unload();
    // Declared outside the branch below because `bytes` points into it until the module has been
    // read.
    std::vector<uint8_t> metered;
    uint32_t fuel_index = 0;
    if (options.meter) {
        if (!wasm_meter(bytes, size, options.start_budget, metered, fuel_index, why)) return false;
        bytes = metered.data();
        size = metered.size();
    } else if (!bytes || size == 0) {
        why = "no module bytes";
        return false;
    }

    // Everything is built in this local and moved into _state at the end, so an early return drops
    // the half-built instance.
    auto state = std::make_unique<State>();
    interp::ModuleDesc desc;
    wabt::Errors errors;
    const wabt::ReadBinaryOptions read_options(features(), nullptr, false, true, false);
    if (wabt::Failed(interp::ReadBinaryInterp("module", bytes, size, read_options, &errors, &desc))) {
        why = "not a WebAssembly module: " + first_error(errors, "unreadable");
        return false;
    }
    // Checked before instantiation, which is what allocates the elements. The limit holds per
    // table: 1048576 elements pass, one more is refused.
    for (const interp::TableDesc& table : desc.tables) {
        if (table.type.limits.initial > MAX_TABLE_ELEMENTS) {
            why = "a table of " + std::to_string(table.type.limits.initial) + " elements is more than a game needs";
            return false;
        }
    }
    // The host reaches the module's data through the memory made below; one defined by the module
    // would be another memory that state->memory does not point to.
    if (!desc.memories.empty()) {
        why = "the module defines its own memory instead of importing the host's";
        return false;
    }

    // Filled in the order of desc.imports, since instantiation matches externs to imports by
    // position.
    interp::RefVec externs;
    bool memory_bound = false;
    for (const interp::ImportDesc& import : desc.imports) {
        const interp::ImportType& type = import.type;
        const std::string full = type.module + "." + type.name;
        if (type.type->kind == wabt::ExternalKind::Memory) {
            if (memory_bound) {
                why = "the module imports more than one memory";
                return false;
            }
            const auto& wanted = *wabt::cast<interp::MemoryType>(type.type.get());
            if (wanted.limits.is_64 || wanted.limits.is_shared) {
                why = "memory import " + full + " is not a plain 32-bit memory";
                return false;
            }
            // The host's size has to lie between the module's minimum and its maximum, if it names
            // one. An import of 2 to 10 pages takes a host memory of 8 and refuses one of 16.
            if (wanted.limits.initial > options.memory_pages ||
                (wanted.limits.has_max && wanted.limits.max < options.memory_pages)) {
                why = "memory import " + full + " does not fit the host's " + std::to_string(options.memory_pages) + " pages";
                return false;
            }
            // A declared maximum is carried over, because such an import accepts only a memory
            // with a maximum no larger than its own. Starting at 0 pages and growing gives a
            // result that can be tested.
            wabt::Limits limits(0);
            if (wanted.limits.has_max) limits = wabt::Limits(0, wanted.limits.max);
            state->memory = interp::Memory::New(state->store, interp::MemoryType(limits));
            if (wabt::Failed(state->memory->Grow(options.memory_pages))) {
                why = "the host's memory cannot grow to " + std::to_string(options.memory_pages) + " pages";
                return false;
            }
            externs.push_back(state->memory.ref());
            memory_bound = true;
            continue;
        }
        if (type.type->kind != wabt::ExternalKind::Func) {
            why = "import " + full + " is neither a host function nor the memory";
            return false;
        }
        const WasmImport* host = nullptr;
        // Runs to the end of the list, so of two entries with the same names the later one is
        // bound.
        for (const WasmImport& i : imports)
            if (i.module == type.module && i.name == type.name) host = &i;
        if (!host) {
            why = "unknown import " + full;
            return false;
        }
        // The signature must match exactly: 2 params and returns_i32 mean (i32, i32) -> i32. The
        // wrapper below reads each argument as an i32 and depends on this check.
        interp::ValueTypes params(size_t(host->params), wabt::Type::I32);
        interp::ValueTypes results;
        if (host->returns_i32) results.push_back(wabt::Type::I32);
        const auto& wanted = *wabt::cast<interp::FuncType>(type.type.get());
        if (wanted.params != params || wanted.results != results) {
            why = "import " + full + " has the wrong signature";
            return false;
        }
        // A plain pointer is enough: the State keeps its address when the unique_ptr moves into
        // _state, and it owns the store this function lives in. The memory is looked up through it
        // at call time, because its import may come after this one.
        State* raw = state.get();
        // Copied into the wrapper, so the caller's `imports` need not outlive load.
        std::function<void(WasmHostCall&)> fn = host->fn;
        auto func = interp::HostFunc::New(
            state->store, interp::FuncType(params, results),
            [raw, fn](interp::Thread& thread, const interp::Values& in, interp::Values& out, interp::Trap::Ptr* trap) {
                std::vector<int32_t> args;
                args.reserve(in.size());
                for (const interp::Value& v : in) args.push_back(v.Get<int32_t>());
                // Fetched anew for each host call, because a memory.grow in between can move the
                // data and change its size.
                uint8_t* data = raw->memory ? raw->memory->UnsafeData() : nullptr;
                const uint64_t bytes_now = raw->memory ? raw->memory->ByteSize() : 0;
                WasmHostCall call(args, data, bytes_now);
                if (fn) fn(call);
                if (call.trapped()) {
                    *trap = interp::Trap::New(thread.store(), call.trap_message());
                    return wabt::Result::Error;
                }
                // With no result in the signature there is no slot to fill, and a value given to
                // set_result is dropped.
                for (interp::Value& v : out) v = interp::Value::Make(call.result());
                return wabt::Result::Ok;
            });
        state->host_funcs.push_back(func);
        externs.push_back(func.ref());
    }
    if (!memory_bound) {
        why = "the module imports no memory";
        return false;
    }

    state->module = interp::Module::New(state->store, desc);
    interp::Trap::Ptr trap;
    // Runs the module's start function too, so host functions can be called from here while
    // is_loaded() is still false. A trap in it fails the load.
    state->instance = interp::Instance::Instantiate(state->store, state->module.ref(), externs, &trap);
    if (!state->instance) {
        why = "instantiation failed: " + (trap ? trap->message() : std::string("unknown reason"));
        return false;
    }
    if (options.meter) {
        const interp::RefVec& globals = state->instance->globals();
        if (fuel_index >= globals.size()) {
            why = "the fuel global went missing";
            return false;
        }
        state->fuel = state->store.UnsafeGet<interp::Global>(globals[fuel_index]);
    }
    _state = std::move(state);
    return true;
}

// Counts parameters of whatever type; it is call that refuses those other than i32.
int WasmInstance::export_params(const std::string& name) const {
    if (!is_loaded()) return -1;
    const auto& exports = _state->module->desc().exports;
    for (const interp::ExportDesc& e : exports) {
        if (e.type.name != name || e.type.type->kind != wabt::ExternalKind::Func) continue;
        return int(wabt::cast<interp::FuncType>(e.type.type.get())->params.size());
    }
    return -1;
}

// Looks the export up, checks the arguments, refills the fuel and runs the function. Failures come
// back in the status and message, with `value` left at 0.
WasmCallResult WasmInstance::call(const std::string& name, const std::vector<int32_t>& args, uint32_t budget) {
    WasmCallResult result;
    if (!is_loaded()) {
        result.message = "no module loaded";
        return result;
    }
    const auto& exports = _state->module->desc().exports;
    interp::Func::Ptr func;
    for (size_t i = 0; i < exports.size(); ++i) {
        if (exports[i].type.name != name || exports[i].type.type->kind != wabt::ExternalKind::Func) continue;
        // The instance's exports stand in the same order as the descriptions, so one index serves
        // both.
        func = _state->store.UnsafeGet<interp::Func>(_state->instance->exports()[i]);
    }
    if (!func || func->type().params.size() != args.size()) {
        result.status = WasmCallStatus::NO_SUCH_EXPORT;
        result.message = "no exported function " + name + " taking " + std::to_string(args.size()) + " arguments";
        return result;
    }
    for (wabt::Type t : func->type().params) {
        if (t != wabt::Type::I32) {
            result.status = WasmCallStatus::NO_SUCH_EXPORT;
            result.message = "exported function " + name + " takes more than i32 arguments";
            return result;
        }
    }
    interp::Values params;
    params.reserve(args.size());
    for (int32_t a : args) params.push_back(interp::Value::Make(a));
    // Set afresh, so what an earlier call left over is not carried along. A budget of 1 covers a
    // function of the module that has no loops and calls nothing; 0 traps at its entry.
    if (_state->fuel) _state->fuel->UnsafeSet(interp::Value::Make(budget));

    interp::Values results;
    interp::Trap::Ptr trap;
    if (wabt::Failed(func->Call(_state->store, params, results, &trap))) {
        // The inserted check traps with a plain unreachable, whose message does not name the
        // cause; the fuel it leaves at 0 does.
        if (_state->fuel && _state->fuel->Get().Get<uint32_t>() == 0) {
            result.status = WasmCallStatus::OUT_OF_BUDGET;
            result.message = OUT_OF_BUDGET;
        } else {
            result.status = WasmCallStatus::TRAPPED;
            result.message = trap ? trap->message() : std::string("trap");
        }
        return result;
    }
    result.status = WasmCallStatus::OK;
    // A function without results, or whose first result is another type, still counts as OK and
    // leaves `value` at 0.
    if (!results.empty() && func->type().results[0] == wabt::Type::I32) result.value = results[0].Get<int32_t>();
    return result;
}

// The pointer holds until the memory grows, which a call into the module can cause, so fetch it
// again after a call.
uint8_t* WasmInstance::memory_data() { return is_loaded() ? _state->memory->UnsafeData() : nullptr; }

uint64_t WasmInstance::memory_size() const { return is_loaded() ? _state->memory->ByteSize() : 0; }

} // namespace eng
