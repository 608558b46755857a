/*
 * Keeps fonts, colours, constants and style boxes in four nested maps, keyed by type and then by
 * item name, and builds the default theme that the program shares. Lookups go through one helper
 * that never inserts, while single-item setters write an entry and announce the change. Whole
 * tables are converted to and from dictionaries by a pair of templates; loading replaces the old
 * table, logs and drops bad entries, and announces one change at the end. A missing item reads as
 * a null reference, a zero or a default colour, so callers that must tell absence from a stored
 * value ask the matching has method first.
 */
#include "engine/ui/theme.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace eng {

ENG_REGISTER_CLASS(Theme);

void Theme::bind_members(ClassBinder<Theme>& b) {
    b.property("default_font", &Theme::get_default_font, &Theme::set_default_font);
    // Each table is a single property, so assigning one from content replaces that whole table;
    // the bound methods further down change one item at a time.
    b.property("fonts", &Theme::get_fonts_value, &Theme::set_fonts_value);
    b.property("colors", &Theme::get_colors_value, &Theme::set_colors_value);
    b.property("constants", &Theme::get_constants_value, &Theme::set_constants_value);
    b.property("styles", &Theme::get_styles_value, &Theme::set_styles_value);
    b.method("has_color", &Theme::has_color);
    b.method("get_color", &Theme::get_color);
    b.method("set_color", &Theme::set_color);
    b.method("has_constant", &Theme::has_constant);
    b.method("get_constant", &Theme::get_constant);
    b.method("set_constant", &Theme::set_constant);
    b.method("get_font", &Theme::get_font);
    b.method("set_font", &Theme::set_font);
    b.method("get_stylebox", &Theme::get_stylebox);
    b.method("set_stylebox", &Theme::set_stylebox);
}

