#pragma once

namespace eng {

// A start builds a few megabytes of small objects (scenes, tables, texts), and each 4 KiB page
// it first touches costs the kernel a fault: thousands of them, a good part of the start. Called
// first thing in main, this lets the heap grow in one large step that the kernel may back with
// huge pages (where it offers them on request), so the start takes a handful of faults instead.
// Blocks up to 32 MiB then come from that heap too, rather than from a mapping of their own each.
// Returns whether the huge-page advice was taken; false (and nothing changed but the heap's
// settings) where the system has no such pages, under the sanitizers, or on a second call.
bool prepare_process_heap();

} // namespace eng
