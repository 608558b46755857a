#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz target per file:
//
//     QV_FUZZ_TARGET(csv) {
//         ... use data and size ...
//         return 0;
//     }
//
// defines `int qv_fuzz_csv(const uint8_t* data, size_t size)`. Built as a libFuzzer program
// (QV_FUZZ_MAIN) it also becomes the fuzzer's entry point; in the normal build it registers
// itself so fuzz_replay_tests can run the seed corpus through it.

namespace qv_fuzz {

using TargetFn = int (*)(const uint8_t* data, size_t size);

// Registration and lookup for the replay tests.
bool register_target(const char* name, TargetFn fn);
TargetFn find_target(const char* name);
// Named in the message of a failed check, so a replayed crash says which seed file it was.
void set_current_input(const char* label);

// A broken invariant: prints what failed (and, under replay, which input) and aborts, so both
// libFuzzer and the replay test see a crash.
[[noreturn]] void fail(const char* what, const char* file, int line);

} // namespace qv_fuzz

#define QV_FUZZ_CHECK(cond)                                      \
    do {                                                         \
        if (!(cond)) ::qv_fuzz::fail(#cond, __FILE__, __LINE__); \
    } while (0)

#ifdef QV_FUZZ_MAIN
#define QV_FUZZ_ENTRY_(name)                                                                   \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                  \
        return qv_fuzz_##name(data, size);                                                      \
    }
#else
#define QV_FUZZ_ENTRY_(name) \
    [[maybe_unused]] static const bool qv_fuzz_registered_##name = ::qv_fuzz::register_target(#name, &qv_fuzz_##name);
#endif

#define QV_FUZZ_TARGET(name)                                 \
    int qv_fuzz_##name(const uint8_t* data, size_t size);    \
    QV_FUZZ_ENTRY_(name)                                     \
    int qv_fuzz_##name(const uint8_t* data, size_t size)
