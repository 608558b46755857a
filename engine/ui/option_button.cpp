/*
 * Keeps a list of items and the index of the selected one, and passes that item's text and icon to
 * the Button base for showing. Edits to the list keep _selected at -1 or at a valid index, so the
 * getters for the selected item only test for a negative one. A press goes from _pressed to _step,
 * which finds the next enabled item, calls select and then emits item_selected. The list property
 * is rebuilt entry by entry through add_item.
 */
#include "engine/ui/option_button.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/text/translation_server.hpp"

namespace eng {

ENG_REGISTER_CLASS(OptionButton);

namespace {
constexpr double ARROW_WIDTH = 5; // px, the small triangle on the right
}

void OptionButton::bind_members(ClassBinder<OptionButton>& b) {
    // Bound before "selected", so that properties set in this order have their items in place when
    // select checks the index.
    b.property("items", &OptionButton::get_items_value, &OptionButton::set_items_value);
    b.property("selected", &OptionButton::get_selected, &OptionButton::select);
    b.method("add_item", &OptionButton::add_item, {-1});
    b.method("add_icon_item", &OptionButton::add_icon_item, {-1});
    b.method("remove_item", &OptionButton::remove_item);
    b.method("clear", &OptionButton::clear);
    b.method("get_item_count", &OptionButton::get_item_count);
    b.method("get_item_text", &OptionButton::get_item_text);
    b.method("set_item_text", &OptionButton::set_item_text);
    b.method("get_item_id", &OptionButton::get_item_id);
    b.method("set_item_id", &OptionButton::set_item_id);
    b.method("get_item_index", &OptionButton::get_item_index);
    b.method("is_item_disabled", &OptionButton::is_item_disabled);
    b.method("set_item_disabled", &OptionButton::set_item_disabled);
    b.method("get_item_metadata", &OptionButton::get_item_metadata);
    b.method("set_item_metadata", &OptionButton::set_item_metadata);
    b.method("select", &OptionButton::select);
    b.method("select_by_id", &OptionButton::select_by_id);
    b.method("get_selected", &OptionButton::get_selected);
    b.method("get_selected_id", &OptionButton::get_selected_id);
    b.method("get_selected_metadata", &OptionButton::get_selected_metadata);
    b.signal("item_selected", {"index"});
}

OptionButton::OptionButton() { set_text_align(ALIGN_LEFT); }

// `what` names the calling method in the log line. An index of -1 fails here too, so select has to
// let it through by itself.
bool OptionButton::_valid(int index, const char* what) const {
    if (index >= 0 && index < int(_items.size())) return true;
    log_error(cat("OptionButton '", get_name(), "': ", what, ": no item ", index, " (", _items.size(), " items)"));
    return false;
}

// Has to run after a change to _selected or to the selected item's text, since the button goes on
// showing what it was last given. Without a selection it clears both text and icon.
void OptionButton::_show_selected() {
    set_text(_selected >= 0 ? _items[size_t(_selected)].text : std::string());
    set_icon(_selected >= 0 ? _items[size_t(_selected)].icon : Ref<Texture>());
}

void OptionButton::add_item(const std::string& text, int id) { add_icon_item(Ref<Texture>(), text, id); }

void OptionButton::add_icon_item(const Ref<Texture>& icon, const std::string& text, int id) {
    Item item;
    item.text = text;
    item.icon = icon;
    // Read before the push, so the count is the new item's own index: the third item added with -1
    // gets id 2.
    item.id = id == -1 ? int(_items.size()) : id;
    _items.push_back(std::move(item));
    // The first item is selected as it comes, the way a list with one entry reads.
    if (_selected < 0) {
        _selected = 0;
        _show_selected();
    }
    minimum_size_changed();
}

void OptionButton::remove_item(int index) {
    if (!_valid(index, "remove_item")) return;
    _items.erase(_items.begin() + index);
    // The selection stays on the same item where it can: with 2 selected, removing 0 makes it 1.
    // When the selected item itself goes, the one that moves into its place is taken, or the new
    // last one: of three items, removing a selected 2 leaves 1 selected.
    if (_selected == index) _selected = _items.empty() ? -1 : std::min(index, int(_items.size()) - 1);
    else if (_selected > index) --_selected;
    _show_selected();
    minimum_size_changed();
}

void OptionButton::clear() {
    _items.clear();
    _selected = -1;
    _show_selected();
    minimum_size_changed();
}

std::string OptionButton::get_item_text(int index) const {
    return _valid(index, "get_item_text") ? _items[size_t(index)].text : std::string();
}

void OptionButton::set_item_text(int index, const std::string& text) {
    if (!_valid(index, "set_item_text")) return;
    _items[size_t(index)].text = text;
    // Only the selected item's text is on the button, but the minimum size covers the whole list,
    // so it is renewed for the others too.
    if (index == _selected) _show_selected();
    minimum_size_changed();
}

int OptionButton::get_item_id(int index) const { return _valid(index, "get_item_id") ? _items[size_t(index)].id : -1; }

void OptionButton::set_item_id(int index, int id) {
    if (_valid(index, "set_item_id")) _items[size_t(index)].id = id;
}

// Ids may repeat; the lowest index with a match wins.
int OptionButton::get_item_index(int id) const {
    for (size_t i = 0; i < _items.size(); ++i)
        if (_items[i].id == id) return int(i);
    return -1;
}

bool OptionButton::is_item_disabled(int index) const {
    return _valid(index, "is_item_disabled") && _items[size_t(index)].disabled;
}

void OptionButton::set_item_disabled(int index, bool disabled) {
    if (_valid(index, "set_item_disabled")) _items[size_t(index)].disabled = disabled;
}

Value OptionButton::get_item_metadata(int index) const {
    return _valid(index, "get_item_metadata") ? _items[size_t(index)].metadata : Value();
}

void OptionButton::set_item_metadata(int index, const Value& metadata) {
    if (_valid(index, "set_item_metadata")) _items[size_t(index)].metadata = metadata;
}

void OptionButton::select(int index) {
    // -1 passes ahead of the bounds check because it clears the selection. The disabled flag is
    // not looked at, so code can select an item that a press would skip.
    if (index != -1 && !_valid(index, "select")) return;
    _selected = index;
    _show_selected();
}

bool OptionButton::select_by_id(int id) {
    int index = get_item_index(id);
    // Without this test a missing id would reach select as -1 and clear the selection.
    if (index < 0) return false;
    select(index);
    return true;
}

int OptionButton::get_selected_id() const { return _selected >= 0 ? _items[size_t(_selected)].id : -1; }

Value OptionButton::get_selected_metadata() const { return _selected >= 0 ? _items[size_t(_selected)].metadata : Value(); }

// Walks from the selected item in direction `dir` and selects the first enabled one. It returns
// true only when a different item was selected and this button still exists after the listeners
// have run.
bool OptionButton::_step(int dir) {
    int n = int(_items.size());
    // The last round, k = n, lands on the starting item again. An empty list never enters the
    // loop, so the modulo by n never sees a zero.
    for (int k = 1; k < n + 1; ++k) {
        // With no selection the start is -1 going forward and 0 going back, so the first try is
        // the first or the last item. Adding n before the second modulo wraps negatives: with n =
        // 3, item 0 and dir -1, the sum -1 stays -1, becomes 2 and stays 2.
        int i = (((_selected < 0 ? (dir > 0 ? -1 : 0) : _selected) + dir * k) % n + n) % n;
        if (i == _selected) return false;
        if (_items[size_t(i)].disabled) continue;
        select(i);
        // A listener may free this button, so the id is taken first and only the id is used after
        // the emit.
        ObjectID self = get_instance_id();
        emit_signal("item_selected", i);
        return ObjectDB::get(self) != nullptr;
    }
    // Reached with an empty list, or with no selection and every item disabled.
    return false;
}

bool OptionButton::select_next_available() { return _step(1); }

bool OptionButton::select_previous_available() { return _step(-1); }

void OptionButton::_pressed() { select_next_available(); }

Array OptionButton::get_items_value() const {
    Array out;
    for (const Item& item : _items) out.push_back(Dictionary{{"text", item.text}, {"id", item.id}, {"disabled", item.disabled}});
    return out;
}

void OptionButton::set_items_value(const Array& items) {
    // This also drops the selection, so the first accepted entry becomes the selected one when it
    // is added.
    clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const Dictionary* d = items[i].as_dictionary();
        // An entry that isn't a dictionary leaves both pointers null and is turned down by the
        // check on `text`.
        const Value* text = d ? d->find("text") : nullptr;
        const Value* id = d ? d->find("id") : nullptr;
        if (!text || !text->is_string() || (id && !id->is_num())) {
            log_error(cat("OptionButton '", get_name(), "': items[", i, "] needs a \"text\" and a whole-number \"id\""));
            continue;
        }
        add_item(text->to_string(), id ? int(id->to_int()) : -1);
        // `d` can't be null here, since `text` was found through it. The item just added is the
        // last one, hence count - 1.
        set_item_disabled(get_item_count() - 1, d->get("disabled", false).to_bool());
    }
}