namespace {

// Gives a pointer into the table, or null when the type or the name is missing. It uses find
// because operator[] would add empty entries on a mere query and cannot work on a const table. The
// pointer dies with its entry, so callers copy the item out at once. Note the argument order: name
// comes before type, although the table is indexed by type first.
template <class T>
const T* find_item(const std::unordered_map<StringName, std::unordered_map<StringName, T>>& table,
                   const StringName& name, const StringName& type) {
    auto t = table.find(type);
    if (t == table.end()) return nullptr;
    auto i = t->second.find(name);
    return i == t->second.end() ? nullptr : &i->second;
}

// Type and item names in a stable order, so a saved theme reads the same every time.
template <class T, class Fn>
Dictionary table_to_value(const std::unordered_map<StringName, std::unordered_map<StringName, T>>& table, Fn to) {
    std::vector<StringName> types;
    // Unordered maps iterate in no fixed order, so the keys are copied out and sorted before
    // anything is written.
    for (const auto& [type, items] : table) types.push_back(type);
    std::sort(types.begin(), types.end());
    Dictionary out;
    for (const StringName& type : types) {
        const auto& items = table.at(type);
        std::vector<StringName> names;
        for (const auto& [name, item] : items) names.push_back(name);
        std::sort(names.begin(), names.end());
        Dictionary d;
        // The keys were just collected from this same map, so at() cannot throw here; `to` turns
        // the stored item into a Value.
        for (const StringName& name : names) d.set(Value(name), to(items.at(name)));
        out.set(Value(type), Value(d));
    }
    return out;
}

// Calls `put(type, name, value)` for each entry of {type: {name: value}}; wrong shapes are logged.
template <class Fn>
void table_from_value(const Dictionary& d, const char* what, Fn put) {
    // A bad type entry loses its whole group, a bad item name only that item. Given {"Label":
    // {"font_color": "#87f0fa"}, "Button": 3}, the Label colour is passed on and the Button entry
    // is logged and skipped.
    for (const auto& [type, items] : d) {
        const Dictionary* entries = items.as_dictionary();
        if (!type.is_string() || !entries) {
            log_error(cat("Theme ", what, ": each entry must be a type name with a dictionary of items"));
            continue;
        }
        for (const auto& [name, value] : *entries) {
            if (!name.is_string()) {
                log_error(cat("Theme ", what, " of ", type.to_string(), ": item names must be text"));
                continue;
            }
            // Only the shape has been checked so far; whether the value suits the table is for
            // `put` to decide.
            put(type.to_string_name(), name.to_string_name(), value);
        }
    }
}

// Makes a new box on every call, with the same border width and margin on all four sides. Called
// with a background alone it gives a transparent border of width 0 and a margin of 2.
Ref<StyleBoxFlat> flat(Color bg, Color border = Color(0, 0, 0, 0), int border_width = 0, double margin = 2) {
    auto s = Ref<StyleBoxFlat>::make();
    s->set_bg_color(bg);
    s->set_border_color(border);
    s->set_border_width_all(border_width);
    // The cast relies on the four sides being numbered 0 to 3.
    for (int side = 0; side < 4; ++side) s->set_default_margin(StyleBox::Side(side), margin);
    return s;
}

// Fills a new theme through the public setters. It runs during static initialization, so whatever
// it calls must already work before main starts. Item and type names are plain strings that must
// match the lookups exactly: a misspelt one raises no error, it just adds an entry that nobody
// finds.
Ref<Theme> make_default_theme() {
    auto t = Ref<Theme>::make();
    t->set_resource_name("default");
    t->set_default_font(Ref<Font>::make());
    const Color text(0.88, 0.88, 0.88, 1), text_hover(0.94, 0.94, 0.94, 1), text_pressed(1, 1, 1, 1),
        text_disabled(0.9, 0.9, 0.9, 0.3), white(1, 1, 1, 1), clear(0, 0, 0, 0);
    // Button faces and tabs share this palette: hover is lighter than the resting face and pressed
    // is darker.
    const Color face(0.16, 0.16, 0.2, 1), face_hover(0.22, 0.22, 0.28, 1), face_pressed(0.1, 0.1, 0.13, 1),
        edge(0.38, 0.38, 0.46, 1);

    t->set_color("font_color", "Label", white);
    // The shadow colour has zero alpha although its offsets are already 1.
    t->set_color("font_color_shadow", "Label", clear);
    t->set_color("font_outline_modulate", "Label", white);
    t->set_constant("shadow_offset_x", "Label", 1);
    t->set_constant("shadow_offset_y", "Label", 1);
    t->set_constant("line_spacing", "Label", 0);
    t->set_color("default_color", "RichTextLabel", white);
    t->set_constant("line_separation", "RichTextLabel", 0);

    // These types take the same text colours, and focus reuses the hover colour. OptionButton gets
    // no style boxes of its own in this function, so a lookup for one has to go on to a base
    // class.
    for (const char* type : {"Button", "OptionButton", "CheckBox", "TabContainer"}) {
        t->set_color("font_color", type, text);
        t->set_color("font_color_hover", type, text_hover);
        t->set_color("font_color_pressed", type, text_pressed);
        t->set_color("font_color_focus", type, text_hover);
        t->set_color("font_color_disabled", type, text_disabled);
    }
    t->set_constant("hseparation", "Button", 2);
    t->set_stylebox("normal", "Button", flat(face, edge, 1));
    t->set_stylebox("hover", "Button", flat(face_hover, edge, 1));
    t->set_stylebox("pressed", "Button", flat(face_pressed, edge, 1));
    t->set_stylebox("disabled", "Button", flat(Color(0.16, 0.16, 0.2, 0.5), Color(0.38, 0.38, 0.46, 0.5), 1));
    // The fill is clear, so only the border shows and nothing beneath the box is hidden.
    t->set_stylebox("focus", "Button", flat(clear, Color(1, 1, 1, 0.75), 1));
    auto empty = Ref<StyleBoxEmpty>::make();
    // These are real entries holding an empty box, not gaps: the lookup stops at CheckBox instead
    // of going on to a base class. One object serves all five states, so changing it changes them
    // all.
    for (const char* name : {"normal", "hover", "pressed", "disabled", "focus"}) t->set_stylebox(name, "CheckBox", empty);
    t->set_constant("check_size", "CheckBox", 7);
    t->set_constant("hseparation", "CheckBox", 3);
    t->set_color("check_color", "CheckBox", white);
    t->set_constant("arrow_margin", "OptionButton", 2);

    // With border width and margin both 0, these two panels add no inset of their own, unlike
    // PopupPanel with its edge and margin of 2.
    t->set_stylebox("panel", "Panel", flat(Color(0.08, 0.08, 0.1, 0.9), clear, 0, 0));
    t->set_stylebox("panel", "PanelContainer", flat(Color(0.08, 0.08, 0.1, 0.9), clear, 0, 0));
    t->set_stylebox("panel", "PopupPanel", flat(Color(0.1, 0.1, 0.13, 1), edge, 1, 2));

    t->set_color("font_color", "LineEdit", text);
    t->set_color("font_color_uneditable", "LineEdit", text_disabled);
    t->set_color("font_color_placeholder", "LineEdit", Color(0.88, 0.88, 0.88, 0.4));
    t->set_color("cursor_color", "LineEdit", white);
    t->set_stylebox("normal", "LineEdit", flat(Color(0.06, 0.06, 0.08, 1), edge, 1));
    t->set_stylebox("focus", "LineEdit", flat(clear, Color(1, 1, 1, 0.75), 1));
    t->set_color("font_color", "TextEdit", text);
    t->set_color("cursor_color", "TextEdit", white);
    t->set_stylebox("normal", "TextEdit", flat(Color(0.06, 0.06, 0.08, 1), edge, 1));
    t->set_stylebox("focus", "TextEdit", flat(clear, Color(1, 1, 1, 0.75), 1));

    t->set_stylebox("bg", "ProgressBar", flat(Color(0.06, 0.06, 0.08, 1), edge, 1, 1));
    t->set_stylebox("fg", "ProgressBar", flat(Color(0.3, 0.55, 0.85, 1), clear, 0, 0));
    t->set_color("font_color", "ProgressBar", white);
    // Horizontal and vertical variants are stored under their own type names with equal values.
    // Each has its own box, so editing one in place leaves the other alone.
    t->set_stylebox("slider", "HSlider", flat(Color(0.3, 0.3, 0.36, 1), clear, 0, 0));
    t->set_stylebox("slider", "VSlider", flat(Color(0.3, 0.3, 0.36, 1), clear, 0, 0));
    t->set_stylebox("grabber_area", "HSlider", flat(Color(0.5, 0.5, 0.6, 1), clear, 0, 0));
    t->set_stylebox("grabber_area", "VSlider", flat(Color(0.5, 0.5, 0.6, 1), clear, 0, 0));
    t->set_color("grabber_color", "HSlider", white);
    t->set_color("grabber_color", "VSlider", white);
    t->set_constant("grabber_size", "HSlider", 4);
    t->set_constant("grabber_size", "VSlider", 4);
    t->set_stylebox("scroll", "HScrollBar", flat(Color(0.1, 0.1, 0.12, 0.6), clear, 0, 0));
    t->set_stylebox("scroll", "VScrollBar", flat(Color(0.1, 0.1, 0.12, 0.6), clear, 0, 0));
    t->set_stylebox("grabber", "HScrollBar", flat(Color(0.5, 0.5, 0.6, 1), clear, 0, 0));
    t->set_stylebox("grabber", "VScrollBar", flat(Color(0.5, 0.5, 0.6, 1), clear, 0, 0));
    t->set_constant("thickness", "HScrollBar", 3);
    t->set_constant("thickness", "VScrollBar", 3);

    // A type's own entry is found before a base class's, so changing only the BoxContainer value
    // would leave HBoxContainer and VBoxContainer at 4. Change all three together.
    t->set_constant("separation", "BoxContainer", 4);
    t->set_constant("separation", "HBoxContainer", 4);
    t->set_constant("separation", "VBoxContainer", 4);
    t->set_constant("hseparation", "GridContainer", 4);
    t->set_constant("vseparation", "GridContainer", 4);
    t->set_constant("hseparation", "HFlowContainer", 4);
    t->set_constant("vseparation", "HFlowContainer", 4);
    t->set_constant("hseparation", "VFlowContainer", 4);
    t->set_constant("vseparation", "VFlowContainer", 4);
    // A missing constant also reads as 0, but with these entries has_constant answers true and the
    // search ends here.
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"})
        t->set_constant(side, "MarginContainer", 0);
    t->set_constant("separation", "HSeparator", 4);
    t->set_constant("separation", "VSeparator", 4);
    t->set_color("color", "HSeparator", Color(0.5, 0.5, 0.56, 1));
    t->set_color("color", "VSeparator", Color(0.5, 0.5, 0.56, 1));

    t->set_stylebox("panel", "TabContainer", flat(Color(0.08, 0.08, 0.1, 0.9), clear, 0, 2));
    t->set_stylebox("tab_fg", "TabContainer", flat(face_hover, edge, 1, 2));
    t->set_stylebox("tab_bg", "TabContainer", flat(face, edge, 1, 2));
    // This is the resting face colour at half alpha; unlike the disabled Button box, it keeps the
    // edge opaque.
    t->set_stylebox("tab_disabled", "TabContainer", flat(Color(0.16, 0.16, 0.2, 0.5), edge, 1, 2));
    t->set_constant("hseparation", "TabContainer", 1);
    return t;
}

} // namespace

