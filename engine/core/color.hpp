#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/math_funcs.hpp"

namespace eng {

// Channels are nominally 0..1 but may go past 1 for overbright tints; nothing here clamps
// except the 8-bit conversions.
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    struct Hsv {
        double h = 0; // 0..1 around the wheel, not degrees
        double s = 0;
        double v = 0;
        double a = 1;
    };

    static const Color WHITE;
    static const Color BLACK;
    static const Color TRANSPARENT; // black with zero alpha, as on the web

    constexpr Color() = default;
    constexpr Color(double cr, double cg, double cb, double ca = 1.0) : r(cr), g(cg), b(cb), a(ca) {}

    static constexpr Color from_rgba8(int r8, int g8, int b8, int a8 = 255) {
        return {r8 / 255.0, g8 / 255.0, b8 / 255.0, a8 / 255.0};
    }
    // Packed 0xRRGGBBAA.
    uint32_t to_rgba32() const;

    // Hex text as our content writes it: "#RRGGBB", "#RGB" or "#AARRGGBB" (alpha FIRST), the '#'
    // optional. On failure `out` is left alone and false is returned.
    static bool parse_html(std::string_view text, Color& out);
    static bool html_is_valid(std::string_view text);
    // Opaque black when the text does not parse.
    static Color html(std::string_view text);
    // Lower-case, no '#': "aarrggbb" (alpha first, the same order parse_html reads) or "rrggbb".
    std::string to_html(bool with_alpha = true) const;

    // Web colour names, case-insensitive, spaces and underscores ignored ("Dark_Red", "dark red").
    static bool named(std::string_view name, Color& out);

    Hsv to_hsv() const;
    static Color from_hsv(double h, double s, double v, double alpha = 1.0);
    static Color from_hsv(const Hsv& hsv) { return from_hsv(hsv.h, hsv.s, hsv.v, hsv.a); }

    Color lerp(const Color& to, double weight) const {
        return {eng::lerp(r, to.r, weight), eng::lerp(g, to.g, weight), eng::lerp(b, to.b, weight),
                eng::lerp(a, to.a, weight)};
    }
    Color linear_interpolate(const Color& to, double weight) const { return lerp(to, weight); }
    // Toward black / white by `amount` (0..1); alpha is kept.
    constexpr Color darkened(double amount) const {
        return {r * (1.0 - amount), g * (1.0 - amount), b * (1.0 - amount), a};
    }
    constexpr Color lightened(double amount) const {
        return {r + (1.0 - r) * amount, g + (1.0 - g) * amount, b + (1.0 - b) * amount, a};
    }
    constexpr Color inverted() const { return {1.0 - r, 1.0 - g, 1.0 - b, a}; }
    // `over` painted on top of this colour (straight, not premultiplied, alpha).
    Color blend(const Color& over) const;
    // Rec. 709 weights on the stored values; no gamma decoding.
    constexpr double get_luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
    // Plain average of the three channels.
    constexpr double gray() const { return (r + g + b) / 3.0; }
    constexpr Color with_alpha(double alpha) const { return {r, g, b, alpha}; }

    // Arithmetic covers alpha too, so modulating by a tint with a < 1 fades as well.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(double s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(double s) const { return {r / s, g / s, b / s, a / s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color& operator*=(const Color& o) { return *this = *this * o; }
    constexpr Color& operator*=(double s) { return *this = *this * s; }
    constexpr Color& operator+=(const Color& o) { return *this = *this + o; }
    constexpr Color& operator-=(const Color& o) { return *this = *this - o; }

    constexpr bool operator==(const Color&) const = default;
    bool is_equal_approx(const Color& o) const {
        return eng::is_equal_approx(r, o.r) && eng::is_equal_approx(g, o.g) && eng::is_equal_approx(b, o.b) &&
               eng::is_equal_approx(a, o.a);
    }
};

inline constexpr Color Color::WHITE{1, 1, 1, 1};
inline constexpr Color Color::BLACK{0, 0, 0, 1};
inline constexpr Color Color::TRANSPARENT{0, 0, 0, 0};

constexpr Color operator*(double s, const Color& c) { return c * s; }

inline std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << '(' << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

} // namespace eng
