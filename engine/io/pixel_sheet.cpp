#include "engine/io/pixel_sheet.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/io/path.hpp"
#include "engine/io/resource_fs.hpp"

namespace eng {

namespace {

// One line of a file at a time, numbered from 1, with its trailing '\r' (Windows files) dropped.
class Lines {
public:
    explicit Lines(std::string_view text) : _text(text) {}
    bool next(std::string_view& line) {
        if (_pos >= _text.size()) return false;
        size_t end = _text.find('\n', _pos);
        if (end == std::string_view::npos) end = _text.size();
        line = _text.substr(_pos, end - _pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        _pos = end + 1;
        ++_number;
        return true;
    }
    // A frame's row is `width` characters: where a line break stands right after them, they are
    // taken without looking for the line's end. A shorter line would bring a line break along,
    // which no row may hold: the caller reads such a line again with next() (see back_to()).
    bool next_of_width(size_t width, std::string_view& line) {
        const size_t end = _pos + width;
        if (end < _text.size() && _text[end] == '\n') {
            line = _text.substr(_pos, width);
            _pos = end + 1;
            ++_number;
            return true;
        }
        return next(line);
    }
    // Where the next line starts, and a way back there.
    std::pair<size_t, int> place() const { return {_pos, _number}; }
    void back_to(std::pair<size_t, int> place) { std::tie(_pos, _number) = place; }
    int number() const { return _number; }

private:
    std::string_view _text;
    size_t _pos = 0;
    int _number = 0;
};

bool is_space(char c) { return c == ' ' || c == '\t'; }

// The words of a line into `words`, which keeps its room from one line to the next.
void split_words(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !is_space(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
}

bool blank_or_comment(std::string_view line) {
    for (char c : line) {
        if (is_space(c)) continue;
        return c == '#';
    }
    return true;
}

std::optional<int> whole_number(std::string_view word, int lo, int hi) {
    int v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A palette key: one printable character, not '.', '#' or a space.
bool valid_key(std::string_view word) {
    return word.size() == 1 && word[0] > ' ' && word[0] < 127 && word[0] != '.' && word[0] != '#';
}

// "<key> #rrggbb [NN%] [name...]" from `words`, starting at `at`. Returns the problem or "".
std::string read_colour(const std::vector<std::string_view>& words, size_t at, PixelPalette::Entry& entry) {
    if (words.size() < at + 2) return "expected a character and a colour \"#rrggbb\"";
    if (!valid_key(words[at]))
        return cat("\"", words[at], "\" cannot name a colour: use one printable character other than '.' and '#'");
    std::string_view hex = words[at + 1];
    if (hex.size() != 7 || hex[0] != '#') return cat("colour \"", hex, "\" is not written \"#rrggbb\"");
    for (int i = 0; i < 3; ++i) {
        int hi = hex_digit(hex[1 + i * 2]), lo = hex_digit(hex[2 + i * 2]);
        if (hi < 0 || lo < 0) return cat("colour \"", hex, "\" is not written \"#rrggbb\"");
        entry.rgba[i] = uint8_t(hi * 16 + lo);
    }
    entry.rgba[3] = 255;
    size_t name_at = at + 2;
    if (words.size() > name_at && words[name_at].back() == '%') {
        std::string_view pct = words[name_at].substr(0, words[name_at].size() - 1);
        std::optional<int> opacity = whole_number(pct, 0, 100);
        if (!opacity) return cat("opacity \"", words[name_at], "\" is not a whole percentage from 0% to 100%");
        entry.rgba[3] = uint8_t((*opacity * 255 + 50) / 100);
        ++name_at;
    }
    entry.name.clear();
    for (size_t i = name_at; i < words.size(); ++i) {
        if (!entry.name.empty()) entry.name += ' ';
        entry.name += words[i];
    }
    entry.used = true;
    return {};
}

// Every sheet names the same palette or two: each text is parsed once, and sheets share the
// result. Keyed by the text itself, so a changed palette is parsed again.
constexpr size_t MAX_CACHED_PALETTES = 8;

using SharedPalette = std::shared_ptr<const PixelPalette>;

struct PaletteCache {
    std::mutex lock;
    std::unordered_map<std::string, SharedPalette> parsed;
    // The entry asked for last: the next sheet most likely names it too, and comparing its text
    // is cheaper than hashing it. Entries stay put until the map is cleared.
    const std::pair<const std::string, SharedPalette>* last = nullptr;
};

PaletteCache& palette_cache() {
    static PaletteCache cache;
    return cache;
}

// Null when this text was not parsed yet.
SharedPalette cached_palette(const std::string& text) {
    PaletteCache& cache = palette_cache();
    std::lock_guard guard(cache.lock);
    if (cache.last && cache.last->first == text) return cache.last->second;
    auto it = cache.parsed.find(text);
    if (it == cache.parsed.end()) return nullptr;
    cache.last = &*it;
    return it->second;
}

void remember_palette(const std::string& text, const SharedPalette& palette) {
    PaletteCache& cache = palette_cache();
    std::lock_guard guard(cache.lock);
    if (cache.parsed.size() >= MAX_CACHED_PALETTES) {
        cache.parsed.clear();
        cache.last = nullptr;
    }
    cache.last = &*cache.parsed.emplace(text, palette).first;
}

// A sheet's colours by character, the file's own over the palette's, for the pixel loops.
struct ColourTable {
    // By byte: 1 for what a row may not hold (neither '.' nor a colour), so a whole row is
    // checked without a branch a pixel.
    std::array<uint8_t, 256> refused{};
    std::array<std::array<uint8_t, 4>, 128> rgba{};
    void build(const PixelPalette& palette, const PixelPalette& local) {
        refused.fill(1);
        refused[size_t('.')] = 0;
        for (size_t c = 1; c < 128; ++c) {
            const PixelPalette::Entry* e = local.entries[c].used ? &local.entries[c] : palette.entries[c].used ? &palette.entries[c] : nullptr;
            if (!e) continue;
            refused[c] = 0;
            std::copy(e->rgba, e->rgba + 4, rgba[c].begin());
        }
    }
    bool allows(char c) const { return !refused[uint8_t(c)]; }
    bool allows_all(std::string_view row) const {
        unsigned bad = 0;
        for (char c : row) bad |= refused[uint8_t(c)];
        return bad == 0;
    }
};

// Writes a sheet's frames into its image when the image is first read: most sheets loaded at a
// start are not drawn in it. Owns copies of all it reads, since the sheet's text is gone by then.
struct SheetPixels {
    int frame_w = 0, frame_h = 0, columns = 0;
    std::vector<int> cells;  // the grid cell of each frame, in the file's order
    std::string chars;       // each frame's rows, top to bottom, one frame after the other
    std::array<std::array<uint8_t, 4>, 128> rgba{};

    void operator()(std::span<uint8_t> out) const {
        const size_t sheet_w = size_t(columns) * size_t(frame_w);
        const char* c = chars.data();
        for (int cell : cells) {
            const size_t cx = size_t(cell % columns) * size_t(frame_w), cy = size_t(cell / columns) * size_t(frame_h);
            for (int y = 0; y < frame_h; ++y) {
                uint8_t* row = out.data() + ((cy + size_t(y)) * sheet_w + cx) * 4;
                for (int x = 0; x < frame_w; ++x, ++c)
                    if (*c != '.') std::memcpy(row + size_t(x) * 4, rgba[size_t(*c)].data(), 4);
            }
        }
    }
};

Error fail(std::string& error, std::string_view file, int line, std::string_view what) {
    error = cat(file, ":", line, ": ", what);
    return Error::ERR_PARSE_ERROR;
}

} // namespace

int PixelSheet::frame_count() const { return int(std::count(frame_drawn.begin(), frame_drawn.end(), true)); }

Error parse_pixel_palette(std::string_view text, std::string_view file_name, PixelPalette& out, std::string& error) {
    PixelPalette palette;
    Lines lines(text);
    std::string_view line;
    std::vector<std::string_view> words;
    while (lines.next(line)) {
        if (blank_or_comment(line)) continue;
        split_words(line, words);
        PixelPalette::Entry entry;
        std::string problem = read_colour(words, 0, entry);
        if (!problem.empty()) return fail(error, file_name, lines.number(), problem);
        char key = words[0][0];
        if (palette.has(key)) return fail(error, file_name, lines.number(), cat("'", key, "' is named twice"));
        palette.entries[size_t(key)] = std::move(entry);
    }
    out = std::move(palette);
    return Error::OK;
}

Error parse_pixel_sheet(std::string_view text, std::string_view file_name, const TextReader& read, PixelSheet& out,
                        std::string& error) {
    SharedPalette palette;
    bool palette_read = false;
    PixelPalette local;  // this file's own colours, laid over the palette
    int width = 0, height = 0;
    int columns = 0, grid_rows = 0;
    std::optional<Vector2> origin;
    struct Frame {
        int index;
        std::string name;
    };
    std::vector<Frame> frames;
    std::string cells;  // every frame's rows, one after the other
    int size_line = 0, origin_line = 0;
    ColourTable colours; // filled at the first frame: the palette and colours come before it

    auto too_large = [&] {
        return int64_t(columns) * width > Image::MAX_SIDE || int64_t(grid_rows) * height > Image::MAX_SIDE ||
               int64_t(columns) * width * grid_rows * height > PixelSheet::MAX_SHEET_PIXELS;
    };

    auto load_palette = [&](std::string_view path, int line_no) -> Error {
        std::string norm;
        if (!validate_resource_path(path, norm))
            return fail(error, file_name, line_no, cat("palette path \"", path, "\" is not a content path"));
        std::string palette_text;
        Error e = read ? read(norm, palette_text) : Error::ERR_UNAVAILABLE;
        if (!ok(e)) return fail(error, file_name, line_no, cat("cannot read the palette ", norm, " (", error_name(e), ")"));
        palette_read = true;
        if ((palette = cached_palette(palette_text))) return Error::OK;
        auto parsed = std::make_shared<PixelPalette>();
        e = parse_pixel_palette(palette_text, norm, *parsed, error);
        if (!ok(e)) {
            error = cat(file_name, ":", line_no, ": in the palette: ", error);
        } else {
            palette = parsed;
            remember_palette(palette_text, palette);
        }
        return e;
    };

    Lines lines(text);
    std::string_view line;
    std::vector<std::string_view> words;
    while (lines.next(line)) {
        if (blank_or_comment(line)) continue;
        const int at = lines.number();
        split_words(line, words);
        std::string_view key = words[0];
        if (key == "palette") {
            if (words.size() != 2) return fail(error, file_name, at, "palette takes one path");
            if (!frames.empty()) return fail(error, file_name, at, "the palette comes before the frames");
            if (palette_read) return fail(error, file_name, at, "a second palette");
            if (Error e = load_palette(words[1], at); !ok(e)) return e;
        } else if (key == "colour" || key == "color") {
            if (!frames.empty()) return fail(error, file_name, at, "colours come before the frames");
            PixelPalette::Entry entry;
            std::string problem = read_colour(words, 1, entry);
            if (!problem.empty()) return fail(error, file_name, at, problem);
            local.entries[size_t(words[1][0])] = std::move(entry);
        } else if (key == "size") {
            std::optional<int> w, h;
            if (words.size() == 3) {
                w = whole_number(words[1], 1, PixelSheet::MAX_FRAME_SIDE);
                h = whole_number(words[2], 1, PixelSheet::MAX_FRAME_SIDE);
            }
            if (!w || !h)
                return fail(error, file_name, at,
                            cat("size takes a width and a height from 1 to ", PixelSheet::MAX_FRAME_SIDE));
            if (width) return fail(error, file_name, at, "a second size");
            width = *w;
            height = *h;
            size_line = at;
        } else if (key == "grid") {
            std::optional<int> c, r;
            if (words.size() == 3) {
                c = whole_number(words[1], 1, PixelSheet::MAX_FRAMES);
                r = whole_number(words[2], 1, PixelSheet::MAX_FRAMES);
            }
            if (!c || !r || *c * *r > PixelSheet::MAX_FRAMES)
                return fail(error, file_name, at,
                            cat("grid takes columns and rows, at most ", PixelSheet::MAX_FRAMES, " cells"));
            if (!frames.empty()) return fail(error, file_name, at, "the grid comes before the frames");
            columns = *c;
            grid_rows = *r;
        } else if (key == "origin") {
            std::optional<int> x, y;
            if (words.size() == 3) {
                x = whole_number(words[1], 0, PixelSheet::MAX_FRAME_SIDE);
                y = whole_number(words[2], 0, PixelSheet::MAX_FRAME_SIDE);
            }
            if (!x || !y) return fail(error, file_name, at, "origin takes two whole numbers");
            origin = Vector2(*x, *y);
            origin_line = at;
        } else if (key == "frame") {
            if (!width) return fail(error, file_name, at, "a frame before the size");
            Frame f;
            f.index = frames.empty() ? 0 : frames.back().index + 1;
            size_t w = 1;
            if (words.size() > w) {
                if (std::optional<int> idx = whole_number(words[w], 0, PixelSheet::MAX_FRAMES - 1)) {
                    f.index = *idx;
                    ++w;
                } else if (words[w][0] >= '0' && words[w][0] <= '9') {
                    return fail(error, file_name, at,
                                cat("frame index \"", words[w], "\" is not from 0 to ", PixelSheet::MAX_FRAMES - 1));
                }
            }
            if (words.size() > w + 1) return fail(error, file_name, at, "a frame takes an index and one name");
            if (words.size() > w) f.name = words[w];
            // With the grid known, a sheet too large is refused before its rows are read.
            if (columns && too_large()) return fail(error, file_name, at, "the sheet is larger than an image may be");
            if (columns && f.index >= columns * grid_rows)
                return fail(error, file_name, at, cat("frame ", f.index, " does not fit the ", columns, " x ", grid_rows, " grid"));
            for (const Frame& other : frames)
                if (other.index == f.index)
                    return fail(error, file_name, at, cat("frame ", f.index, " is drawn twice"));
            if (!palette_read) {
                if (Error e = load_palette(PixelSheet::DEFAULT_PALETTE, at); !ok(e)) return e;
            }
            if (frames.empty()) {
                colours.build(*palette, local);
                cells.reserve(text.size()); // every row's characters come from the text
            }
            for (int r = 0; r < height; ++r) {
                std::string_view row;
                const auto row_start = lines.place();
                if (!lines.next_of_width(size_t(width), row))
                    return fail(error, file_name, lines.number(),
                                cat("the file ends after ", r, " of the ", height, " rows of frame ", f.index));
                auto too_wide_or_narrow = [&] {
                    return fail(error, file_name, lines.number(),
                                cat("row ", r + 1, " of frame ", f.index, " is ", row.size(),
                                    " characters wide; the frame is ", width));
                };
                if (int(row.size()) != width) return too_wide_or_narrow();
                if (!colours.allows_all(row)) {
                    // A shorter line, taken with what follows it, or one ending "\r\n": as it is.
                    if (row.find('\n') != std::string_view::npos || row.back() == '\r') {
                        lines.back_to(row_start);
                        lines.next(row);
                        if (int(row.size()) != width) return too_wide_or_narrow();
                    }
                    size_t x = 0;
                    while (x + 1 < row.size() && colours.allows(row[x])) ++x;
                    return fail(error, file_name, lines.number(),
                                cat("column ", x + 1, ": '", std::string(1, row[x]), "' is not in the palette"));
                }
                cells.append(row);
            }
            frames.push_back(std::move(f));
        } else {
            return fail(error, file_name, at, cat("unknown line \"", key, "\" (a frame's rows follow its frame line)"));
        }
    }
    if (frames.empty()) return fail(error, file_name, std::max(lines.number(), 1), "no frames");

    int highest = 0;
    for (const Frame& f : frames) highest = std::max(highest, f.index);
    if (!columns) {
        columns = highest + 1;
        grid_rows = 1;
    }
    if (too_large()) return fail(error, file_name, size_line, "the sheet is larger than an image may be");
    if (origin && (origin->x > width || origin->y > height))
        return fail(error, file_name, origin_line, cat("the origin ", *origin, " lies outside the ", width, " x ", height, " frame"));

    PixelSheet sheet;
    sheet.frame_names.assign(size_t(columns * grid_rows), {});
    sheet.frame_drawn.assign(size_t(columns * grid_rows), false);
    SheetPixels pixels;
    pixels.frame_w = width;
    pixels.frame_h = height;
    pixels.columns = columns;
    pixels.cells.reserve(frames.size());
    for (Frame& f : frames) {
        pixels.cells.push_back(f.index);
        sheet.frame_names[size_t(f.index)] = std::move(f.name);
        sheet.frame_drawn[size_t(f.index)] = true;
    }
    pixels.chars = std::move(cells);
    pixels.rgba = colours.rgba;
    sheet.image = Ref<Image>::make();
    if (Error e = sheet.image->defer_data(columns * width, grid_rows * height, std::move(pixels)); !ok(e))
        return fail(error, file_name, size_line, cat("cannot make the sheet image (", error_name(e), ")"));
    sheet.frame_size = Vector2(width, height);
    sheet.origin = origin ? *origin : Vector2(width / 2.0, height / 2.0);
    sheet.columns = columns;
    sheet.rows = grid_rows;
    out = std::move(sheet);
    return Error::OK;
}

namespace {

// Every sheet names the same palette: its text is read once per mount generation, not once a sheet.
Error read_shared_text(const std::string& path, std::string& text) {
    struct Shared {
        std::mutex lock;
        uint64_t mounts = 0;
        std::unordered_map<std::string, std::string> texts;
    };
    static Shared shared;
    std::lock_guard guard(shared.lock);
    if (shared.mounts != ResourceFS::mount_generation()) {
        shared.texts.clear();
        shared.mounts = ResourceFS::mount_generation();
    }
    if (auto it = shared.texts.find(path); it != shared.texts.end()) {
        text = it->second;
        return Error::OK;
    }
    Error e = ResourceFS::read_text(path, text);
    if (ok(e)) shared.texts.emplace(path, text);
    return e;
}

} // namespace

Error load_pixel_sheet(std::string_view path, PixelSheet& out, std::string& error) {
    std::string norm;
    if (!validate_resource_path(path, norm)) {
        error = cat("\"", path, "\" is not a content path");
        return Error::ERR_FILE_BAD_PATH;
    }
    std::string text;
    if (Error e = ResourceFS::read_text(norm, text); !ok(e)) {
        error = cat("cannot read ", norm, " (", error_name(e), ")");
        return e;
    }
    return parse_pixel_sheet(text, norm, read_shared_text, out, error);
}

} // namespace eng
