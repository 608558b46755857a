/*
 * Edits, measures and draws a single line of UTF-8 text. The caret is a character index between 0
 * and the text's length, and utf8_offset turns it into a byte offset wherever the string is cut or
 * measured. Key presses arrive in _gui_event and change the text through append_at_cursor and
 * delete_char_at_cursor, which finish in _changed to emit the signal. No scroll position is
 * stored: _draw_self works it out from the caret on each draw.
 */
#include "engine/ui/line_edit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/input_event.hpp"
#include "engine/platform/os.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/text_layout.hpp"

namespace eng {

ENG_REGISTER_CLASS(LineEdit);

namespace {
constexpr int MIN_WIDTH_CHARS = 4; // a field is at least this many "M"s wide
}

void LineEdit::bind_members(ClassBinder<LineEdit>& b) {
    b.property("text", &LineEdit::get_text, &LineEdit::set_text);
    b.property("placeholder_text", &LineEdit::get_placeholder, &LineEdit::set_placeholder);
    b.property("max_length", &LineEdit::get_max_length, &LineEdit::set_max_length);
    b.property("editable", &LineEdit::is_editable, &LineEdit::set_editable);
    b.property("secret", &LineEdit::is_secret, &LineEdit::set_secret);
    b.property("secret_character", &LineEdit::get_secret_character, &LineEdit::set_secret_character);
    b.property("align", &LineEdit::get_align, &LineEdit::set_align);
    b.property("caret_position", &LineEdit::get_cursor_position, &LineEdit::set_cursor_position);
    b.method("clear", &LineEdit::clear);
    b.method("append_at_cursor", &LineEdit::append_at_cursor);
    b.method("delete_char_at_cursor", &LineEdit::delete_char_at_cursor);
    b.signal("text_changed", {"new_text"});
    b.signal("text_entered", {"new_text"});
    b.signal("text_change_rejected");
}

LineEdit::LineEdit() {
    _set_minimum_size_cached(true);
    // Keys go to the focus owner only, so without a focus mode the field could not be typed in.
    set_focus_mode(FOCUS_ALL);
}

void LineEdit::set_text(const std::string& text) {
    _text = text;
    // The limit counts characters while resize() takes bytes: with a limit of 3, "héllo" is cut to
    // "hél", which is 4 bytes.
    if (_max_length > 0 && utf8_length(_text) > size_t(_max_length)) _text.resize(utf8_offset(_text, size_t(_max_length)));
    _caret = int(utf8_length(_text));
}

void LineEdit::set_max_length(int length) {
    _max_length = std::max(0, length);
    // Setting the same text again applies the new limit to it. It also moves the caret to the end,
    // and emits no text_changed.
    set_text(_text);
}

void LineEdit::set_secret_character(const std::string& c) {
    if (c.empty()) return log_error(cat("LineEdit '", get_name(), "': the secret character can't be empty"));
    // Keeps the first character only, however many bytes it has, so that _shown() has one
    // character for each character of the text.
    _secret_char = c.substr(0, utf8_next(c, 0));
}

void LineEdit::set_align(Align align) {
    if (align < ALIGN_LEFT || align > ALIGN_FILL) return log_error(cat("LineEdit '", get_name(), "': unknown align ", int(align)));
    _align = align;
}

// The clamp keeps the caret valid for the conversions to size_t elsewhere, and lets callers pass
// _caret - 1 or _caret + 1 without checking the ends.
void LineEdit::set_cursor_position(int position) { _caret = std::clamp(position, 0, int(utf8_length(_text))); }

// A listener of text_changed may free the field, so its id is taken first and looked up before
// `this` is used again.
void LineEdit::_changed() {
    ObjectID self = get_instance_id();
    emit_signal("text_changed", _text);
    if (ObjectDB::get(self)) minimum_size_changed();
}

// Doesn't look at _editable; _gui_event checks that before it calls, so code can insert into a
// field the player can't edit.
void LineEdit::append_at_cursor(const std::string& text) {
    if (text.empty()) return;
    std::string add = text;
    if (_max_length > 0) {
        // The comparison comes first because an unsigned subtraction would wrap round. With a
        // limit of 5, "abc" in the field and "wxyz" added, room is 2: text_change_rejected is
        // emitted, then "wx" goes in.
        size_t room = size_t(_max_length) > utf8_length(_text) ? size_t(_max_length) - utf8_length(_text) : 0;
        if (utf8_length(add) > room) {
            add.resize(utf8_offset(add, room));
            ObjectID self = get_instance_id();
            emit_signal("text_change_rejected");
            if (!ObjectDB::get(self)) return;
        }
    }
    // Nothing fitted, so the text is unchanged and text_changed must not be emitted.
    if (add.empty()) return;
    // The offset is taken after the rejection signal, whose listeners may have changed the text or
    // the caret.
    size_t at = utf8_offset(_text, size_t(_caret));
    _text.insert(at, add);
    _caret += int(utf8_length(add));
    _changed();
}

void LineEdit::delete_char_at_cursor() {
    size_t at = utf8_offset(_text, size_t(_caret));
    // With the caret at the end there is nothing to remove, and no signal is emitted.
    if (at >= _text.size()) return;
    _text.erase(at, utf8_next(_text, at) - at);
    _changed();
}

std::string LineEdit::_shown() const {
    if (!_secret) return _text;
    std::string s;
    for (size_t n = utf8_length(_text); n > 0; --n) s += _secret_char;
    return s;
}

void LineEdit::_place_caret(double x) {
    Ref<Font> font = get_font("font");
    Ref<StyleBox> style = get_stylebox("normal");
    double left = style ? style->get_margin(StyleBox::SIDE_LEFT) : 0;
    // Widths come from what is shown, so a secret field measures its secret characters. Their
    // number equals that of the real text, so the index found also fits _text.
    std::string shown = _shown();
    int n = int(utf8_length(shown));
    int best = n;
    for (int i = 0; i <= n; ++i) {
        double w = font->get_string_width(std::string_view(shown).substr(0, utf8_offset(shown, size_t(i))));
        // Takes the first position at or right of x: with a margin of 4 and characters 10 wide, x
        // = 17 passes 4 and 14 and stops at 24, giving caret 2. Past the last character, `best`
        // stays at the end.
        if (left + w >= x) {
            best = i;
            break;
        }
    }
    set_cursor_position(best);
}

// A `break` in the switch leads to accept_event() at the end, while a plain return leaves the
// event to others, such as the focus moves. Left and Right are accepted even at the ends of the
// text, so they never move the focus out of the field.
void LineEdit::_gui_event(const Ref<InputEvent>& event) {
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get())) {
        if (mb->get_button_index() == MOUSE_BUTTON_LEFT && mb->is_pressed()) {
            _place_caret(mb->get_position().x);
            accept_event();
        }
        return;
    }
    auto* key = dynamic_cast<const InputEventKey*>(event.get());
    if (!key || !key->is_pressed()) return;
    uint32_t code = key->get_scancode();
    bool command = key->get_control() || key->get_meta();
    int length = int(utf8_length(_text));
    switch (code) {
    case KEY_LEFT: set_cursor_position(_caret - 1); break;
    case KEY_RIGHT: set_cursor_position(_caret + 1); break;
    case KEY_HOME: set_cursor_position(0); break;
    case KEY_END: set_cursor_position(length); break;
    case KEY_BACKSPACE:
        if (!_editable || _caret == 0) break;
        // Backspace is a step back followed by Delete: in "abc" with the caret at 2 it moves to 1
        // and removes "b". The check for 0 above keeps the index from going negative.
        --_caret;
        delete_char_at_cursor();
        break;
    case KEY_DELETE:
        if (_editable) delete_char_at_cursor();
        break;
    case KEY_ENTER:
    case KEY_KP_ENTER:
        // Accepted before the signal, and nothing follows it, since a listener of text_entered may
        // free the field.
        accept_event();
        emit_signal("text_entered", _text);
        return;
    default:
        if (command && code == 'V') {
            std::string pasted = OS::get().get_clipboard();
            // The field has one line, so line breaks are dropped: "a\nb" is pasted as "ab".
            std::erase_if(pasted, [](char c) { return c == '\n' || c == '\r'; });
            if (_editable) append_at_cursor(pasted);
            break;
        }
        if (command && code == 'C') {
            // A secret text is not put on the clipboard, but the key press is still accepted.
            if (!_secret) OS::get().set_clipboard(_text);
            break;
        }
        // Codes below 32 are control characters, and 0 stands for a key that types nothing.
        // Returning here lets Tab go on to move the focus.
        if (command || key->get_unicode() < 32 || key->get_unicode() == 127) return; // not ours
        if (_editable) append_at_cursor(utf8_encode(key->get_unicode()));
        break;
    }
    accept_event();
}

