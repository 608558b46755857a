#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/vector2.hpp"

namespace eng {

// Text through SDL_ttf. One font file (a setting), opened per pixel size on first use, and a
// fallback font for the letters it lacks (the texts' "》", say), opened only when a line needs
// it. Without a usable font, text measures as zero and draws nothing; without the fallback those
// letters show as the main font's box. Either is logged once per path.
inline constexpr const char* DEFAULT_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* FALLBACK_FONT_PATH = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

void set_font_path(const std::string& path);
const std::string& get_font_path();
// "" turns the fallback off.
void set_fallback_font_path(const std::string& path);

// A line of text rendered once: 8-bit coverage, `width` x `height`, its top `ascent` pixels above
// the baseline.
struct TextRun {
    int width = 0;
    int height = 0;
    int ascent = 0;
    std::vector<uint8_t> coverage;
};

// Cached by (text, size); the pointer stays valid until the cache is cleared or fills up
// (keep it for one draw only). Null for empty text or without a font. `text` is one line.
const TextRun* get_text_run(std::string_view text, int size);

// Width of the widest line and the height of all lines ("\n" separates them).
Vector2 measure_text(std::string_view text, int size);
// Distance between baselines, and from the top of a line to its baseline.
int get_line_height(int size);
int get_font_ascent(int size);
bool is_font_available(int size = 8);

// Drops the rendered runs (the open fonts stay).
void clear_text_cache();

} // namespace eng
