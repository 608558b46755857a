/*
 * Keeps images as RGBA bytes, decodes image files into them, encodes them as PNG and scales them.
 * Methods that replace the content check their arguments first, then set the size, the bytes and
 * the pending fill together and finish with _touch(), so a refused call changes neither the pixels
 * nor the version. A deferred image has a size but no bytes until _fill_if_pending() or data()
 * runs its fill, so code that indexes _data must go through one of them first. Loading and saving
 * share one table of SDL_image functions, and PNG output is collected in memory before a file is
 * written.
 */
#include "engine/io/image.hpp"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/platform/shared_library.hpp"

namespace eng {

ENG_REGISTER_CLASS(Image);

namespace {

// Zero is allowed here; callers turn it into an empty image. The upper bound also keeps width *
// height * 4 small: 16384 x 16384 x 4 is 2^30 bytes, which a size_t holds easily.
bool valid_size(int width, int height) {
    return width >= 0 && height >= 0 && width <= Image::MAX_SIDE && height <= Image::MAX_SIDE;
}

// Clamping comes first so that the cast cannot wrap: 1.2 gives 255, and 0.5 gives 127.5, which
// lround takes to 128.
uint8_t to_byte(double channel) { return uint8_t(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0)); }

constexpr const char* SDL_IMAGE_LIBRARY = "libSDL2_image-2.0.so.0";

// SDL_image, opened the first time an image file is read or written: the game's art is drawn as
// text, so most runs never need it or the dozen codec libraries it brings.
struct ImageCodecs {
    // decltype takes the signatures from SDL_image's header without calling the functions, so the
    // pointers match and nothing here links to the library.
    decltype(&IMG_Load_RW) load = nullptr;
    decltype(&IMG_SavePNG_RW) save_png = nullptr;
};

// Null when SDL_image is missing (logged).
const ImageCodecs* image_codecs() {
    // A static initialiser runs once, even with several threads asking. Its result is kept, null
    // included, so a failed lookup is not tried again in the same run.
    static const ImageCodecs* codecs = []() -> const ImageCodecs* {
        // Static as well, because the function pointers are only good while the library stays
        // open.
        static SharedLibrary lib(SDL_IMAGE_LIBRARY, "PNG or JPG files");
        static ImageCodecs c;
        if (!lib.resolve(c.load, "IMG_Load_RW") || !lib.resolve(c.save_png, "IMG_SavePNG_RW")) return nullptr;
        return &c;
    }();
    return codecs;
}

// A growing in-memory sink for SDL_image's writer.
struct MemorySink {
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

MemorySink* sink_of(SDL_RWops* rw) { return static_cast<MemorySink*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL sink_size(SDL_RWops* rw) { return Sint64(sink_of(rw)->bytes.size()); }

// Seeking past the end is allowed and allocates nothing; the next write grows the buffer. With 10
// bytes held, a seek to 12 and a write of 4 gives 16 bytes, with bytes 10 and 11 zero.
Sint64 SDLCALL sink_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemorySink* s = sink_of(rw);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(s->position) : Sint64(s->bytes.size());
    Sint64 target = base + offset;
    // SDL_SetError returns -1, which is also what a failed seek has to return.
    if (target < 0) return SDL_SetError("seek before the start");
    s->position = size_t(target);
    return target;
}

size_t SDLCALL sink_read(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t SDLCALL sink_write(SDL_RWops* rw, const void* ptr, size_t size, size_t count) {
    MemorySink* s = sink_of(rw);
    if (size == 0 || count == 0) return 0;
    size_t total = size * count;
    // Dividing back detects a product that wrapped, before it is used as a length.
    if (total / size != count) return 0;
    if (s->bytes.size() < s->position + total) s->bytes.resize(s->position + total);
    std::memcpy(s->bytes.data() + s->position, ptr, total);
    s->position += total;
    return count;
}

// Frees only the SDL_RWops. The MemorySink belongs to the function that made it and is still read
// after the close.
int SDLCALL sink_close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// One count for all images, so that no two contents ever share a version.
std::atomic<uint64_t> next_version{1};

} // namespace

// Relaxed order is enough, since the number only has to be unique and guards no other memory. The
// counter starts at 1, so 0 is left to images that were never written.
void Image::_touch() { _version = next_version.fetch_add(1, std::memory_order_relaxed); }

void Image::_run_fill() const {
    // Released before it runs, so it runs once even if it reads this image itself.
    Filler fill = std::move(_fill);
    // A moved-from std::function may still hold something, so it is emptied explicitly;
    // has_pending_data() and _fill_if_pending() both test it.
    _fill = nullptr;
    _data.assign(size_t(_width) * size_t(_height) * 4, 0);
    fill(std::span<uint8_t>(_data));
}

Error Image::defer_data(int width, int height, Filler fill) {
    if (!valid_size(width, height) || !fill) {
        log_debug(cat("Image::defer_data: refused size ", width, " x ", height, fill ? "" : " without a fill"));
        return Error::ERR_INVALID_PARAMETER;
    }
    // One zero side makes both zero, so 300 x 0 is stored as 0 x 0. is_empty() looks at the width
    // alone and relies on this.
    if (width == 0 || height == 0) {
        width = height = 0;
        fill = nullptr;
    }
    _width = width;
    _height = height;
    // A fresh vector instead of clear(), so the old pixels' memory is not held while the fill
    // waits.
    _data = std::vector<uint8_t>();
    _fill = std::move(fill);
    _touch();
    return Error::OK;
}

Error Image::create(int width, int height) {
    if (!valid_size(width, height)) {
        log_debug(cat("Image::create: refused size ", width, " x ", height));
        return Error::ERR_INVALID_PARAMETER;
    }
    if (width == 0 || height == 0) width = height = 0;
    _width = width;
    _height = height;
    _fill = nullptr;
    _data.assign(size_t(width) * size_t(height) * 4, 0);
    _touch();
    return Error::OK;
}

Error Image::create_from_data(int width, int height, std::span<const uint8_t> rgba) {
    // The size check has to come first: a negative side converted to size_t would make the product
    // meaningless.
    if (!valid_size(width, height) || rgba.size() != size_t(width) * size_t(height) * 4) {
        log_debug(cat("Image::create_from_data: ", rgba.size(), " bytes do not make ", width, " x ", height, " RGBA"));
        return Error::ERR_INVALID_PARAMETER;
    }
    if (width == 0 || height == 0) width = height = 0;
    _width = width;
    _height = height;
    _fill = nullptr;
    _data.assign(rgba.begin(), rgba.end());
    _touch();
    return Error::OK;
}

Error Image::exchange_data(int width, int height, std::vector<uint8_t>& rgba) {
    if (!valid_size(width, height) || rgba.size() != size_t(width) * size_t(height) * 4) {
        log_debug(cat("Image::exchange_data: ", rgba.size(), " bytes do not make ", width, " x ", height, " RGBA"));
        return Error::ERR_INVALID_PARAMETER;
    }
    if (width == 0 || height == 0) width = height = 0;
    _width = width;
    _height = height;
    // A fill left in place would run on the next access and overwrite the pixels just handed in.
    _fill = nullptr;
    _data.swap(rgba);
    _touch();
    return Error::OK;
}

Color Image::get_pixel(int x, int y) const {
    if (!_in_range(x, y)) {
        log_debug(cat("Image::get_pixel: (", x, ", ", y, ") is outside ", _width, " x ", _height));
        return Color::TRANSPARENT;
    }
    const uint8_t* p = data().data() + _offset(x, y);
    return Color::from_rgba8(p[0], p[1], p[2], p[3]);
}

void Image::set_pixel(int x, int y, const Color& color) {
    if (!_in_range(x, y)) {
        log_debug(cat("Image::set_pixel: (", x, ", ", y, ") is outside ", _width, " x ", _height));
        return;
    }
    // Must run before the pointer is taken, because the fill gives _data its storage.
    _fill_if_pending();
    uint8_t* p = _data.data() + _offset(x, y);
    p[0] = to_byte(color.r);
    p[1] = to_byte(color.g);
    p[2] = to_byte(color.b);
    p[3] = to_byte(color.a);
    _touch();
}

Error Image::load(std::string_view path) {
    std::vector<uint8_t> bytes;
    Error err = read_file(path, bytes);
    if (!ok(err)) {
        log_debug(cat("Image::load: cannot read ", path, ": ", error_name(err)));
        return err;
    }
    err = load_from_buffer(bytes);
    if (!ok(err)) log_debug(cat("Image::load: ", path, " is not a readable image"));
    return err;
}

Error Image::load_from_buffer(std::span<const uint8_t> bytes) {
    // SDL_RWFromConstMem takes its length as an int, hence the upper limit.
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) {
        log_debug(cat("Image: ", bytes.size(), " bytes cannot be an image"));
        return Error::ERR_FILE_CORRUPT;
    }
    const ImageCodecs* codecs = image_codecs();
    if (!codecs) return Error::ERR_UNAVAILABLE;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return Error::ERR_OUT_OF_MEMORY;
    // The 1 makes SDL_image close `rw` whether or not decoding succeeds, so no path below frees
    // it.
    SDL_Surface* decoded = codecs->load(rw, 1);
    if (!decoded) {
        // IMG_GetError is another name for SDL_GetError, so it needs no pointer from the codec
        // table.
        log_debug(cat("Image: decoding failed: ", IMG_GetError()));
        return Error::ERR_FILE_CORRUPT;
    }
    // RGBA32 names the byte order R, G, B, A in memory on both little and big endian machines,
    // which is the layout of _data.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        log_debug(cat("Image: conversion to RGBA failed: ", SDL_GetError()));
        return Error::ERR_FILE_CORRUPT;
    }
    Error result = Error::OK;
    if (!valid_size(rgba->w, rgba->h)) {
        log_debug(cat("Image: ", rgba->w, " x ", rgba->h, " is larger than we accept"));
        result = Error::ERR_FILE_CORRUPT;
    } else if (SDL_LockSurface(rgba) != 0) {
        result = Error::ERR_FILE_CORRUPT;
    } else {
        const size_t row = size_t(rgba->w) * 4;
        std::vector<uint8_t> pixels(row * size_t(rgba->h));
        for (int y = 0; y < rgba->h; ++y) {
            // Copied row by row because a surface's pitch may be larger than width * 4, while
            // _data has no padding.
            std::memcpy(pixels.data() + size_t(y) * row, static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), row);
        }
        SDL_UnlockSurface(rgba);
        _width = pixels.empty() ? 0 : rgba->w;
        _height = pixels.empty() ? 0 : rgba->h;
        _fill = nullptr;
        _data = std::move(pixels);
        _touch();
    }
    SDL_FreeSurface(rgba);
    return result;
}

