#include "engine/render/font.hpp"

#include <algorithm>
#include <climits>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

// One font file, mapped once: every size opens from memory instead of seeking through the file
// for each table it reads, and the pages are the system's cached file, neither copied nor zeroed.
// `bytes` stays null when the file could not be mapped (TTF_OpenFont then reads it, or says why).
struct FontFile {
    explicit FontFile(std::string p) : path(std::move(p)) {}

    std::string path;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    bool bytes_read = false;
    std::unordered_map<int, TTF_Font*> fonts; // null: that size failed to open

    void close() {
        for (auto& [size, font] : fonts)
            if (font) TTF_CloseFont(font);
        fonts.clear();
        if (bytes) ::munmap(const_cast<uint8_t*>(bytes), size);
        bytes = nullptr;
        size = 0;
        bytes_read = false;
    }
};

struct FontState {
    FontFile main{DEFAULT_FONT_PATH};
    // Only for the letters the main font lacks; opened the first time a line needs it.
    FontFile fallback{FALLBACK_FONT_PATH};
    bool ttf_tried = false;
    bool ttf_ready = false;
    std::unordered_set<std::string> reported;
    std::unordered_map<std::string, TextRun> runs;
    std::unordered_map<std::string, int> widths; // by run_key, as measured (not as drawn)

    ~FontState() {
        close_fonts();
        if (ttf_ready) TTF_Quit();
    }

    void close_fonts() {
        main.close();
        fallback.close();
        runs.clear();
        widths.clear();
    }
};

FontState& state() {
    static FontState s;
    return s;
}

int clamp_size(int size) { return std::clamp(size, MIN_SIZE, MAX_SIZE); }

void map_whole(FontFile& file) {
    file.bytes_read = true;
    const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // SDL reads memory of at most INT_MAX bytes; a font is far smaller.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= INT_MAX) {
        void* at = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
            file.bytes = static_cast<const uint8_t*>(at);
            file.size = size_t(st.st_size);
        }
    }
    ::close(fd);
}

TTF_Font* font_for(FontFile& file, int size) {
    FontState& s = state();
    size = clamp_size(size);
    if (auto it = file.fonts.find(size); it != file.fonts.end()) return it->second;
    if (!s.ttf_tried) {
        s.ttf_tried = true;
        s.ttf_ready = TTF_Init() == 0;
        if (!s.ttf_ready) log_error(cat("Text: SDL_ttf did not start: ", TTF_GetError()));
    }
    if (s.ttf_ready && !file.bytes_read) map_whole(file);
    TTF_Font* font = nullptr;
    if (s.ttf_ready && file.bytes) {
        if (SDL_RWops* rw = SDL_RWFromConstMem(file.bytes, int(file.size))) font = TTF_OpenFontRW(rw, 1, size);
    } else if (s.ttf_ready && !file.path.empty()) {
        font = TTF_OpenFont(file.path.c_str(), size);
    }
    if (!font && s.ttf_ready && !file.path.empty() && s.reported.insert(file.path).second)
        log_error(cat("Text: cannot open the font ", file.path, " (", TTF_GetError(), &file == &s.main ? "); text is not drawn" : "); letters the main font lacks show as boxes"));
    file.fonts[size] = font;
    return font;
}

TTF_Font* font_for(int size) { return font_for(state().main, size); }

// The next code point of UTF-8 text from `at`, which moves past it; a broken sequence gives
// U+FFFD for its first byte.
char32_t next_code_point(std::string_view text, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) extra = 1, cp = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) extra = 2, cp = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) extra = 3, cp = lead & 0x07;
    bool whole = extra > 0 && at + extra < text.size();
    for (size_t i = 1; whole && i <= extra; ++i) {
        whole = (byte(at + i) & 0xC0) == 0x80;
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    if (!whole) {
        ++at;
        return U'\uFFFD';
    }
    at += extra + 1;
    return cp;
}

// A line cut where it changes between the main font and the fallback: each piece in the font
// that has its letters. A line the main font covers (every plain ASCII line) is one piece.
struct Piece {
    TTF_Font* font;
    std::string text;
};

std::vector<Piece> pieces_of(std::string_view line, int size, TTF_Font* main) {
    const bool ascii = std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return {{main, std::string(line)}};
    std::vector<Piece> pieces;
    TTF_Font* fallback = nullptr;
    bool fallback_tried = false;
    for (size_t at = 0; at < line.size();) {
        const size_t from = at;
        const char32_t cp = next_code_point(line, at);
        TTF_Font* font = main;
        if (!TTF_GlyphIsProvided32(main, Uint32(cp))) {
            if (!fallback_tried) {
                fallback_tried = true;
                fallback = font_for(state().fallback, size);
            }
            if (fallback && TTF_GlyphIsProvided32(fallback, Uint32(cp))) font = fallback;
        }
        if (pieces.empty() || pieces.back().font != font) pieces.push_back({font, {}});
        pieces.back().text.append(line.substr(from, at - from));
    }
    return pieces;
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
    if (path == s.main.path) return;
    s.close_fonts();
    s.main.path = path;
}

const std::string& get_font_path() { return state().main.path; }

void set_fallback_font_path(const std::string& path) {
    FontState& s = state();
    if (path == s.fallback.path) return;
    s.close_fonts();
    s.fallback.path = path;
}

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
    const std::vector<Piece> pieces = pieces_of(text, size, font);
    // Each piece drawn in its own font, all on the main font's baseline.
    struct Drawn {
        SDL_Surface* argb;
        int ascent;
    };
    std::vector<Drawn> drawn;
    bool failed = false;
    for (const Piece& piece : pieces) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(piece.font, piece.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(surface);
            surface = converted;
        }
        if (!surface) {
            failed = true;
            break;
        }
        drawn.push_back({surface, TTF_FontAscent(piece.font)});
    }
    run.ascent = TTF_FontAscent(font);
    int below = 0; // the deepest piece under the baseline
    for (const Drawn& d : drawn) {
        run.ascent = std::max(run.ascent, d.ascent);
        below = std::max(below, d.argb->h - d.ascent);
        run.width += d.argb->w;
    }
    run.height = failed ? 0 : run.ascent + below;
    if (failed) run.width = 0;
    run.coverage.assign(size_t(run.width) * size_t(run.height), 0);
    int left = 0;
    for (const Drawn& d : drawn) {
        SDL_LockSurface(d.argb);
        const int top = run.ascent - d.ascent;
        for (int y = 0; y < d.argb->h && !failed; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(d.argb->pixels) + y * d.argb->pitch);
            uint8_t* out = run.coverage.data() + size_t(top + y) * size_t(run.width) + size_t(left);
            for (int x = 0; x < d.argb->w; ++x) out[x] = uint8_t(row[x] >> 24);
        }
        SDL_UnlockSurface(d.argb);
        left += d.argb->w;
        SDL_FreeSurface(d.argb);
    }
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
        int w = 0;
        for (const Piece& piece : pieces_of(line, size, font)) {
            int piece_w = 0, h = 0;
            if (TTF_SizeUTF8(piece.font, piece.text.c_str(), &piece_w, &h) != 0) return;
            w += piece_w;
        }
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