const Ref<Theme>& Theme::get_default() {
    // A function-local static is built once, on the first call, so other static initializers may
    // ask for the theme in any order. Everyone gets the same object: a setter called on it changes
    // the fallback look for the whole program.
    static Ref<Theme> theme = make_default_theme();
    return theme;
}

namespace {
// Built before main: the default theme lives for the whole run, so code (and tests) that count
// live objects never see it appear halfway.
[[maybe_unused]] const bool default_theme_built = (Theme::get_default(), true);
} // namespace

void Theme::set_default_font(const Ref<Font>& font) {
    // As in the other setters here, the new value is not compared with the old, so assigning the
    // same font still announces a change.
    _default_font = font;
    emit_changed();
}

// An entry holding a null reference counts as absent, so a stored null and a missing entry look
// the same to callers.
bool Theme::has_font(const StringName& name, const StringName& type) const {
    const Ref<Font>* f = find_item(_fonts, name, type);
    return f && f->is_valid();
}
Ref<Font> Theme::get_font(const StringName& name, const StringName& type) const {
    const Ref<Font>* f = find_item(_fonts, name, type);
    return f ? *f : Ref<Font>();
}
void Theme::set_font(const StringName& name, const StringName& type, const Ref<Font>& font) {
    // Indexing creates the type's inner map on first use, and a name already present is
    // overwritten.
    _fonts[type][name] = font;
    emit_changed();
}

