/*
 * Turns a label's text into lines and draws them with the theme's font, colours and spacing.
 * Measuring, counting and drawing all go through _lines(), which breaks the displayed text again
 * only when the text, the wrapping width or the font size differs from the last break. Setters
 * that can alter the result of get_minimum_size report it with minimum_size_changed; the ones that
 * only affect drawing just store their value. A change of language reaches no setter, so
 * _draw_self notices it by comparing texts and queues the size update.
 */
#include "engine/ui/label.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/message_queue.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/text_layout.hpp"

namespace eng {

ENG_REGISTER_CLASS(Label);

namespace {
// Every label reads these each frame; interned once instead of per look-up.
const StringName FONT("font");
const StringName LINE_SPACING("line_spacing");
const StringName FONT_COLOR("font_color");
const StringName FONT_COLOR_SHADOW("font_color_shadow");
const StringName FONT_OUTLINE_MODULATE("font_outline_modulate");
const StringName SHADOW_OFFSET_X("shadow_offset_x");
const StringName SHADOW_OFFSET_Y("shadow_offset_y");
} // namespace

void Label::bind_members(ClassBinder<Label>& b) {
    b.property("text", &Label::get_text, &Label::set_text);
    b.property("translate", &Label::is_translating, &Label::set_translate);
    b.property("align", &Label::get_align, &Label::set_align);
    b.property("valign", &Label::get_valign, &Label::set_valign);
    b.property("autowrap", &Label::has_autowrap, &Label::set_autowrap);
    b.property("clip_text", &Label::is_clipping_text, &Label::set_clip_text);
    b.property("uppercase", &Label::is_uppercase, &Label::set_uppercase);
    b.property("visible_characters", &Label::get_visible_characters, &Label::set_visible_characters);
    b.property("percent_visible", &Label::get_percent_visible, &Label::set_percent_visible);
    b.property("lines_skipped", &Label::get_lines_skipped, &Label::set_lines_skipped);
    b.property("max_lines_visible", &Label::get_max_lines_visible, &Label::set_max_lines_visible);
    // These are results worked out from the text and the theme, with nothing to store, so they are
    // bound as methods and not as properties.
    b.method("get_line_count", &Label::get_line_count);
    b.method("get_visible_line_count", &Label::get_visible_line_count);
    b.method("get_total_character_count", &Label::get_total_character_count);
    b.method("get_line_height", &Label::get_line_height);
    b.method("get_displayed_text", &Label::get_displayed_text);
}

Label::Label() {
    _set_minimum_size_cached(true);
    // A label takes no pointer events, so a press on it reaches the control behind it.
    set_mouse_filter(MOUSE_FILTER_IGNORE);
    set_v_size_flags(SIZE_SHRINK_CENTER);
}

void Label::set_text(const std::string& text) {
    if (text == _text) return;
    _text = text;
    minimum_size_changed();
}

void Label::set_translate(bool translate) {
    if (translate == _translate) return;
    _translate = translate;
    minimum_size_changed();
}

// Upper-casing comes after the translation, because tr() has to look up the text as written. Only
// the bytes a to z change: in UTF-8 the bytes of longer characters are all above 127, so "né"
// becomes "Né" and stays valid.
std::string Label::get_displayed_text() const {
    std::string s = _translate ? tr(_text) : _text;
    if (_uppercase)
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

void Label::set_align(Align align) {
    if (align < ALIGN_LEFT || align > ALIGN_FILL) return log_error(cat("Label '", get_name(), "': unknown align ", int(align)));
    _align = align;
}

void Label::set_valign(VAlign valign) {
    if (valign < VALIGN_TOP || valign > VALIGN_FILL)
        return log_error(cat("Label '", get_name(), "': unknown valign ", int(valign)));
    _valign = valign;
}

void Label::set_autowrap(bool autowrap) {
    if (autowrap == _autowrap) return;
    _autowrap = autowrap;
    minimum_size_changed();
}

void Label::set_clip_text(bool clip) {
    if (clip == _clip) return;
    _clip = clip;
    minimum_size_changed();
}

void Label::set_uppercase(bool upper) {
    if (upper == _uppercase) return;
    _uppercase = upper;
    minimum_size_changed();
}

// Every negative count is stored as -1, the one value that means no limit.
void Label::set_visible_characters(int count) { _visible_chars = count < 0 ? -1 : count; }

double Label::get_percent_visible() const {
    if (_visible_chars < 0) return 1.0;
    int total = get_total_character_count();
    // A text without ink counts as fully visible, which also avoids a division by zero.
    return total > 0 ? std::min(1.0, double(_visible_chars) / total) : 1.0;
}

void Label::set_percent_visible(double percent) {
    // Written as a negation so that NaN also ends up here and shows everything.
    if (!(percent < 1.0)) {
        _visible_chars = -1;
        return;
    }
    // Only the resulting count is kept, not the fraction, so a later change of text does not
    // rescale it. The count is rounded down: 0.5 of 7 characters stores 3, and get_percent_visible
    // then returns 3/7.
    _visible_chars = int(std::max(0.0, percent) * get_total_character_count());
}

void Label::set_lines_skipped(int lines) {
    _lines_skipped = std::max(0, lines);
    minimum_size_changed();
}

void Label::set_max_lines_visible(int lines) {
    _max_lines = lines < 0 ? -1 : lines;
    minimum_size_changed();
}

// The returned reference points into the cache and holds the new lines after the next rebreak, so
// don't keep it across a change of text, width or font size. The displayed text is built on every
// call, since comparing it is how a new translation is found.
const std::vector<std::string>& Label::_lines() const {
    Ref<Font> font = get_font(FONT);
    std::string text = get_displayed_text();
    // Without autowrap the width is held at 0, so resizing the label does not throw the cache
    // away.
    double width = _autowrap ? get_size().x : 0;
    if (_cache_valid && text == _cache_text && width == _cache_width && font->get_size() == _cache_font_size)
        return _cache_lines;
    // A width of 0 asks for no wrapping, so a wrapped label that has no size yet passes 1 instead.
    _cache_lines = wrap_text(text, _autowrap ? std::max(1.0, width) : 0,
                             [&](std::string_view s) { return font->get_string_width(s); });
    _cache_text = std::move(text);
    _cache_width = width;
    _cache_font_size = font->get_size();
    _cache_valid = true;
    return _cache_lines;
}

int Label::get_line_count() const { return int(_lines().size()); }

int Label::get_visible_line_count() const {
    // Skipping more lines than there are gives 0, not a negative count. With 5 lines, 2 skipped
    // and a limit of 2, the result is min(3, 2) = 2.
    int n = std::max(0, get_line_count() - _lines_skipped);
    return _max_lines >= 0 ? std::min(n, _max_lines) : n;
}

int Label::get_total_character_count() const { return int(utf8_visible_count(get_displayed_text())); }

int Label::get_line_height() const { return get_font(FONT)->get_height() + get_constant(LINE_SPACING); }

Vector2 Label::get_minimum_size() const {
    Ref<Font> font = get_font(FONT);
    int lines = get_visible_line_count();
    double spacing = get_constant(LINE_SPACING);
    // Spacing goes between lines only: 3 lines of height 20 with spacing 4 need 3 * 20 + 2 * 4 =
    // 68. With no visible line the label still keeps the height of one.
    double height = lines > 0 ? lines * double(font->get_height()) + (lines - 1) * spacing : font->get_height();
    // The width must not come from the text here, or the label could never be made narrower than
    // its longest line. The height belongs to the current width, which is why a resize has to
    // report a new minimum size.
    if (_autowrap) return Vector2(1, height);
    if (_clip) return Vector2(0, height);
    double width = 0;
    for (const std::string& line : _lines()) width = std::max(width, font->get_string_width(line));
    return Vector2(width, height);
}

void Label::_notification(int what) {
    Super::_notification(what);
    // A wrapped text has as many lines as the width allows.
    if (what == NOTIFICATION_RESIZED && _autowrap) minimum_size_changed();
}

void Label::_draw_self(CanvasDrawer& drawer) {
    Ref<Font> font = get_font(FONT);
    // This call also refreshes _cache_text, which the comparison below relies on. The later
    // get_visible_line_count() finds the same key and leaves `lines` untouched.
    const std::vector<std::string>& lines = _lines();
    if (_cache_text != _drawn_text) {
        // The language (or the text) changed since the last layout: settle the size after drawing.
        _drawn_text = _cache_text;
        ObjectID self = get_instance_id();
        // The message carries the id and not `this`, because the label may be freed before the
        // queue runs.
        MessageQueue::get().push(self, [self]() {
            if (auto* l = ObjectRef<Label>(self).get()) l->minimum_size_changed();
        });
    }
    Vector2 size = get_size();
    // Keeps the loop over skipped lines inside the vector when more lines are skipped than exist;
    // `count` is 0 then.
    int first = std::min<int>(_lines_skipped, int(lines.size()));
    int count = get_visible_line_count();
    double line_h = font->get_height();
    double spacing = get_constant(LINE_SPACING);
    double total = count > 0 ? count * line_h + (count - 1) * spacing : 0;
    double y = 0;
    // VALIGN_FILL spreads the spare height over the gaps: with height 100 and 3 lines of 20 at
    // spacing 5, total is 70, each gap grows by 30 / 2 to 20, and the last line ends at 100.
    if (_valign == VALIGN_CENTER) y = std::floor((size.y - total) / 2);
    else if (_valign == VALIGN_BOTTOM) y = size.y - total;
    else if (_valign == VALIGN_FILL && count > 1) spacing += (size.y - total) / (count - 1);

    Color color = get_color(FONT_COLOR);
    Color shadow = get_color(FONT_COLOR_SHADOW);
    Color outline = font->get_outline_color() * get_color(FONT_OUTLINE_MODULATE);
    Vector2 shadow_offset(get_constant(SHADOW_OFFSET_X), get_constant(SHADOW_OFFSET_Y));
    // Characters still to show before the limit, across lines.
    int64_t budget = _visible_chars < 0 ? -1 : _visible_chars;
    // Skipped lines use up the budget too: with a limit of 8 and 5 inked characters in the skipped
    // line, 3 are left for the lines drawn.
    for (int i = 0; i < first; ++i) budget = budget < 0 ? -1 : std::max<int64_t>(0, budget - int64_t(utf8_visible_count(lines[i])));
    for (int i = first; i < first + count; ++i) {
        std::string line = lines[size_t(i)];
        if (_clip) line = clip_text(line, size.x, [&](std::string_view s) { return font->get_string_width(s); });
        // Measured before the budget shortens the line, so centred and right-aligned text stays in
        // place while it types itself out.
        double width = font->get_string_width(line);
        std::string shown = line;
        if (budget >= 0) {
            shown = utf8_first_visible(line, size_t(budget));
            budget = std::max<int64_t>(0, budget - int64_t(utf8_visible_count(shown)));
        }
        double x = 0;
        if (_align == ALIGN_CENTER) x = std::floor((size.x - width) / 2);
        else if (_align == ALIGN_RIGHT) x = size.x - width;
        Vector2 baseline(x, y + font->get_ascent());
        if (!shown.empty()) {
            // The shadow goes first so that the text covers it.
            if (shadow.a > 0) drawer.draw_string(baseline + shadow_offset, shown, shadow, font->get_size());
            drawer.draw_string(baseline, shown, color, font->get_size(), font->get_outline_size(), outline);
        }
        y += line_h + spacing;
    }
}

} // namespace eng
