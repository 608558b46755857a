#pragma once

#include <string>
#include <vector>

#include "engine/ui/button.hpp"

namespace eng {

// A button that shows one of a list of items. Each item has a text (translated when shown),
// an id (its index when added with -1) and may be disabled. Pressing it (click or ui_accept)
// selects the next enabled item, wrapping round, and emits `item_selected(index)`; `select`
// from code emits nothing. Theme: constant "arrow_margin".
class OptionButton : public Button {
    ENG_CLASS(OptionButton, Button)
public:
    OptionButton();
    static void bind_members(ClassBinder<OptionButton>& b);

    void add_item(const std::string& text, int id = -1);
    void add_icon_item(const Ref<Texture>& icon, const std::string& text, int id = -1);
    void remove_item(int index);
    void clear();
    int get_item_count() const { return int(_items.size()); }
    std::string get_item_text(int index) const;
    void set_item_text(int index, const std::string& text);
    int get_item_id(int index) const;
    void set_item_id(int index, int id);
    // -1 when no item has the id.
    int get_item_index(int id) const;
    bool is_item_disabled(int index) const;
    void set_item_disabled(int index, bool disabled);
    Value get_item_metadata(int index) const;
    void set_item_metadata(int index, const Value& metadata);

    // -1 for none. A bad index is logged and changes nothing.
    void select(int index);
    // Selects the item with this id; false (nothing changes) when there is none.
    bool select_by_id(int id);
    int get_selected() const { return _selected; }
    // -1 without a selection.
    int get_selected_id() const;
    Value get_selected_metadata() const;
    // As a press does: the next enabled item after the selected one, wrapping; false when no
    // other item can be selected.
    bool select_next_available();
    bool select_previous_available();
    // The list as scene files write it: [{"text": "...", "id": 3, "disabled": false}, ...]
    // ("id" and "disabled" optional). A malformed entry is logged and skipped.
    Array get_items_value() const;
    void set_items_value(const Array& items);

protected:
    void _pressed() override;
    double _trailing_width() const override;

public:
    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;

private:
    struct Item {
        std::string text;
        Ref<Texture> icon;
        Value metadata;
        int id = 0;
        bool disabled = false;
    };
    bool _valid(int index, const char* what) const;
    bool _step(int dir);
    void _show_selected();

    std::vector<Item> _items;
    int _selected = -1;
};

} // namespace eng
