// The start's heap: one large step the kernel may back with huge pages, the blocks after it
// carved from that step, blocks up to 32 MiB too, and nothing done twice.

#include "engine/platform/process_heap.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace eng {
namespace {

struct Mapping {
    uintptr_t begin = 0, end = 0;
    bool huge_advised = false;
};

// The process's [heap] mappings as /proc/self/smaps lists them ("hg": advised for huge pages).
std::vector<Mapping> heap_mappings() {
    std::vector<Mapping> out;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool in_heap = false;
    while (std::getline(smaps, line)) {
        std::istringstream words(line);
        std::string range, perms;
        words >> range >> perms;
        if (const size_t dash = range.find('-'); dash != std::string::npos && perms.size() == 4) {
            std::string rest, name;
            for (int i = 0; i < 3; ++i) words >> rest;
            words >> name;
            in_heap = name == "[heap]";
            if (in_heap)
                out.push_back({std::stoull(range.substr(0, dash), nullptr, 16), std::stoull(range.substr(dash + 1), nullptr, 16)});
        } else if (in_heap && line.rfind("VmFlags:", 0) == 0) {
            out.back().huge_advised = line.find(" hg") != std::string::npos;
        }
    }
    return out;
}

TEST(ProcessHeapTest, TheHeapGrowsInOneAdvisedStepAndServesLargeBlocks) {
#if !defined(__linux__) || !defined(__GLIBC__)
    GTEST_SKIP() << "glibc's heap only";
#endif
    if (SANITIZER_BUILD) {
        EXPECT_FALSE(prepare_process_heap()) << "the sanitizers keep their own heap";
        return;
    }
    const bool advised = prepare_process_heap();
    EXPECT_FALSE(prepare_process_heap()) << "a second call changes nothing";

    const std::vector<Mapping> heap = heap_mappings();
    ASSERT_FALSE(heap.empty());
    if (advised) {
        bool any = false;
        for (const Mapping& m : heap) any = any || (m.huge_advised && m.end - m.begin >= (uintptr_t(2) << 20));
        EXPECT_TRUE(any) << "a 2 MiB span or more of the heap is advised for huge pages";
    }
    if (advised) {
        // What the heap hands out next lies in the advised span, not in the pages below it.
        void* next = std::malloc(size_t(256) << 10);
        ASSERT_NE(next, nullptr);
        const auto at = reinterpret_cast<uintptr_t>(next);
        bool in_advised = false;
        for (const Mapping& m : heap_mappings()) in_advised = in_advised || (m.huge_advised && at >= m.begin && at < m.end);
        std::free(next);
        EXPECT_TRUE(in_advised);
    }
    // A block of a few megabytes comes from the heap itself, not from a mapping of its own.
    void* block = std::malloc(size_t(4) << 20);
    ASSERT_NE(block, nullptr);
    const auto at = reinterpret_cast<uintptr_t>(block);
    bool in_heap = false;
    for (const Mapping& m : heap_mappings()) in_heap = in_heap || (at >= m.begin && at < m.end);
    std::free(block);
    EXPECT_TRUE(in_heap);
}

} // namespace
} // namespace eng
