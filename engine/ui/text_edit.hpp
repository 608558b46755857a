#pragma once

#include <string>
#include <vector>

#include "engine/ui/control.hpp"

namespace eng {

// Several lines of text the player types. With the focus it takes printable characters, Enter
// (a new line), Tab, Backspace, Delete and the arrow keys, Home and End; `readonly` keeps the
// text as it is but still moves the caret. Every change the player makes emits `text_changed`;
// set_text does not. Theme: style boxes "normal" and "focus", colours "font_color",
// "cursor_color", font "font".
class TextEdit : public Control {
    ENG_CLASS(TextEdit, Control)
public:
    TextEdit();
    static void bind_members(ClassBinder<TextEdit>& b);

    std::string get_text() const;
    void set_text(const std::string& text);
    bool is_readonly() const { return _readonly; }
    void set_readonly(bool readonly) { _readonly = readonly; }
    int get_line_count() const { return int(_lines.size()); }
    std::string get_line(int line) const;
    int cursor_get_line() const { return _line; }
    // In characters from the start of the line.
    int cursor_get_column() const { return _column; }
    void cursor_set_line(int line);
    void cursor_set_column(int column);
    // Types `text` at the caret as the player would.
    void insert_text_at_cursor(const std::string& text);

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;

protected:
    void _gui_event(const Ref<InputEvent>& event) override;

private:
    void _insert(const std::string& text);
    void _backspace();
    void _delete();
    void _changed();

    std::vector<std::string> _lines{""};
    int _line = 0;
    int _column = 0;
    bool _readonly = false;
};

} // namespace eng
