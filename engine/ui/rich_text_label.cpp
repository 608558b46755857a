/*
 * Turns BBCode or plain text into one string without tags plus a colour number for each byte, and
 * draws it wrapped to the control's width. _parse cuts the source into runs and _append stores
 * them with the colour that is open on _stack. _plain and _color_of have to stay equal in length,
 * so text is added only through _append. Lines are not stored: drawing, counting and measuring the
 * height each wrap the text anew.
 */
#include "engine/ui/rich_text_label.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/ui/text_layout.hpp"

namespace eng {

ENG_REGISTER_CLASS(RichTextLabel);

namespace {

struct NamedColor {
    const char* name;
    Color color;
};

// Names are in lower case because parse_color lowers its input before comparing.
const std::array<NamedColor, 19> NAMED_COLORS{{
    {"aqua", {0, 1, 1}},       {"black", {0, 0, 0}},        {"blue", {0, 0, 1}},        {"cyan", {0, 1, 1}},
    {"fuchsia", {1, 0, 1}},    {"gray", {0.5, 0.5, 0.5}},   {"grey", {0.5, 0.5, 0.5}},  {"green", {0, 0.5, 0}},
    {"lime", {0, 1, 0}},       {"magenta", {1, 0, 1}},      {"maroon", {0.5, 0, 0}},    {"navy", {0, 0, 0.5}},
    {"orange", {1, 0.65, 0}},  {"purple", {0.5, 0, 0.5}},   {"red", {1, 0, 0}},         {"silver", {0.75, 0.75, 0.75}},
    {"teal", {0, 0.5, 0.5}},   {"white", {1, 1, 1}},        {"yellow", {1, 1, 0}},
}};

// Tags taken and shown as plain text.
bool is_style_tag(std::string_view name) {
    static constexpr std::string_view names[] = {"b", "i", "u", "s", "code", "center", "right", "fill", "indent", "url"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Changes only A to Z, so the bytes of multi-byte UTF-8 characters stay as they are.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

} // namespace

void RichTextLabel::bind_members(ClassBinder<RichTextLabel>& b) {
    b.property("bbcode_enabled", &RichTextLabel::is_using_bbcode, &RichTextLabel::set_use_bbcode);
    b.property("bbcode_text", &RichTextLabel::get_bbcode, &RichTextLabel::set_bbcode);
    b.property("visible_characters", &RichTextLabel::get_visible_characters, &RichTextLabel::set_visible_characters);
    b.property("percent_visible", &RichTextLabel::get_percent_visible, &RichTextLabel::set_percent_visible);
    b.property("fit_content_height", &RichTextLabel::is_fit_content_height_enabled,
               &RichTextLabel::set_fit_content_height);
    b.method("get_text", &RichTextLabel::get_text);
    b.method("set_text", &RichTextLabel::set_text);
    b.method("clear", &RichTextLabel::clear);
    b.method("add_text", &RichTextLabel::add_text);
    b.method("newline", &RichTextLabel::newline);
    b.method("push_color", &RichTextLabel::push_color);
    b.method("pop", &RichTextLabel::pop);
    b.method("append_bbcode", &RichTextLabel::append_bbcode);
    b.method("get_total_character_count", &RichTextLabel::get_total_character_count);
    b.method("get_line_count", &RichTextLabel::get_line_count);
    b.method("get_content_height", &RichTextLabel::get_content_height);
}

bool RichTextLabel::parse_color(std::string_view text, Color& out) {
    std::string name = lower(text);
    for (const NamedColor& c : NAMED_COLORS)
        if (name == c.name) {
            out = c.color;
            return true;
        }
    // No name fits, so the text is tried as an HTML colour, with its letter case untouched.
    return Color::parse_html(text, out);
}

void RichTextLabel::set_use_bbcode(bool enable) {
    if (enable == _use_bbcode) return;
    _use_bbcode = enable;
    // The content depends on the mode, so it is built again from the source kept in _bbcode.
    set_bbcode(_bbcode);
}

void RichTextLabel::set_bbcode(const std::string& bbcode) {
    _bbcode = bbcode;
    // Leaves _bbcode alone, so the argument stays readable even when it is _bbcode itself, as in
    // set_use_bbcode.
    clear();
    if (_use_bbcode) _parse(bbcode);
    else _append(bbcode);
    _changed();
}

void RichTextLabel::set_text(const std::string& text) {
    clear();
    // Tags are not read here, so brackets show as typed. The stack was just cleared, which gives
    // the text the default colour.
    _append(text);
    _changed();
}

// The four go together, since the numbers in _color_of and _stack refer to entries of _palette.
void RichTextLabel::clear() {
    _plain.clear();
    _color_of.clear();
    _palette.clear();
    _stack.clear();
    _changed();
}

void RichTextLabel::add_text(const std::string& text) {
    _append(text);
    _changed();
}

void RichTextLabel::push_color(Color color) {
    _palette.push_back(color);
    // The size after the push is the colour's number, so numbers start at 1 and 0 is free to mean
    // no colour. Closing a colour leaves its palette entry in place, because text already added
    // still refers to it.
    _stack.push_back(int(_palette.size()));
}

void RichTextLabel::pop() {
    if (!_stack.empty()) _stack.pop_back();
}

void RichTextLabel::append_bbcode(const std::string& bbcode) {
    _parse(bbcode);
    _changed();
}

void RichTextLabel::_append(std::string_view text) {
    int colour = 0;
    // Looks for the innermost real colour and passes over the zeros that style tags leave: in
    // "[color=red][b]x" the stack is 1, 0 and x gets 1.
    for (auto it = _stack.rbegin(); it != _stack.rend(); ++it)
        if (*it > 0) {
            colour = *it;
            break;
        }
    _plain.append(text);
    // One entry per byte, not per character, so byte offsets index it directly; a two-byte
    // character adds two. Numbers are capped at what 16 bits can hold.
    _color_of.insert(_color_of.end(), text.size(), uint16_t(std::min(colour, 65535)));
}

// Plain text gathers in `run` and is flushed before the stack changes, so it keeps the colour that
// was open when it was read. For "[color=red]a[/color]b", a is stored with 1, then the stack is
// popped and b is stored with 0.
void RichTextLabel::_parse(std::string_view s) {
    size_t i = 0;
    std::string run;
    auto flush = [&]() {
        if (!run.empty()) _append(run);
        run.clear();
    };
    while (i < s.size()) {
        if (s[i] != '[') {
            run += s[i++];
            continue;
        }
        size_t close = s.find(']', i);
        if (close == std::string_view::npos) {
            // Without a closing bracket no tag can follow, so the rest is plain text.
            run.append(s.substr(i));
            break;
        }
        std::string_view tag = s.substr(i + 1, close - i - 1);
        bool taken = true;
        // These two write a literal bracket into the run. The colour stays the same, so no flush
        // is needed.
        if (tag == "lb") run += '[';
        else if (tag == "rb") run += ']';
        else if (!tag.empty() && tag[0] == '/') {
            std::string name = lower(tag.substr(1));
            bool colour = name == "color";
            // A closing tag removes the top entry, whichever tag opened it.
            if ((colour || is_style_tag(name)) && !_stack.empty()) {
                flush();
                _stack.pop_back();
            } else if (!colour && !is_style_tag(name)) {
                taken = false;
            } else {
                flush(); // a closing tag with nothing open: dropped
            }
        } else {
            size_t eq = tag.find('=');
            std::string name = lower(tag.substr(0, eq));
            Color c;
            // A colour that can't be read falls through to the last branch, so the tag shows as
            // text.
            if (name == "color" && eq != std::string_view::npos && parse_color(tag.substr(eq + 1), c)) {
                flush();
                push_color(c);
            } else if (is_style_tag(name)) {
                flush();
                // The 0 holds the tag's place, so its closing tag removes this entry and not the
                // colour around it: in "[color=red][b]x[/b]y" the y stays red.
                _stack.push_back(0);
            } else {
                taken = false;
            }
        }
        if (!taken) {
            // Only the bracket is used up, and reading goes on right after it. In "[x[color=red]"
            // the unknown "[x" becomes text and the colour tag behind it still works.
            run += '[';
            ++i;
            continue;
        }
        i = close + 1;
    }
    flush();
}

void RichTextLabel::_changed() { minimum_size_changed(); }

Color RichTextLabel::get_color_at(size_t offset) const {
    uint16_t c = offset < _color_of.size() ? _color_of[offset] : 0;
    // Stored numbers start at 1, hence c - 1. The default colour is looked up at each call and not
    // stored with the text.
    return c == 0 || c > _palette.size() ? get_color("default_color") : _palette[c - 1];
}

double RichTextLabel::get_percent_visible() const {
    if (_visible_chars < 0) return 1.0;
    int total = get_total_character_count();
    // Empty text counts as fully shown, which also avoids dividing by zero.
    return total > 0 ? std::min(1.0, double(_visible_chars) / total) : 1.0;
}

void RichTextLabel::set_percent_visible(double percent) {
    // Also true for NaN. Storing -1 and not the present count means that text added later shows in
    // full too.
    if (!(percent < 1.0)) {
        _visible_chars = -1;
        return;
    }
    // Cut to a whole number: half of 5 characters shows 2. The count is fixed at this moment and
    // doesn't follow later changes of the text.
    _visible_chars = int(std::max(0.0, percent) * get_total_character_count());
}

int RichTextLabel::get_total_character_count() const { return int(utf8_visible_count(_plain)); }

void RichTextLabel::set_fit_content_height(bool fit) {
    if (fit == _fit_content) return;
    _fit_content = fit;
    minimum_size_changed();
}

int RichTextLabel::get_line_count() const {
    Ref<Font> font = get_font("normal_font");
    // A width of at least 1 keeps the limit positive for a control without a size. _draw_self
    // wraps with the same limit and font, so the count matches the lines it draws.
    return int(wrap_ranges(_plain, std::max(1.0, get_size().x), [&](std::string_view t) { return font->get_string_width(t); })
                   .size());
}

double RichTextLabel::get_content_height() const {
    Ref<Font> font = get_font("normal_font");
    int lines = get_line_count();
    // The separation lies only between lines: 3 lines of 20 with 4 between them make 68, not 72.
    return lines * double(font->get_height()) + std::max(0, lines - 1) * double(get_constant("line_separation"));
}

Vector2 RichTextLabel::get_minimum_size() const {
    // No width is asked for, since the text wraps to the one it gets.
    return _fit_content ? Vector2(0, get_content_height()) : Vector2();
}

void RichTextLabel::_notification(int what) {
    Super::_notification(what);
    // A new width can change the number of lines, and with it the height this label asks for.
    if (what == NOTIFICATION_RESIZED && _fit_content) minimum_size_changed();
}

void RichTextLabel::_draw_self(CanvasDrawer& drawer) {
    Ref<Font> font = get_font("normal_font");
    auto measure = [&](std::string_view t) { return font->get_string_width(t); };
    double line_h = font->get_height() + get_constant("line_separation");
    // -1 stands for no limit, and 0 for nothing left to draw.
    int64_t budget = _visible_chars < 0 ? -1 : _visible_chars;
    double y = 0;
    std::string_view text = _plain;
    for (auto [from, to] : wrap_ranges(text, std::max(1.0, get_size().x), measure)) {
        if (budget == 0) break;
        size_t end = to;
        if (budget > 0) {
            // Stop after the budget's worth of characters with ink.
            size_t i = from;
            // Steps over whole characters, so the cut never splits one. Spaces cost nothing: a
            // budget of 2 on "a b c" stops at the c and draws "a b ".
            for (; i < to; i = utf8_next(text, i)) {
                if (utf8_is_space_at(text, i)) continue;
                if (budget == 0) break;
                --budget;
            }
            end = i;
        }
        // One string per run of one colour, placed by the width of what comes before it.
        size_t seg = from;
        while (seg < end) {
            size_t stop = seg;
            while (stop < end && _color_of[stop] == _color_of[seg]) ++stop;
            std::string part(text.substr(seg, stop - seg));
            // Measured from the start of the line, since drawing a segment doesn't report where it
            // ended.
            double x = measure(text.substr(from, seg - from));
            drawer.draw_string(Vector2(x, y + font->get_ascent()), part, get_color_at(seg), font->get_size(),
                               font->get_outline_size(), font->get_outline_color());
            seg = stop;
        }
        y += line_h;
    }
}

} // namespace eng
