#include "engine/render/font.hpp"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/log.hpp"

namespace eng {

namespace {

constexpr int MIN_SIZE = 1;
constexpr int MAX_SIZE = 512;
// Changing texts (timers, counters) would grow the cache forever; past this it starts over.
constexpr size_t MAX_CACHED_RUNS = 2048;
// Labels measure their lines every frame; shaping a line again each time is the costly part.
constexpr size_t MAX_CACHED_WIDTHS = 4096;

struct FontState {
    std::string path = DEFAULT_FONT_PATH;
    bool ttf_tried = false;
    bool ttf_ready = false;
    // The font file, read once: every size opens from memory instead of seeking through the file
    // for each table it reads. Empty when the file could not be read (TTF_OpenFont says why).
    std::vector<uint8_t> bytes;
    bool bytes_read = false;
    std::unordered_map<int, TTF_Font*> fonts; // null: that size failed to open
    std::unordered_set<std::string> reported;
    std::unordered_map<std::string, TextRun> runs;
    std::unordered_map<std::string, int> widths; // by run_key, as measured (not as drawn)

    ~FontState() {
        close_fonts();
        if (ttf_ready) TTF_Quit();
    }

    void close_fonts() {
        for (auto& [size, font] : fonts)
            if (font) TTF_CloseFont(font);
        fonts.clear();
        runs.clear();
        widths.clear();
        bytes.clear();
        bytes_read = false;
    }
};

FontState& state() {
    static FontState s;
    return s;
}

int clamp_size(int size) { return std::clamp(size, MIN_SIZE, MAX_SIZE); }

TTF_Font* font_for(int size) {
    FontState& s = state();
    size = clamp_size(size);
    if (auto it = s.fonts.find(size); it != s.fonts.end()) return it->second;
    if (!s.ttf_tried) {
        s.ttf_tried = true;
        s.ttf_ready = TTF_Init() == 0;
        if (!s.ttf_ready) log_error(cat("Text: SDL_ttf did not start: ", TTF_GetError()));
    }
    if (s.ttf_ready && !s.bytes_read) {
        s.bytes_read = true;
        if (std::FILE* f = std::fopen(s.path.c_str(), "rb")) {
            // Room for the whole file at once: growing by chunks would copy it over and over and
            // touch twice its size in fresh pages. It is still read to its end, whatever its size.
            if (std::fseek(f, 0, SEEK_END) == 0) {
                const long end = std::ftell(f);
                if (end > 0) s.bytes.reserve(size_t(end));
                std::rewind(f);
            }
            uint8_t chunk[65536];
            for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) s.bytes.insert(s.bytes.end(), chunk, chunk + got);
            if (std::ferror(f)) s.bytes.clear();
            std::fclose(f);
        }
    }
    TTF_Font* font = nullptr;
    if (s.ttf_ready && !s.bytes.empty()) {
        if (SDL_RWops* rw = SDL_RWFromConstMem(s.bytes.data(), int(s.bytes.size()))) font = TTF_OpenFontRW(rw, 1, size);
    } else if (s.ttf_ready) {
        font = TTF_OpenFont(s.path.c_str(), size);
    }
    if (!font && s.ttf_ready && s.reported.insert(s.path).second)
        log_error(cat("Text: cannot open the font ", s.path, " (", TTF_GetError(), "); text is not drawn"));
    s.fonts[size] = font;
    return font;
}

template <class Fn>
void for_each_line(std::string_view text, Fn&& fn) {
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        fn(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

// One key per size and line; a newline is never inside a line.
std::string run_key(std::string_view text, int size) {
    std::string key = std::to_string(size);
    key.push_back('\n');
    key.append(text);
    return key;
}

} // namespace

void set_font_path(const std::string& path) {
    FontState& s = state();
    if (path == s.path) return;
    s.close_fonts();
    s.path = path;
}

const std::string& get_font_path() { return state().path; }

const TextRun* get_text_run(std::string_view text, int size) {
    if (text.empty()) return nullptr;
    size = clamp_size(size);
    FontState& s = state();
    std::string key = run_key(text, size);
    if (auto it = s.runs.find(key); it != s.runs.end()) return it->second.width > 0 ? &it->second : nullptr;
    TTF_Font* font = font_for(size);
    if (!font) return nullptr;
    if (s.runs.size() >= MAX_CACHED_RUNS) s.runs.clear();
    TextRun& run = s.runs[key];
    std::string line(text);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    SDL_Surface* argb = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!argb) return nullptr;
    }
    run.width = argb->w;
    run.height = argb->h;
    run.ascent = TTF_FontAscent(font);
    run.coverage.resize(size_t(run.width) * size_t(run.height));
    SDL_LockSurface(argb);
    for (int y = 0; y < run.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < run.width; ++x) run.coverage[size_t(y) * size_t(run.width) + size_t(x)] = uint8_t(row[x] >> 24);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return run.width > 0 ? &run : nullptr;
}

Vector2 measure_text(std::string_view text, int size) {
    size = clamp_size(size);
    TTF_Font* font = font_for(size);
    if (!font) return {};
    FontState& s = state();
    int widest = 0;
    int lines = 0;
    for_each_line(text, [&](std::string_view line) {
        ++lines;
        if (line.empty()) return;
        std::string key = run_key(line, size);
        if (auto it = s.widths.find(key); it != s.widths.end()) {
            widest = std::max(widest, it->second);
            return;
        }
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, key.c_str() + key.size() - line.size(), &w, &h) != 0) return;
        if (s.widths.size() >= MAX_CACHED_WIDTHS) s.widths.clear();
        s.widths.emplace(std::move(key), w);
        widest = std::max(widest, w);
    });
    if (text.empty()) return Vector2(0, TTF_FontHeight(font));
    return Vector2(widest, (lines - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font));
}

int get_line_height(int size) {
    TTF_Font* font = font_for(size);
    return font ? TTF_FontLineSkip(font) : 0;
}

int get_font_ascent(int size) {
    TTF_Font* font = font_for(size);
    return font ? TTF_FontAscent(font) : 0;
}

bool is_font_available(int size) { return font_for(size) != nullptr; }

void clear_text_cache() {
    state().runs.clear();
    state().widths.clear();
}

} // namespace eng