bool Theme::has_color(const StringName& name, const StringName& type) const {
    // Colours have no null state, so here the entry's existence alone decides; the same goes for
    // constants.
    return find_item(_colors, name, type) != nullptr;
}
Color Theme::get_color(const StringName& name, const StringName& type) const {
    const Color* c = find_item(_colors, name, type);
    return c ? *c : Color();
}
void Theme::set_color(const StringName& name, const StringName& type, Color color) {
    _colors[type][name] = color;
    emit_changed();
}

bool Theme::has_constant(const StringName& name, const StringName& type) const {
    return find_item(_constants, name, type) != nullptr;
}
int Theme::get_constant(const StringName& name, const StringName& type) const {
    const int* c = find_item(_constants, name, type);
    // A stored 0 and a missing constant give the same answer; has_constant tells them apart.
    return c ? *c : 0;
}
void Theme::set_constant(const StringName& name, const StringName& type, int value) {
    _constants[type][name] = value;
    emit_changed();
}

bool Theme::has_stylebox(const StringName& name, const StringName& type) const {
    const Ref<StyleBox>* s = find_item(_styles, name, type);
    return s && s->is_valid();
}
Ref<StyleBox> Theme::get_stylebox(const StringName& name, const StringName& type) const {
    const Ref<StyleBox>* s = find_item(_styles, name, type);
    return s ? *s : Ref<StyleBox>();
}
void Theme::set_stylebox(const StringName& name, const StringName& type, const Ref<StyleBox>& style) {
    _styles[type][name] = style;
    emit_changed();
}

