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
// Room the step's probe needs below the line for its own marks.
constexpr uintptr_t MIN_ROOM_BELOW_LINE = 64 << 10;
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
    // The heap's end now lies somewhere inside a 2 MiB span, and only whole aligned spans take
    // huge pages: the blocks to come must start at the next line, or the first megabytes of the
    // start would fault in page by page. The kernel backs a span with a huge page only if none of
    // its pages was touched before the advice, so the step is taken with the block's end (where
    // the heap marks what is left) below that line, the span advised, and only then the room up to
    // the line handed out, once, to a block that is never used or freed: never touched, it costs
    // no memory.
    const auto first = reinterpret_cast<uintptr_t>(sbrk(0));
    uintptr_t line = (first + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
    if (line - first < MIN_ROOM_BELOW_LINE) line += HUGE_PAGE_BYTES;
    const size_t top = mallinfo2().keepcost; // what the heap has left at its end
    const uintptr_t top_start = first - top;
    // One block larger than what the heap has left makes it grow by a whole step now; volatile,
    // so the pair is not folded away.
    void* volatile probe = std::malloc(top + (line - first) / 2);
    std::free(probe);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    if (after <= line + HUGE_PAGE_BYTES) return false;
    if (madvise(reinterpret_cast<void*>(line), after - line, MADV_HUGEPAGE) != 0) return false;
    // A block of n bytes spans n plus one header word, rounded up to 16, from the top's start:
    // three words short of the line, it leaves the next block's two header words just below the
    // line and that block's memory starting on it.
    static void* below_line = nullptr;
    below_line = std::malloc(line - top_start - 3 * sizeof(size_t));
    return below_line != nullptr;
#else
    return false;
#endif
}

} // namespace eng
