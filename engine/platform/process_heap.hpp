#pragma once

namespace eng {

// Built under a sanitizer that keeps its own heap and checks for leaks at a normal exit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool SANITIZER_BUILD = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool SANITIZER_BUILD = true;
#else
inline constexpr bool SANITIZER_BUILD = false;
#endif
#else
inline constexpr bool SANITIZER_BUILD = false;
#endif

// A start builds a few megabytes of small objects (scenes, tables, texts), and each 4 KiB page
// it first touches costs the kernel a fault: thousands of them, a good part of the start. Called
// first thing in main, this lets the heap grow in one large step that the kernel may back with
// huge pages (where it offers them on request), so the start takes a handful of faults instead.
// Blocks up to 32 MiB then come from that heap too, rather than from a mapping of their own each.
// Returns whether the huge-page advice was taken; false (and nothing changed but the heap's
// settings) where the system has no such pages, under the sanitizers, or on a second call.
bool prepare_process_heap();

} // namespace eng