// Empties the four tables and announces it once. The default font is not part of them and stays
// set.
void Theme::clear() {
    _fonts.clear();
    _colors.clear();
    _constants.clear();
    _styles.clear();
    emit_changed();
}

Dictionary Theme::get_fonts_value() const {
    return table_to_value(_fonts, [](const Ref<Font>& f) { return Value(static_cast<const Object*>(f.get())); });
}
void Theme::set_fonts_value(const Dictionary& d) {
    // Cleared before reading, so the dictionary replaces the fonts instead of merging with them,
    // even when it is empty or all its entries are bad.
    _fonts.clear();
    table_from_value(d, "fonts", [this](const StringName& type, const StringName& name, const Value& v) {
        // The reference comes out null when the value holds no Font; the early return then leaves
        // that item out while the rest still load.
        Ref<Font> f(v);
        if (!f) return log_error(cat("Theme fonts of ", type, ": '", name, "' is not a Font"));
        _fonts[type][name] = f;
    });
    // The lambda writes to the table directly, not through set_font, so loading many items
    // announces one change instead of one for each.
    emit_changed();
}

Dictionary Theme::get_colors_value() const {
    return table_to_value(_colors, [](Color c) { return Value(c); });
}
void Theme::set_colors_value(const Dictionary& d) {
    _colors.clear();
    table_from_value(d, "colors", [this](const StringName& type, const StringName& name, const Value& v) {
        Color c;
        // A colour value is taken as it is and text goes through the HTML parser, which fills `c`:
        // "#87f0fa" is accepted that way, while a plain number is neither and gets logged.
        if (v.type() == ValueType::COLOR) c = v.to_color();
        else if (!v.is_string() || !Color::parse_html(v.to_string(), c))
            return log_error(cat("Theme colors of ", type, ": '", name, "' is not a colour"));
        _colors[type][name] = c;
    });
    emit_changed();
}

Dictionary Theme::get_constants_value() const {
    return table_to_value(_constants, [](int c) { return Value(c); });
}
void Theme::set_constants_value(const Dictionary& d) {
    _constants.clear();
    table_from_value(d, "constants", [this](const StringName& type, const StringName& name, const Value& v) {
        if (!v.is_num()) return log_error(cat("Theme constants of ", type, ": '", name, "' is not a number"));
        // Any numeric value passes the check and is stored as a whole number.
        _constants[type][name] = int(v.to_int());
    });
    emit_changed();
}

Dictionary Theme::get_styles_value() const {
    return table_to_value(_styles, [](const Ref<StyleBox>& s) { return Value(static_cast<const Object*>(s.get())); });
}
void Theme::set_styles_value(const Dictionary& d) {
    _styles.clear();
    table_from_value(d, "styles", [this](const StringName& type, const StringName& name, const Value& v) {
        // The reference is to the base class, so flat and empty boxes both load here.
        Ref<StyleBox> s(v);
        if (!s) return log_error(cat("Theme styles of ", type, ": '", name, "' is not a StyleBox"));
        _styles[type][name] = s;
    });
    emit_changed();
}

} // namespace eng
