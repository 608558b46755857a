#pragma once

// Writes silent clips as the video player reads them (Ogg Theora, at the encoder's best quality),
// from RGBA frames with libtheora's own encoder: the tests and the benchmark make their clips
// with it, and so does tools/sheet_export.

#include <cstdint>
#include <vector>

namespace qv::test {

struct ClipFrame {
    std::vector<uint8_t> rgba; // width * height * 4 bytes; alpha is dropped
    int periods = 1;           // frame periods it shows for: the repeats go in as duplicate frames
};

enum class ClipChroma { C420, C422, C444 };

struct ClipOptions {
    int fps_numerator = 10; // frames per second, as a fraction
    int fps_denominator = 1;
    ClipChroma chroma = ClipChroma::C420;
    // The packet of this frame (counted from 0) is made one no decoder takes, in a sound page.
    int spoil_frame = -1;
};

// The file's bytes; empty when a frame has the wrong size or the encoder refuses the settings.
std::vector<uint8_t> encode_clip(int width, int height, const std::vector<ClipFrame>& frames,
                                 const ClipOptions& options = {});

// A frame of one colour with a bar at column `bar_x`, so frames differ and a test can tell them apart.
ClipFrame solid_frame(int width, int height, uint32_t rgba, int bar_x = -1);

} // namespace qv::test
