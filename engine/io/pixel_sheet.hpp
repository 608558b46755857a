#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/core/vector2.hpp"
#include "engine/io/image.hpp"

namespace eng {

// Pixel art written as text (".pxt"): a palette, a frame size, then frames as rows of
// characters, one character a pixel. assets/SPRITE_FORMAT.md describes the format; in short:
//
//   # the heroine's idle frames
//   palette assets/palette.txt      (optional; this is the default)
//   colour  z #ff00ff 50%           (optional: a colour of this file only)
//   size 24 48                      (frame width and height, before the first frame)
//   grid 8 8                        (optional: columns and rows of the sheet; default one row)
//   origin 12 48                    (optional: the frame's point that sits on the node)
//   frame 0 idle                    (optional index and a name; then exactly `height` rows)
//   ....kkkk....
//
// The frames become one sheet image, laid out left to right and top to bottom on the grid.
struct PixelSheet {
    static constexpr int MAX_FRAME_SIDE = 512;
    static constexpr int MAX_FRAMES = 4096;
    // A sheet asks for at most this many pixels (64 MiB), whatever its grid and frame size say.
    static constexpr int64_t MAX_SHEET_PIXELS = int64_t(4096) * 4096;
    static constexpr std::string_view DEFAULT_PALETTE = "assets/palette.txt";
    static constexpr std::string_view EXTENSION = "pxt";

    Ref<Image> image;
    Vector2 frame_size;
    Vector2 origin;  // in a frame's pixels from its top-left corner
    int columns = 0;
    int rows = 0;
    std::vector<std::string> frame_names;  // per cell; empty where the cell has no frame or no name
    std::vector<bool> frame_drawn;         // per cell
    int frame_count() const;               // cells that hold a frame
};

// A palette: one colour per printable character ('.' is always transparent).
struct PixelPalette {
    struct Entry {
        bool used = false;
        uint8_t rgba[4] = {0, 0, 0, 0};
        std::string name;
    };
    std::array<Entry, 128> entries;
    bool has(char c) const { return c > 0 && entries[size_t(c)].used; }
};

// Reads a content file's text; the sheet reader asks it for the palette file.
using TextReader = std::function<Error(const std::string& path, std::string& text)>;

// Parses a palette file ("<char> #rrggbb [opacity%] [name]" a line). Errors name the file and line.
Error parse_pixel_palette(std::string_view text, std::string_view file_name, PixelPalette& out, std::string& error);

// Parses a sheet. `file_name` is used in messages ("res://assets/x.pxt:12: ..."); `read` fetches
// the palette file. On failure `out` is left as it was and `error` says what and where.
Error parse_pixel_sheet(std::string_view text, std::string_view file_name, const TextReader& read, PixelSheet& out,
                        std::string& error);

// Reads and parses a sheet from the content tree (res://, packs included).
Error load_pixel_sheet(std::string_view path, PixelSheet& out, std::string& error);

} // namespace eng
