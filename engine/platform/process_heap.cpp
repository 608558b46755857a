#include "engine/platform/process_heap.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define ENG_GLIBC_HEAP 1
#endif

namespace eng {

namespace {

#ifdef ENG_GLIBC_HEAP
constexpr size_t HUGE_PAGE_BYTES = size_t(2) << 20;
// How far the heap grows at a time: a start's whole heap, with room to spare. Only the pages
// touched are ever backed.
constexpr int HEAP_STEP_BYTES = 16 << 20;
// glibc's largest fixed threshold; above it blocks keep their own mappings.
constexpr int LARGEST_HEAP_BLOCK_BYTES = 32 << 20;
// Freed memory at the top stays for the next room instead of going back and faulting in again.
constexpr int KEEP_AT_TOP_BYTES = 256 << 20;
#endif

bool g_prepared = false;

} // namespace

bool prepare_process_heap() {
    if (g_prepared) return false;
    g_prepared = true;
#ifdef ENG_GLIBC_HEAP
    if (SANITIZER_BUILD) return false;
    if (mallopt(M_MMAP_THRESHOLD, LARGEST_HEAP_BLOCK_BYTES) != 1 || mallopt(M_TRIM_THRESHOLD, KEEP_AT_TOP_BYTES) != 1 ||
        mallopt(M_TOP_PAD, HEAP_STEP_BYTES) != 1)
        return false;
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    // One block larger than what the heap has left makes it grow by a whole step now; volatile,
    // so the pair is not folded away.
    void* volatile probe = std::malloc(size_t(1) << 20);
    std::free(probe);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    // Huge pages only cover whole aligned 2 MiB spans of the range.
    const uintptr_t start = (before + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
    if (after <= start + HUGE_PAGE_BYTES) return false;
    return madvise(reinterpret_cast<void*>(start), after - start, MADV_HUGEPAGE) == 0;
#else
    return false;
#endif
}

} // namespace eng
