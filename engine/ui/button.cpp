/*
 * Measures and draws a button's content. get_minimum_size and _draw_self lay it out alike: leading
 * room, icon, gap, text, trailing room, all inside the style box's content rectangle, so a change
 * to one needs the same change in the other. Subclasses take part through the two width hooks,
 * which feed both. Setters that can alter the size announce it with minimum_size_changed, and a
 * parent container then lays out again.
 */
#include "engine/ui/button.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/text_layout.hpp"

namespace eng {

ENG_REGISTER_CLASS(Button);

void Button::bind_members(ClassBinder<Button>& b) {
    b.property("text", &Button::get_text, &Button::set_text);
    b.property("icon", &Button::get_icon, &Button::set_icon);
    b.property("flat", &Button::is_flat, &Button::set_flat);
    b.property("clip_text", &Button::is_clipping_text, &Button::set_clip_text);
    b.property("align", &Button::get_text_align, &Button::set_text_align);
}

void Button::set_text(const std::string& text) {
    // An equal text returns before the signal, so writing the same text each frame costs no
    // layout.
    if (text == _text) return;
    _text = text;
    minimum_size_changed();
}

// Measuring and drawing both go through here, so the room reserved is that of the translation and
// not of the key.
std::string Button::get_displayed_text() const { return tr(_text); }

void Button::set_icon(const Ref<Texture>& icon) {
    if (icon == _icon) return;
    _icon = icon;
    minimum_size_changed();
}

void Button::set_clip_text(bool clip) {
    if (clip == _clip) return;
    _clip = clip;
    minimum_size_changed();
}

void Button::set_text_align(TextAlign align) {
    // A rejected value leaves the old alignment. No size signal follows a good one, as it only
    // moves the content inside the box.
    if (align < ALIGN_LEFT || align > ALIGN_RIGHT)
        return log_error(cat(get_class_name(), " '", get_name(), "': unknown align ", int(align)));
    _align = align;
}

Ref<StyleBox> Button::_state_style() const {
    switch (get_draw_mode()) {
    case DRAW_PRESSED:
    case DRAW_HOVER_PRESSED: return get_stylebox("pressed");
    case DRAW_HOVER: return get_stylebox("hover");
    case DRAW_DISABLED: return get_stylebox("disabled");
    case DRAW_NORMAL: break;
    }
    return get_stylebox("normal");
}

Color Button::_state_font_color() const {
    switch (get_draw_mode()) {
    case DRAW_PRESSED:
    case DRAW_HOVER_PRESSED: return get_color("font_color_pressed");
    case DRAW_HOVER: return get_color("font_color_hover");
    case DRAW_DISABLED: return get_color("font_color_disabled");
    case DRAW_NORMAL: break;
    }
    // Reached in the normal state alone, since the others have returned. has_color is asked first
    // because get_color gives opaque black for a missing item.
    if (has_focus() && has_color("font_color_focus")) return get_color("font_color_focus");
    return get_color("font_color");
}

Vector2 Button::get_minimum_size() const {
    Ref<Font> font = get_font("font");
    std::string text = get_displayed_text();
    // Clipped text asks for no width but still for its height. Text 40 x 16 with an icon 20 x 24
    // and a gap of 4 gives 64 x 24 before the style.
    Vector2 m(_clip ? 0 : font->get_string_width(text), font->get_height());
    if (_icon) {
        Vector2 icon = _icon->get_size();
        m.x += icon.x + (text.empty() ? 0 : get_constant("hseparation"));
        m.y = std::max(m.y, icon.y);
    }
    m.x += _leading_width() + _trailing_width();
    // "normal" is measured in every state, so hovering or pressing does not change the minimum
    // size.
    if (Ref<StyleBox> style = get_stylebox("normal")) m += style->get_minimum_size();
    return m;
}

void Button::_draw_self(CanvasDrawer& drawer) {
    Rect2 box(Vector2(), get_size());
    Ref<StyleBox> style = _state_style();
    // A flat button skips the box but keeps its content margins, so its text stays where it was.
    if (!_flat && style) style->draw(drawer, box);
    Rect2 inner = style ? style->get_content_rect(box) : box;
    inner.position.x += _leading_width();
    inner.size.x = std::max(0.0, inner.size.x - _leading_width() - _trailing_width());

    Ref<Font> font = get_font("font");
    std::string text = get_displayed_text();
    if (_clip) text = clip_text(text, inner.size.x, [&](std::string_view s) { return font->get_string_width(s); });
    double text_w = font->get_string_width(text);
    double icon_w = 0;
    if (_icon) icon_w = _icon->get_size().x + (text.empty() ? 0 : get_constant("hseparation"));
    double content = icon_w + text_w;
    double x = inner.position.x;
    // Room 100 and content 65 give an offset of 17.5, floored to 17.
    if (_align == ALIGN_CENTER) x += std::floor((inner.size.x - content) / 2);
    else if (_align == ALIGN_RIGHT) x += inner.size.x - content;
    if (_icon) {
        Vector2 icon = _icon->get_size();
        Color tint = is_disabled() ? Color(1, 1, 1, 0.4) : Color(1, 1, 1, 1);
        drawer.draw_texture_rect(_icon, Rect2(x, inner.position.y + std::floor((inner.size.y - icon.y) / 2), icon.x, icon.y),
                                 Rect2(), tint);
    }
    if (!text.empty()) {
        // The ascent is added because the text is placed by its baseline.
        double y = inner.position.y + std::floor((inner.size.y - font->get_height()) / 2) + font->get_ascent();
        drawer.draw_string(Vector2(x + icon_w, y), text, _state_font_color(), font->get_size(), font->get_outline_size(),
                           font->get_outline_color());
    }
    if (has_focus())
        if (Ref<StyleBox> focus = get_stylebox("focus")) focus->draw(drawer, box);
}

} // namespace eng