std::vector<uint8_t> Image::save_png_to_buffer() const {
    if (is_empty()) {
        log_debug("Image::save_png_to_buffer: the image is empty");
        return {};
    }
    const ImageCodecs* codecs = image_codecs();
    if (!codecs) return {};
    // SDL wants a mutable pointer but only reads the pixels for saving.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(data().data()), _width, _height, 32,
                                                              _width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log_debug(cat("Image::save_png_to_buffer: ", SDL_GetError()));
        return {};
    }
    MemorySink sink;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surface);
        return {};
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = sink_size;
    rw->seek = sink_seek;
    rw->read = sink_read;
    rw->write = sink_write;
    rw->close = sink_close;
    rw->hidden.unknown.data1 = &sink;
    // The 1 closes `rw` through sink_close, leaving only the surface to free here.
    int rc = codecs->save_png(surface, rw, 1);
    SDL_FreeSurface(surface);
    if (rc != 0) {
        log_debug(cat("Image::save_png_to_buffer: ", IMG_GetError()));
        return {};
    }
    return std::move(sink.bytes);
}

Error Image::save_png(std::string_view path) const {
    if (is_empty()) {
        log_debug(cat("Image::save_png: nothing to write to ", path));
        return Error::ERR_INVALID_DATA;
    }
    std::vector<uint8_t> png = save_png_to_buffer();
    if (png.empty()) return Error::ERR_CANT_CREATE;
    Error err = write_file_atomic(path, std::span<const uint8_t>(png));
    if (!ok(err)) log_debug(cat("Image::save_png: cannot write ", path, ": ", error_name(err)));
    return err;
}

