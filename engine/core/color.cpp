/*
 * Converts colours between double channels and hex text, packed bytes, web names and hue form, and
 * composites one colour over another. Hex input goes through parse_hex; parse_html adds a debug
 * line on failure, html builds on that and falls back to black, and html_is_valid stays silent.
 * Byte order differs by route: eight-digit text puts alpha first, while to_rgba32 and the name
 * table put it last.
 */
#include "engine/core/color.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace eng {
namespace {

// NaN and anything below zero land on 0 so a broken tint still packs to something drawable.
uint32_t to_byte(double c) {
    // The negated test is what catches NaN, since every comparison with NaN is false.
    if (!(c > 0.0)) return 0;
    if (c >= 1.0) return 255;
    // Rounds to nearest with halves going up, so 0.5 gives 127.5 and then 128. The two tests above
    // keep lround within range, infinities included.
    return uint32_t(std::lround(c * 255.0));
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads two characters without a bounds check, so the caller must have checked the length first.
// "a5" gives 10 * 16 + 5 = 165, and -1 marks a bad digit.
int hex_pair(std::string_view s, size_t at) {
    int hi = hex_digit(s[at]);
    int lo = hex_digit(s[at + 1]);
    if (hi < 0 || lo < 0) return -1;
    return hi * 16 + lo;
}

bool parse_hex(std::string_view text, Color& out) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // The length is taken after at most one '#' is dropped, and it alone selects the format. Empty
    // text and four-digit forms end in the default case.
    switch (text.size()) {
    case 3: {
        int c[3];
        for (size_t i = 0; i < 3; ++i) {
            c[i] = hex_digit(text[i]);
            if (c[i] < 0) return false;
        }
        // Multiplying by 17 repeats the digit: 8 becomes 136, which is 0x88, and 15 becomes 255.
        out = Color::from_rgba8(c[0] * 17, c[1] * 17, c[2] * 17);
        return true;
    }
    case 6:
    case 8: {
        // Eight digits carry alpha in front: content files store translucent colours that way.
        size_t first = text.size() == 8 ? 2 : 0;
        int alpha = text.size() == 8 ? hex_pair(text, 0) : 255;
        int red = hex_pair(text, first);
        int green = hex_pair(text, first + 2);
        int blue = hex_pair(text, first + 4);
        // All pairs are checked before the write, so a bad digit anywhere leaves out unchanged.
        if (alpha < 0 || red < 0 || green < 0 || blue < 0) return false;
        out = Color::from_rgba8(red, green, blue, alpha);
        return true;
    }
    default: return false;
    }
}

struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

// CSS values. Names are stored already folded (lower case, no separators).
constexpr NamedColor NAMED_COLORS[] = {
    {"white", 0xffffffff},       {"black", 0x000000ff},         {"transparent", 0x00000000},
    {"red", 0xff0000ff},         {"green", 0x008000ff},         {"blue", 0x0000ffff},
    {"yellow", 0xffff00ff},      {"cyan", 0x00ffffff},          {"magenta", 0xff00ffff},
    {"gray", 0x808080ff},        {"grey", 0x808080ff},          {"orange", 0xffa500ff},
    {"purple", 0x800080ff},      {"pink", 0xffc0cbff},          {"brown", 0xa52a2aff},
    {"lime", 0x00ff00ff},        {"navy", 0x000080ff},          {"teal", 0x008080ff},
    {"silver", 0xc0c0c0ff},      {"gold", 0xffd700ff},          {"crimson", 0xdc143cff},
    {"aqua", 0x00ffffff},        {"fuchsia", 0xff00ffff},       {"darkred", 0x8b0000ff},
    {"darkgreen", 0x006400ff},   {"darkblue", 0x00008bff},      {"lightblue", 0xadd8e6ff},
    {"lightgreen", 0x90ee90ff},  {"lightgray", 0xd3d3d3ff},     {"lightgrey", 0xd3d3d3ff},
    {"darkgray", 0xa9a9a9ff},    {"darkgrey", 0xa9a9a9ff},      {"dimgray", 0x696969ff},
    {"dimgrey", 0x696969ff},     {"violet", 0xee82eeff},        {"indigo", 0x4b0082ff},
    {"maroon", 0x800000ff},      {"olive", 0x808000ff},         {"salmon", 0xfa8072ff},
    {"turquoise", 0x40e0d0ff},   {"coral", 0xff7f50ff},         {"khaki", 0xf0e68cff},
    {"beige", 0xf5f5dcff},       {"tomato", 0xff6347ff},        {"orangered", 0xff4500ff},
    {"darkorange", 0xff8c00ff},  {"lightyellow", 0xffffe0ff},   {"skyblue", 0x87ceebff},
    {"steelblue", 0x4682b4ff},   {"royalblue", 0x4169e1ff},     {"forestgreen", 0x228b22ff},
    {"seagreen", 0x2e8b57ff},    {"goldenrod", 0xdaa520ff},     {"firebrick", 0xb22222ff},
    {"hotpink", 0xff69b4ff},     {"deeppink", 0xff1493ff},      {"lavender", 0xe6e6faff},
    {"chocolate", 0xd2691eff},   {"tan", 0xd2b48cff},           {"wheat", 0xf5deb3ff},
    {"ivory", 0xfffff0ff},       {"plum", 0xdda0ddff},          {"orchid", 0xda70d6ff},
    {"sienna", 0xa0522dff},      {"slategray", 0x708090ff},     {"slategrey", 0x708090ff},
    {"whitesmoke", 0xf5f5f5ff},  {"darkviolet", 0x9400d3ff},    {"darkcyan", 0x008b8bff},
};

} // namespace

