#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/core/string_name.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/style_box.hpp"

namespace eng {

// Looks shared by a subtree of controls: fonts, colours, whole-number constants and style
// boxes, each by item name and by the type that asks ("Label", "Button", ...). A control finds
// an item in its own overrides, then in the theme of the nearest control above it that has the
// item, then in the default theme, trying its class and then each base class in turn.
//
// In scene files: {"type": "Theme", "props": {"default_font": {...}, "colors": {"Label":
// {"font_color": "#87f0fa"}}, "constants": {"VBoxContainer": {"separation": 2}}, "fonts": ...,
// "styles": ...}}.
class Theme : public Resource {
    ENG_CLASS(Theme, Resource)
public:
    static void bind_members(ClassBinder<Theme>& b);

    // The engine's look, used where no theme has an item.
    static const Ref<Theme>& get_default();

    const Ref<Font>& get_default_font() const { return _default_font; }
    void set_default_font(const Ref<Font>& font);

    bool has_font(const StringName& name, const StringName& type) const;
    Ref<Font> get_font(const StringName& name, const StringName& type) const; // null when absent
    void set_font(const StringName& name, const StringName& type, const Ref<Font>& font);
    bool has_color(const StringName& name, const StringName& type) const;
    Color get_color(const StringName& name, const StringName& type) const;
    void set_color(const StringName& name, const StringName& type, Color color);
    bool has_constant(const StringName& name, const StringName& type) const;
    int get_constant(const StringName& name, const StringName& type) const;
    void set_constant(const StringName& name, const StringName& type, int value);
    bool has_stylebox(const StringName& name, const StringName& type) const;
    Ref<StyleBox> get_stylebox(const StringName& name, const StringName& type) const;
    void set_stylebox(const StringName& name, const StringName& type, const Ref<StyleBox>& style);
    void clear();

    // {type: {name: item}} forms for scene files.
    Dictionary get_fonts_value() const;
    void set_fonts_value(const Dictionary& d);
    Dictionary get_colors_value() const;
    void set_colors_value(const Dictionary& d);
    Dictionary get_constants_value() const;
    void set_constants_value(const Dictionary& d);
    Dictionary get_styles_value() const;
    void set_styles_value(const Dictionary& d);

private:
    template <class T>
    using Table = std::unordered_map<StringName, std::unordered_map<StringName, T>>;

    Ref<Font> _default_font;
    Table<Ref<Font>> _fonts;
    Table<Color> _colors;
    Table<int> _constants;
    Table<Ref<StyleBox>> _styles;
};

} // namespace eng
