#include "engine/ui/font.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/render/font.hpp"

namespace eng {

ENG_REGISTER_CLASS(Font);

void Font::bind_members(ClassBinder<Font>& b) {
    b.property("size", &Font::get_size, &Font::set_size);
    b.property("outline_size", &Font::get_outline_size, &Font::set_outline_size);
    b.property("outline_color", &Font::get_outline_color, &Font::set_outline_color);
    b.property("font_path", &Font::get_font_path, &Font::set_font_path);
    b.property("extra_spacing_line", &Font::get_extra_spacing_line, &Font::set_extra_spacing_line);
    b.method("get_string_size", &Font::get_string_size);
    b.method("get_height", &Font::get_height);
    b.method("get_ascent", &Font::get_ascent);
}

void Font::set_size(int size) {
    if (size < 1 || size > MAX_SIZE) {
        log_error(cat("Font: size ", size, " is outside 1..", MAX_SIZE));
        size = std::clamp(size, 1, MAX_SIZE);
    }
    if (size == _size) return;
    _size = size;
    emit_changed();
}

void Font::set_outline_size(int size) {
    size = std::clamp(size, 0, MAX_OUTLINE);
    if (size == _outline_size) return;
    _outline_size = size;
    emit_changed();
}

void Font::set_outline_color(Color c) {
    if (c == _outline_color) return;
    _outline_color = c;
    emit_changed();
}

void Font::set_font_path(const std::string& path) {
    if (path == _font_path) return;
    _font_path = path;
    emit_changed();
}

void Font::set_extra_spacing_line(int px) {
    if (px == _extra_line) return;
    _extra_line = px;
    emit_changed();
}

Vector2 Font::get_string_size(const std::string& text) const { return measure_text(text, _size); }

double Font::get_string_width(std::string_view text) const { return measure_text(text, _size).x; }

int Font::get_height() const { return std::max(1, get_line_height(_size) + _extra_line); }

int Font::get_ascent() const { return get_font_ascent(_size); }

} // namespace eng
