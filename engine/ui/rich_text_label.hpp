#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/control.hpp"

namespace eng {

// Text in several colours, wrapped at the control's width. With `bbcode_enabled`, `bbcode_text`
// is read as markup: [color=yellow]...[/color] (a colour name or "#rrggbb") changes the colour,
// [lb] and [rb] write brackets, and the style tags [b] [i] [u] [s] [code] [center] [right]
// [fill] [indent] [url] are accepted and drawn as plain text. Anything else in brackets stays as
// written. `text` is always the text without tags.
//
// Theme: font "normal_font", colour "default_color", constant "line_separation".
class RichTextLabel : public Control {
    ENG_CLASS(RichTextLabel, Control)
public:
    RichTextLabel() { _set_minimum_size_cached(true); }
    static void bind_members(ClassBinder<RichTextLabel>& b);

    bool is_using_bbcode() const { return _use_bbcode; }
    void set_use_bbcode(bool enable);
    const std::string& get_bbcode() const { return _bbcode; }
    void set_bbcode(const std::string& bbcode);
    // The text without markup.
    const std::string& get_text() const { return _plain; }
    // Replaces everything with plain text (no markup read).
    void set_text(const std::string& text);

    void clear();
    void add_text(const std::string& text);
    void newline() { add_text("\n"); }
    void push_color(Color color);
    void pop();
    // Adds marked-up text at the end, as bbcode_text would be read.
    void append_bbcode(const std::string& bbcode);

    int get_visible_characters() const { return _visible_chars; }
    void set_visible_characters(int count) { _visible_chars = count < 0 ? -1 : count; }
    double get_percent_visible() const;
    void set_percent_visible(double percent);
    int get_total_character_count() const;
    // Grows to the height of its text at its width.
    bool is_fit_content_height_enabled() const { return _fit_content; }
    void set_fit_content_height(bool fit);

    int get_line_count() const;
    double get_content_height() const;
    // The colour the character at byte `offset` of get_text() is drawn in.
    Color get_color_at(size_t offset) const;

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;
    void _notification(int what) override;

    // A colour by name ("yellow", "aqua", ...) or "#rrggbb"; false when it is neither.
    static bool parse_color(std::string_view text, Color& out);

private:
    void _parse(std::string_view bbcode);
    void _append(std::string_view text);
    void _changed();

    std::string _bbcode;
    std::string _plain;
    std::vector<uint16_t> _color_of; // per byte of _plain: 0 the default colour, else palette + 1
    std::vector<Color> _palette;
    std::vector<int> _stack; // open [color] tags (palette index + 1), and 0 for other open tags
    int _visible_chars = -1;
    bool _use_bbcode = false;
    bool _fit_content = false;
};

} // namespace eng