// The text plays no part, so the field does not grow while typing: with an "M" 12 wide it asks for
// 48 plus what the style box needs.
Vector2 LineEdit::get_minimum_size() const {
    Ref<Font> font = get_font("font");
    Vector2 m(font->get_string_width("M") * MIN_WIDTH_CHARS, font->get_height());
    if (Ref<StyleBox> style = get_stylebox("normal")) m += style->get_minimum_size();
    return m;
}

void LineEdit::_draw_self(CanvasDrawer& drawer) {
    Rect2 box(Vector2(), get_size());
    Ref<StyleBox> style = get_stylebox("normal");
    if (style) style->draw(drawer, box);
    Rect2 inner = style ? style->get_content_rect(box) : box;
    Ref<Font> font = get_font("font");
    auto width = [&](std::string_view s) { return font->get_string_width(s); };
    std::string shown = _shown();
    bool placeholder = shown.empty() && !_placeholder.empty();
    std::string text = placeholder ? tr(_placeholder) : shown;
    // Measured on `shown` and not on `text`, so the caret sits at the start of a placeholder.
    double caret_x = width(std::string_view(shown).substr(0, utf8_offset(shown, size_t(_caret))));
    double text_w = width(text);
    double x = 0;
    if (_align == ALIGN_CENTER) x = std::floor((inner.size.x - text_w) / 2);
    else if (_align == ALIGN_RIGHT) x = inner.size.x - text_w;
    // Keep the caret in view in a long text.
    if (x + caret_x > inner.size.x - 1) x = inner.size.x - 1 - caret_x;
    // The step above pulls a long text left: with 100 of room and the caret at 150, x becomes -51
    // and the caret is drawn at 99, its one pixel still inside. This one handles the other side:
    // right-aligned text 150 wide starts at x = -50, and a caret at 0 brings it back to 0.
    if (x + caret_x < 0) x = -caret_x;
    double y = inner.position.y + std::floor((inner.size.y - font->get_height()) / 2);
    // Only the characters that fit are drawn: there is no clipping to stop the rest.
    size_t from = 0;
    double skipped = 0;
    // Drops characters that end at or before the left edge. With x = -51 and characters 10 wide,
    // five go (-51 + 50 <= 0) and the sixth, ending at 9, stays; `skipped` is then 50 and drawing
    // starts at -1.
    while (from < text.size() && x + width(std::string_view(text).substr(0, utf8_next(text, from))) <= 0) {
        from = utf8_next(text, from);
        skipped = width(std::string_view(text).substr(0, from));
    }
    // Text that starts inside the box has less room: 100 wide with a start at 30 leaves 70. A
    // start left of the edge counts as 0.
    std::string visible = clip_text(std::string_view(text).substr(from), inner.size.x - std::max(0.0, x + skipped), width);
    Color color = placeholder ? get_color("font_color_placeholder")
                              : (_editable ? get_color("font_color") : get_color("font_color_uneditable"));
    if (!visible.empty())
        drawer.draw_string(Vector2(inner.position.x + x + skipped, y + font->get_ascent()), visible, color, font->get_size(),
                           font->get_outline_size(), font->get_outline_color());
    if (has_focus()) {
        drawer.draw_rect(Rect2(inner.position.x + x + caret_x, y, 1, font->get_height()), get_color("cursor_color"));
        if (Ref<StyleBox> focus = get_stylebox("focus")) focus->draw(drawer, box);
    }
}

} // namespace eng
