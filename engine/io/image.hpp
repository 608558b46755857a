#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/error.hpp"
#include "engine/core/ref_counted.hpp"

namespace eng {

// Pixels in memory: 8-bit RGBA, rows top to bottom, no padding (width * 4 bytes a row).
class Image : public Resource {
    ENG_CLASS(Image, Resource)
public:
    // Bigger than any texture or capture we make; keeps a hostile file from asking for gigabytes.
    static constexpr int MAX_SIDE = 16384;

    // Transparent black. A zero side gives an empty image; a negative or too large one is
    // ERR_INVALID_PARAMETER and leaves the image as it was.
    Error create(int width, int height);
    // `rgba` must hold exactly width * height * 4 bytes.
    Error create_from_data(int width, int height, std::span<const uint8_t> rgba);
    // As create_from_data, taking `rgba` instead of copying it; `rgba` gets the old pixels.
    // A pending fill (see defer_data) is dropped unrun: `rgba` then comes back empty.
    Error exchange_data(int width, int height, std::vector<uint8_t>& rgba);

    // The size now, the pixels when something first reads or writes them: `fill` is handed the
    // image's bytes, transparent black, runs once on that first access and is then released. It
    // must own whatever it reads. Most art loaded at a start is never drawn in that run.
    // A zero side gives an empty image (and `fill` never runs); a negative or too large size, or
    // no `fill`, is ERR_INVALID_PARAMETER and leaves the image as it was. create, create_from_data,
    // exchange_data and a successful load drop a fill that has not run.
    using Filler = std::function<void(std::span<uint8_t> rgba)>;
    Error defer_data(int width, int height, Filler fill);
    // True while the pixels of a defer_data call are still to be made.
    bool has_pending_data() const { return bool(_fill); }

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<uint8_t>& data() const {
        _fill_if_pending();
        return _data;
    }
    bool is_empty() const { return _width == 0; }
    // Changes with every write to the pixels or the size, and is never the same for two
    // different contents: a view that draws this image redraws only when it moved on. Making a
    // deferred image's pixels is no change: they are what that version always meant.
    uint64_t get_version() const { return _version; }

    // Outside the image: transparent black on read, nothing on write (both logged).
    Color get_pixel(int x, int y) const;
    // Channels are clamped to 0..1 and rounded to the nearest 8-bit step.
    void set_pixel(int x, int y, const Color& color);

    // PNG, JPG (and whatever else SDL_image recognises by its content) from res://, user:// or an
    // absolute path. A missing file keeps its read error; a corrupt or truncated one is
    // ERR_FILE_CORRUPT; without SDL_image on the machine, ERR_UNAVAILABLE. The image is replaced
    // only on success.
    Error load(std::string_view path);
    Error load_from_buffer(std::span<const uint8_t> bytes);
    // Written atomically. An empty image has nothing to write: ERR_INVALID_DATA.
    Error save_png(std::string_view path) const;
    // Empty on failure.
    std::vector<uint8_t> save_png_to_buffer() const;

    // Half the size (rounded down, never below 1), each pixel the rounded average of its 2 x 2
    // block; an odd last column or row is dropped.
    void shrink_x2();
    // Nearest neighbour, sampling at each target pixel's centre.
    void resize(int width, int height);

private:
    size_t _offset(int x, int y) const { return (size_t(y) * size_t(_width) + size_t(x)) * 4; }
    bool _in_range(int x, int y) const { return x >= 0 && y >= 0 && x < _width && y < _height; }
    void _touch();
    // Runs a pending fill; every access to `_data` goes through here or through data().
    void _fill_if_pending() const {
        if (_fill) _run_fill();
    }
    void _run_fill() const;

    int _width = 0;
    int _height = 0;
    // Filled late by a deferred image's first read, which may come through a const reference.
    mutable std::vector<uint8_t> _data;
    mutable Filler _fill;
    uint64_t _version = 0;
};

} // namespace eng