// The same two widths place the triangle in _draw_self, so the two have to change together.
double OptionButton::_trailing_width() const { return ARROW_WIDTH + get_constant("arrow_margin"); }

Vector2 OptionButton::get_minimum_size() const {
    // Wide enough for the widest item, whichever is selected.
    Vector2 m = Button::get_minimum_size();
    Ref<Font> font = get_font("font");
    double current = font->get_string_width(get_displayed_text());
    double widest = current;
    for (const Item& item : _items) widest = std::max(widest, font->get_string_width(tr(item.text)));
    // Swaps the shown text's width, taken to be part of the base size, for the widest one: 30
    // shown and 50 widest adds 20. `widest` starts at `current`, so the difference is never
    // negative.
    m.x += widest - current;
    return m;
}

void OptionButton::_draw_self(CanvasDrawer& drawer) {
    // Drawn first, so that the arrow lies on top of it.
    Button::_draw_self(drawer);
    Vector2 size = get_size();
    double margin = get_constant("arrow_margin");
    double x = size.x - margin - ARROW_WIDTH;
    // The triangle is 3 px high and starts one pixel above the middle: a height of 20 puts it from
    // 9 to 12.
    double y = std::floor(size.y / 2) - 1;
    drawer.draw_colored_polygon({Vector2(x, y), Vector2(x + ARROW_WIDTH, y), Vector2(x + ARROW_WIDTH / 2, y + 3)},
                                _state_font_color());
}

} // namespace eng
