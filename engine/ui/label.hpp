#pragma once

#include <string>
#include <vector>

#include "engine/ui/control.hpp"

namespace eng {

// A text. What it shows is the translation of `text` in the current locale (tr(), looked up
// each time it measures or draws, so a language change shows at once); `translate` false shows
// `text` as written. Lines break at "\n", and with `autowrap` also between words at the
// label's width. `visible_characters` (or `percent_visible`) shows only the first characters
// that have ink, for text that types itself out.
//
// Theme: font "font", colours "font_color", "font_color_shadow" (drawn offset by the constants
// "shadow_offset_x" / "_y" when not transparent) and "font_outline_modulate" (tints the font's
// outline colour), constant "line_spacing".
class Label : public Control {
    ENG_CLASS(Label, Control)
public:
    enum Align : int { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2, ALIGN_FILL = 3 };
    enum VAlign : int { VALIGN_TOP = 0, VALIGN_CENTER = 1, VALIGN_BOTTOM = 2, VALIGN_FILL = 3 };

    Label();
    static void bind_members(ClassBinder<Label>& b);

    const std::string& get_text() const { return _text; }
    void set_text(const std::string& text);
    bool is_translating() const { return _translate; }
    void set_translate(bool translate);
    // The text as shown: translated (when `translate`), upper-cased with `uppercase`.
    std::string get_displayed_text() const;
    Align get_align() const { return _align; }
    void set_align(Align align);
    VAlign get_valign() const { return _valign; }
    void set_valign(VAlign valign);
    bool has_autowrap() const { return _autowrap; }
    void set_autowrap(bool autowrap);
    // Lines longer than the label are cut at its right edge (whole characters).
    bool is_clipping_text() const { return _clip; }
    void set_clip_text(bool clip);
    bool is_uppercase() const { return _uppercase; }
    void set_uppercase(bool upper);
    // -1 shows them all.
    int get_visible_characters() const { return _visible_chars; }
    void set_visible_characters(int count);
    double get_percent_visible() const;
    void set_percent_visible(double percent);
    int get_lines_skipped() const { return _lines_skipped; }
    void set_lines_skipped(int lines);
    // -1 for no limit.
    int get_max_lines_visible() const { return _max_lines; }
    void set_max_lines_visible(int lines);

    int get_line_count() const;
    int get_visible_line_count() const;
    // Characters with ink (spaces and line breaks do not count).
    int get_total_character_count() const;
    // Baseline to baseline.
    int get_line_height() const;

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;
    void _notification(int what) override;

private:
    const std::vector<std::string>& _lines() const;

    std::string _text;
    Align _align = ALIGN_LEFT;
    VAlign _valign = VALIGN_TOP;
    int _visible_chars = -1;
    int _lines_skipped = 0;
    int _max_lines = -1;
    bool _translate = true;
    bool _autowrap = false;
    bool _clip = false;
    bool _uppercase = false;

    // The last break into lines, kept while text, width and font size stay.
    mutable std::string _cache_text;
    mutable std::vector<std::string> _cache_lines;
    mutable double _cache_width = -1;
    mutable int _cache_font_size = -1;
    mutable bool _cache_valid = false;
    std::string _drawn_text; // what the last layout was for, to notice a change of language
};

} // namespace eng
