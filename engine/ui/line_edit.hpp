#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace eng {

// One line of text the player types. With the focus it takes key presses: printable
// characters go in at the caret (up to `max_length` characters, 0 for no limit; a refused one
// emits `text_change_rejected`), Backspace and Delete remove, Left, Right, Home and End move
// the caret, Control+V pastes and Control+C copies the whole text, Enter emits
// `text_entered(text)`. Every change the player makes emits `text_changed(new_text)`;
// set_text from code does not. Other keys and non-key events go on (focus moves with ui_up,
// ui_down and Tab as usual). Theme: style boxes "normal" and "focus", colours "font_color",
// "font_color_uneditable", "font_color_placeholder", "cursor_color", font "font".
class LineEdit : public Control {
    ENG_CLASS(LineEdit, Control)
public:
    enum Align : int { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2, ALIGN_FILL = 3 };

    LineEdit();
    static void bind_members(ClassBinder<LineEdit>& b);

    const std::string& get_text() const { return _text; }
    // Cut to max_length; the caret goes to the end.
    void set_text(const std::string& text);
    void clear() { set_text(""); }
    const std::string& get_placeholder() const { return _placeholder; }
    void set_placeholder(const std::string& text) { _placeholder = text; }
    int get_max_length() const { return _max_length; }
    void set_max_length(int length);
    bool is_editable() const { return _editable; }
    void set_editable(bool editable) { _editable = editable; }
    bool is_secret() const { return _secret; }
    void set_secret(bool secret) { _secret = secret; }
    const std::string& get_secret_character() const { return _secret_char; }
    void set_secret_character(const std::string& c);
    Align get_align() const { return _align; }
    void set_align(Align align);
    // In characters from the start.
    int get_cursor_position() const { return _caret; }
    void set_cursor_position(int position);
    // Types `text` at the caret as the player would (limits, signal).
    void append_at_cursor(const std::string& text);
    void delete_char_at_cursor();

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;

protected:
    void _gui_event(const Ref<InputEvent>& event) override;

private:
    std::string _shown() const;
    void _changed();
    void _place_caret(double x);

    std::string _text;
    std::string _placeholder;
    std::string _secret_char = "*";
    int _max_length = 0;
    int _caret = 0; // characters
    Align _align = ALIGN_LEFT;
    bool _editable = true;
    bool _secret = false;
};

} // namespace eng
