#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/value.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// A vertical ring of entries, five in view: the one under the cursor in the middle, the two
// before it above and the two after it below, wrapping round the ends (so a short list shows
// entries more than once). ui_up and ui_down move the cursor while `input_enabled`.
class ButtonListVerticalScroll : public eng::Control {
    ENG_CLASS(ButtonListVerticalScroll, eng::Control)
public:
    static constexpr int SHOWN = 5;

    bool input_enabled = true;

    static void bind_members(eng::ClassBinder<ButtonListVerticalScroll>& b);

    void _ready() override;
    void _process(double delta) override;

    // Entries as [id, label] pairs; anything else is left out with an error line.
    void set_items(const eng::Array& items);
    eng::Array get_items() const;
    size_t item_count() const { return _items.size(); }
    // The id under the cursor, "" for an empty list.
    std::string get_item_current_id() const;
    int get_cursor() const { return _cursor; }
    void remove_by_id(const std::string& id);
    void move_cursor(int by);
    // What Label1 .. Label5 show now.
    std::string get_shown(int label) const;

private:
    void _redraw();

    std::vector<std::pair<std::string, std::string>> _items;
    int _cursor = 0;
};

} // namespace qv