void Image::shrink_x2() {
    if (is_empty()) return;
    _fill_if_pending();
    const int w = std::max(1, _width / 2);
    const int h = std::max(1, _height / 2);
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        // The clamp matters only for a side of 1: there both samples fall on index 0, and the
        // single row or column counts twice.
        const int y0 = std::min(2 * y, _height - 1), y1 = std::min(2 * y + 1, _height - 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(2 * x, _width - 1), x1 = std::min(2 * x + 1, _width - 1);
            const uint8_t* a = _data.data() + _offset(x0, y0);
            const uint8_t* b = _data.data() + _offset(x1, y0);
            const uint8_t* c = _data.data() + _offset(x0, y1);
            const uint8_t* d = _data.data() + _offset(x1, y1);
            uint8_t* o = out.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            // Adding 2 before dividing by 4 rounds to nearest: 10, 11, 11 and 11 sum to 43, and 45
            // / 4 gives 11 where 43 / 4 would give 10.
            for (int ch = 0; ch < 4; ++ch) o[ch] = uint8_t((a[ch] + b[ch] + c[ch] + d[ch] + 2) / 4);
        }
    }
    // The size changes only after the loop, since _offset() uses _width to find the source pixels.
    _width = w;
    _height = h;
    _data = std::move(out);
    _touch();
}

void Image::resize(int width, int height) {
    if (width <= 0 || height <= 0 || !valid_size(width, height)) {
        log_debug(cat("Image::resize: refused size ", width, " x ", height));
        return;
    }
    if (is_empty()) {
        create(width, height);
        return;
    }
    _fill_if_pending();
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Maps the centre y + 0.5 to the source in whole numbers. From 4 rows to 2 it picks rows 1
        // and 3; from 2 to 4 it picks 0, 0, 1, 1. As 2y + 1 is less than 2 * height, the result
        // stays below _height.
        const int sy = int((int64_t(2 * y + 1) * _height) / (2 * int64_t(height)));
        for (int x = 0; x < width; ++x) {
            const int sx = int((int64_t(2 * x + 1) * _width) / (2 * int64_t(width)));
            std::memcpy(out.data() + (size_t(y) * size_t(width) + size_t(x)) * 4, _data.data() + _offset(sx, sy), 4);
        }
    }
    _width = width;
    _height = height;
    _data = std::move(out);
    _touch();
}

} // namespace eng
