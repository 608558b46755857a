#pragma once

#include <string>
#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/core/vector2.hpp"

namespace eng {

// A font as the widgets use it: a pixel size and an outline, on top of the text layer in
// engine/render/font.hpp. Labels that change their size (prompt icons) take a copy first,
// since a font from a file is shared by everything that names it. A change emits `changed`.
class Font : public Resource {
    ENG_CLASS(Font, Resource)
public:
    static constexpr int DEFAULT_SIZE = 8;
    static constexpr int MAX_SIZE = 256;
    static constexpr int MAX_OUTLINE = 8; // what the renderer draws at most

    static void bind_members(ClassBinder<Font>& b);

    int get_size() const { return _size; }
    // 1 .. MAX_SIZE; anything else is clamped and logged.
    void set_size(int size);
    int get_outline_size() const { return _outline_size; }
    void set_outline_size(int size);
    Color get_outline_color() const { return _outline_color; }
    void set_outline_color(Color c);
    // The font file content names. Text is drawn with the one font the platform layer has open,
    // so this is kept for the day several fonts are loaded.
    const std::string& get_font_path() const { return _font_path; }
    void set_font_path(const std::string& path);
    // Extra pixels between lines.
    int get_extra_spacing_line() const { return _extra_line; }
    void set_extra_spacing_line(int px);

    // Width of the widest line and the height of all of them.
    Vector2 get_string_size(const std::string& text) const;
    double get_string_width(std::string_view text) const;
    // Baseline to baseline, spacing included.
    int get_height() const;
    int get_ascent() const;

private:
    std::string _font_path;
    Color _outline_color{0, 0, 0, 1};
    int _size = DEFAULT_SIZE;
    int _outline_size = 0;
    int _extra_line = 0;
};

} // namespace eng
