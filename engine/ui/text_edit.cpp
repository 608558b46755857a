/*
 * Holds editable text as a vector of lines without their line breaks, plus a caret given as a line
 * index and a character column. Key events arrive in _gui_event, which either moves the caret
 * through the cursor setters or edits through insert_text_at_cursor, _backspace and _delete; these
 * three finish in _changed, which notifies listeners. The vector holds at least one line at all
 * times, so the caret's line can be indexed without a check. Columns count characters while the
 * strings are bytes, so edits first convert with utf8_offset. Drawing derives the scroll position
 * from the caret and stores none.
 */
#include "engine/ui/text_edit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/input_event.hpp"
#include "engine/platform/os.hpp"
#include "engine/ui/text_layout.hpp"

namespace eng {

ENG_REGISTER_CLASS(TextEdit);

void TextEdit::bind_members(ClassBinder<TextEdit>& b) {
    b.property("text", &TextEdit::get_text, &TextEdit::set_text);
    b.property("readonly", &TextEdit::is_readonly, &TextEdit::set_readonly);
    b.method("get_line_count", &TextEdit::get_line_count);
    b.method("get_line", &TextEdit::get_line);
    b.method("cursor_get_line", &TextEdit::cursor_get_line);
    b.method("cursor_get_column", &TextEdit::cursor_get_column);
    b.method("cursor_set_line", &TextEdit::cursor_set_line);
    b.method("cursor_set_column", &TextEdit::cursor_set_column);
    b.method("insert_text_at_cursor", &TextEdit::insert_text_at_cursor);
    b.signal("text_changed");
    b.signal("cursor_changed");
}

TextEdit::TextEdit() {
    _set_minimum_size_cached(true);
    set_focus_mode(FOCUS_ALL);
}

std::string TextEdit::get_text() const {
    std::string out;
    for (size_t i = 0; i < _lines.size(); ++i) {
        // The break goes before each line but the first, so "a" and "b" give "a\nb" with nothing
        // trailing, and a single blank line gives an empty string.
        if (i) out += '\n';
        out += _lines[i];
    }
    return out;
}

void TextEdit::set_text(const std::string& text) {
    _lines.clear();
    size_t start = 0;
    // The piece after the last break is stored too, even when blank: "" gives one blank line and
    // "a\n" gives "a" and "". This keeps _lines from ever being empty.
    while (true) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Drops the carriage return of a "\r\n" ending, so get_text gives such text back with
        // plain "\n".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        _lines.push_back(std::move(line));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // The caret stays where it was if the new text reaches that far. The line is limited first
    // because the column limit is measured on the line it ends up on.
    _line = std::min(_line, int(_lines.size()) - 1);
    _column = std::min(_column, int(utf8_length(_lines[size_t(_line)])));
    minimum_size_changed();
}

std::string TextEdit::get_line(int line) const {
    // A bad index is logged and yields an empty string, the same result as a blank line, so
    // callers compare with get_line_count to tell them apart.
    if (line < 0 || line >= int(_lines.size())) {
        log_error(cat("TextEdit '", get_name(), "': no line ", line));
        return {};
    }
    return _lines[size_t(line)];
}

void TextEdit::cursor_set_line(int line) {
    // Out-of-range lines are pulled to the nearest valid one, which lets the Up and Down keys pass
    // _line - 1 or _line + 1 unchecked. The column then shrinks to fit a shorter line, and the
    // former column is not remembered.
    _line = std::clamp(line, 0, int(_lines.size()) - 1);
    _column = std::min(_column, int(utf8_length(_lines[size_t(_line)])));
    emit_signal("cursor_changed");
}

void TextEdit::cursor_set_column(int column) {
    _column = std::clamp(column, 0, int(utf8_length(_lines[size_t(_line)])));
    emit_signal("cursor_changed");
}

void TextEdit::_changed() {
    // A handler of text_changed may free this object, so the id is taken beforehand and looked up
    // again before any member is used.
    ObjectID self = get_instance_id();
    emit_signal("text_changed");
    if (ObjectDB::get(self)) minimum_size_changed();
}

void TextEdit::_insert(const std::string& text) {
    std::string& line = _lines[size_t(_line)];
    size_t at = utf8_offset(line, size_t(_column));
    // The text after the caret is cut off and put back behind the last inserted piece. With the
    // caret at column 2 of "hello", inserting "X\nY" leaves "heX" and "Yllo", and the caret on the
    // second line at column 1.
    std::string tail = line.substr(at);
    line.resize(at);
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string piece = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Indexes _lines afresh instead of using `line`, since the insert below can reallocate the
        // vector and leave that reference dangling.
        _lines[size_t(_line)] += piece;
        if (nl == std::string::npos) {
            // Measured before the tail is added back, so the caret lands right after the inserted
            // text.
            _column = int(utf8_length(_lines[size_t(_line)]));
            break;
        }
        _lines.insert(_lines.begin() + _line + 1, std::string());
        ++_line;
        start = nl + 1;
    }
    _lines[size_t(_line)] += tail;
}

void TextEdit::insert_text_at_cursor(const std::string& text) {
    if (text.empty()) return;
    _insert(text);
    _changed();
}

void TextEdit::_backspace() {
    if (_column > 0) {
        std::string& line = _lines[size_t(_line)];
        size_t at = utf8_offset(line, size_t(_column));
        // Removes the whole character before the caret, which may be several bytes, so the column
        // drops by just one.
        size_t prev = utf8_prev(line, at);
        line.erase(prev, at - prev);
        --_column;
    } else if (_line > 0) {
        // At the start of a line, the line joins the one above. The old length of the upper line
        // is read before appending because it is where the caret goes: "ab" and "cd" become "abcd"
        // with the caret at column 2.
        _column = int(utf8_length(_lines[size_t(_line - 1)]));
        _lines[size_t(_line - 1)] += _lines[size_t(_line)];
        _lines.erase(_lines.begin() + _line);
        --_line;
    } else {
        return;
    }
    _changed();
}

