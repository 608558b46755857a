#pragma once

// Writes silent clips as the video player reads them (animated WebP, lossless), from RGBA frames:
// the tests and the benchmark make their clips with it, and so does tools/clip_from_sheet.

#include <cstdint>
#include <vector>

namespace qv::test {

struct ClipFrame {
    std::vector<uint8_t> rgba; // width * height * 4 bytes
    int duration_ms = 100;
};

// The file's bytes; empty when a frame has the wrong size or the encoder fails.
std::vector<uint8_t> encode_clip(int width, int height, const std::vector<ClipFrame>& frames);

// A frame of one colour with a bar at column `bar_x`, so frames differ and a test can tell them apart.
ClipFrame solid_frame(int width, int height, uint32_t rgba, int bar_x = -1, int duration_ms = 100);

} // namespace qv::test
