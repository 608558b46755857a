#pragma once

#include <string>

#include "engine/scene/texture.hpp"
#include "engine/ui/base_button.hpp"

namespace eng {

// A button with a text (translated when drawn, like a Label's) and an optional icon before it.
// Theme: style boxes "normal", "hover", "pressed", "disabled" and "focus" (drawn over the rest
// while it has the focus), colours "font_color", "font_color_hover", "font_color_pressed",
// "font_color_focus", "font_color_disabled", constant "hseparation" (icon to text), font "font".
class Button : public BaseButton {
    ENG_CLASS(Button, BaseButton)
public:
    enum TextAlign : int { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2 };

    static void bind_members(ClassBinder<Button>& b);

    const std::string& get_text() const { return _text; }
    void set_text(const std::string& text);
    std::string get_displayed_text() const;
    const Ref<Texture>& get_icon() const { return _icon; }
    void set_icon(const Ref<Texture>& icon);
    // No box, only the text and icon.
    bool is_flat() const { return _flat; }
    void set_flat(bool flat) { _flat = flat; }
    bool is_clipping_text() const { return _clip; }
    void set_clip_text(bool clip);
    TextAlign get_text_align() const { return _align; }
    void set_text_align(TextAlign align);

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;

protected:
    // The style box and text colour for the current state.
    Ref<StyleBox> _state_style() const;
    Color _state_font_color() const;
    // Room taken on the left before the text (CheckBox draws its box there).
    virtual double _leading_width() const { return 0; }
    // Room kept on the right after the text (OptionButton's arrow).
    virtual double _trailing_width() const { return 0; }

private:
    std::string _text;
    Ref<Texture> _icon;
    TextAlign _align = ALIGN_CENTER;
    bool _flat = false;
    bool _clip = false;
};

} // namespace eng