void TextEdit::_delete() {
    std::string& line = _lines[size_t(_line)];
    size_t at = utf8_offset(line, size_t(_column));
    // The caret stays put in both cases. At the end of a line the next one is appended and then
    // erased; erasing a later element leaves the `line` reference valid.
    if (at < line.size()) {
        line.erase(at, utf8_next(line, at) - at);
    } else if (_line + 1 < int(_lines.size())) {
        line += _lines[size_t(_line + 1)];
        _lines.erase(_lines.begin() + _line + 1);
    } else {
        return;
    }
    _changed();
}

void TextEdit::_gui_event(const Ref<InputEvent>& event) {
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get())) {
        // A left press is consumed without moving the caret.
        if (mb->get_button_index() == MOUSE_BUTTON_LEFT && mb->is_pressed()) accept_event();
        return;
    }
    auto* key = dynamic_cast<const InputEventKey*>(event.get());
    // Releases and other kinds of event return without accept_event, as do the key combinations
    // this control has no use for.
    if (!key || !key->is_pressed()) return;
    uint32_t code = key->get_scancode();
    bool command = key->get_control() || key->get_meta();
    int line_len = int(utf8_length(_lines[size_t(_line)]));
    switch (code) {
    case KEY_LEFT:
        if (_column > 0) cursor_set_column(_column - 1);
        else if (_line > 0) {
            // The line has to change first, because cursor_set_column limits the column to the
            // current line. cursor_changed is therefore emitted twice here.
            cursor_set_line(_line - 1);
            cursor_set_column(int(utf8_length(_lines[size_t(_line)])));
        }
        break;
    case KEY_RIGHT:
        if (_column < line_len) cursor_set_column(_column + 1);
        else if (_line + 1 < int(_lines.size())) {
            cursor_set_line(_line + 1);
            cursor_set_column(0);
        }
        break;
    case KEY_UP: cursor_set_line(_line - 1); break;
    case KEY_DOWN: cursor_set_line(_line + 1); break;
    case KEY_HOME: cursor_set_column(0); break;
    case KEY_END: cursor_set_column(line_len); break;
    case KEY_BACKSPACE:
        // In read-only mode the key does nothing but is still accepted below.
        if (!_readonly) _backspace();
        break;
    case KEY_DELETE:
        if (!_readonly) _delete();
        break;
    case KEY_ENTER:
    case KEY_KP_ENTER:
        if (!_readonly) insert_text_at_cursor("\n");
        break;
    case KEY_TAB:
        if (command || key->get_shift()) return; // leave focus moves to the map
        if (!_readonly) insert_text_at_cursor("\t");
        break;
    default:
        if (command && code == 'V') {
            if (!_readonly) insert_text_at_cursor(OS::get().get_clipboard());
            break;
        }
        if (command && code == 'C') {
            // There is no selection, so copying takes the entire text; it works in read-only mode
            // too.
            OS::get().set_clipboard(get_text());
            break;
        }
        // Control characters (below 32, and 127) and unknown shortcuts are not typed, and the
        // event stays unaccepted.
        if (command || key->get_unicode() < 32 || key->get_unicode() == 127) return;
        if (!_readonly) insert_text_at_cursor(utf8_encode(key->get_unicode()));
        break;
    }
    accept_event();
}

Vector2 TextEdit::get_minimum_size() const {
    // Room for one line of text inside the style box; the text itself adds nothing to the minimum.
    Vector2 m;
    if (Ref<StyleBox> style = get_stylebox("normal")) m = style->get_minimum_size();
    return m + Vector2(0, get_font("font")->get_height());
}

void TextEdit::_draw_self(CanvasDrawer& drawer) {
    Rect2 box(Vector2(), get_size());
    Ref<StyleBox> style = get_stylebox("normal");
    if (style) style->draw(drawer, box);
    Rect2 inner = style ? style->get_content_rect(box) : box;
    Ref<Font> font = get_font("font");
    auto width = [&](std::string_view s) { return font->get_string_width(s); };
    double h = font->get_height();
    // Scroll whole lines so the caret's line is in view.
    int fit = std::max(1, int(inner.size.y / std::max(1.0, h)));
    int first = std::max(0, _line - fit + 1);
    Color color = get_color("font_color");
    for (int i = first; i < int(_lines.size()) && i < first + fit; ++i) {
        double y = inner.position.y + (i - first) * h;
        std::string line = clip_text(_lines[size_t(i)], inner.size.x, width);
        if (!line.empty())
            drawer.draw_string(Vector2(inner.position.x, y + font->get_ascent()), line, color, font->get_size(),
                               font->get_outline_size(), font->get_outline_color());
        if (i == _line && has_focus()) {
            const std::string& full = _lines[size_t(i)];
            // The caret is measured on the unclipped line. If it lies beyond the box it is held at
            // the right edge: 350 in a box 200 wide is drawn at 199.
            double cx = width(std::string_view(full).substr(0, utf8_offset(full, size_t(_column))));
            drawer.draw_rect(Rect2(inner.position.x + std::min(cx, inner.size.x - 1), y, 1, h), get_color("cursor_color"));
        }
    }
    if (has_focus())
        if (Ref<StyleBox> focus = get_stylebox("focus")) focus->draw(drawer, box);
}

} // namespace eng
