/*
 * Holds what the fuzz targets share: a registry from name to function, the label of the input
 * being run, and the failure exit that prints both check and label before aborting.
 */
#include "tests/fuzz/fuzz_target.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#ifdef QV_FUZZ_MAIN
#include "engine/core/engine_init.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::initialize_engine_types();
    return 0;
}
#endif

namespace qv_fuzz {

namespace {

// Targets register from static initialisers in other source files, whose order is not fixed. A
// function-local static is built on first use, so the map exists by then.
std::map<std::string, TargetFn>& targets() {
    static std::map<std::string, TargetFn> map;
    return map;
}

std::string& current_input() {
    static std::string label;
    return label;
}

} // namespace

bool register_target(const char* name, TargetFn fn) {
    targets()[name] = fn;
    return true;
}

TargetFn find_target(const char* name) {
    auto it = targets().find(name);
    return it == targets().end() ? nullptr : it->second;
}

void set_current_input(const char* label) { current_input() = label ? label : ""; }

void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed: %s at %s:%d\n", what, file, line);
    if (!current_input().empty()) std::fprintf(stderr, "input: %s\n", current_input().c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace qv_fuzz