uint32_t Color::to_rgba32() const {
    // to_byte returns unsigned values up to 255, so the four shifted bytes cannot overlap and the
    // top one cannot overflow a signed int.
    return (to_byte(r) << 24) | (to_byte(g) << 16) | (to_byte(b) << 8) | to_byte(a);
}

bool Color::parse_html(std::string_view text, Color& out) {
    if (parse_hex(text, out)) return true;
    log_debug(cat("Color: not a hex colour: \"", text, "\""));
    return false;
}

bool Color::html_is_valid(std::string_view text) {
    Color scratch;
    // Calls parse_hex directly so that probing a text does not log.
    return parse_hex(text, scratch);
}

Color Color::html(std::string_view text) {
    Color c;
    if (parse_html(text, c)) return c;
    return BLACK;
}

std::string Color::to_html(bool with_alpha) const {
    static constexpr char digits[] = "0123456789abcdef";
    uint32_t bytes[4] = {to_byte(a), to_byte(r), to_byte(g), to_byte(b)};
    std::string out;
    // Alpha sits at index 0, so starting at 1 drops it. Opaque red gives "ffff0000" with alpha and
    // "ff0000" without. Channels outside 0..1 are clamped here and do not survive a round trip
    // through text.
    for (size_t i = with_alpha ? 0 : 1; i < 4; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0xf]);
    }
    return out;
}

bool Color::named(std::string_view name, Color& out) {
    std::string key;
    key.reserve(name.size());
    for (char c : name) {
        // Only these two separators are skipped; a hyphen stays in the key, so "dark-red" finds
        // nothing.
        if (c == ' ' || c == '_') continue;
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        key.push_back(c);
    }
    for (const NamedColor& entry : NAMED_COLORS) {
        if (entry.name == key) {
            uint32_t v = entry.rgba;
            // Unpacks the table's alpha-last order. "Sky Blue" folds to "skyblue", and 0x87ceebff
            // yields 0x87, 0xce, 0xeb and 0xff.
            out = from_rgba8(int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
            return true;
        }
    }
    return false;
}

Color::Hsv Color::to_hsv() const {
    double max = std::max(r, std::max(g, b));
    double min = std::min(r, std::min(g, b));
    double delta = max - min;
    Hsv out;
    out.v = max;
    out.a = a;
    out.s = max > 0.0 ? delta / max : 0.0;
    // Greys have no spread between channels, so they skip the division and keep hue 0.
    if (delta > 0.0) {
        double h;
        if (max == r) h = (g - b) / delta;
        else if (max == g) h = 2.0 + (b - r) / delta;
        else h = 4.0 + (r - g) / delta;
        // The red branch can go negative, hence the wrap: magenta (1, 0, 1) gives h = -1, and -1/6
        // becomes 5/6.
        out.h = fposmod(h / 6.0, 1.0);
    }
    return out;
}

Color Color::from_hsv(double h, double s, double v, double alpha) {
    // Saturation is clamped but v is not, so overbright values pass through.
    s = clamp(s, 0.0, 1.0);
    // h = 1 is the same red as h = 0; wrapping also accepts hue animations that run past 1.
    if (!std::isfinite(h)) h = 0.0;
    // The whole part picks one of six sectors and the fraction is the position inside it. For h =
    // 0.25 and s = v = 1, sector is 1.5, so i = 1, f = 0.5, p = 0 and q = 0.5, which gives (0.5,
    // 1, 0).
    double sector = fposmod(h, 1.0) * 6.0;
    int i = int(sector);
    if (i > 5) i = 5;
    double f = sector - i;
    double p = v * (1.0 - s);
    double q = v * (1.0 - s * f);
    double t = v * (1.0 - s * (1.0 - f));
    switch (i) {
    case 0: return {v, t, p, alpha};
    case 1: return {q, v, p, alpha};
    case 2: return {p, v, t, alpha};
    case 3: return {p, q, v, alpha};
    case 4: return {t, p, v, alpha};
    default: return {v, p, q, alpha};
    }
}

Color Color::blend(const Color& over) const {
    double out_a = over.a + a * (1.0 - over.a);
    // Two fully transparent colours would otherwise divide by zero below.
    if (out_a <= 0.0) return TRANSPARENT;
    // The share of this colour still visible through the upper one. Half-transparent blue over
    // half-transparent red gives under = 0.25 and out_a = 0.75, so red is 0.25 / 0.75 = 1/3 and
    // blue is 2/3.
    double under = a * (1.0 - over.a);
    return {(over.r * over.a + r * under) / out_a, (over.g * over.a + g * under) / out_a,
            (over.b * over.a + b * under) / out_a, out_a};
}

} // namespace eng
