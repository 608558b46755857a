#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/ui/scroll_container.hpp"

namespace eng {
class BaseButton;
class Button;
class Container;
} // namespace eng

namespace qv {

// The list of a menu page: a scroll box around a box of entries built from the record each time
// the page shows. The entry the record marks (or else the first) takes the focus on the next
// frame, so the page is laid out before it scrolls; focusing an entry reports it, so the page
// draws its details; confirming acts on the entry that holds the focus and on nothing else.
// Every entry keeps ui_focus_next and ui_focus_previous to itself: those switch tabs.
//
// The pause menu's pages, the map lists, the bestiary, the shop, the crafting screen and the
// item picker all build their lists with it.
class ListPage : public eng::ScrollContainer {
    ENG_CLASS(ListPage, eng::ScrollContainer)
public:
    static constexpr const char* MARK = "=> ";

    // --- exported
    eng::NodePath list_box{"VBxEntries"}; // the box the entries go in
    // A scene per entry: a button, or a container whose child `Button` is the one that takes the
    // focus. Empty: a plain Button that fills the row.
    std::string entry_scene;
    std::string entry_id_field = "ide"; // the entry's field that gets the item's identifier

    struct Item {
        int64_t id = -1;
        std::string text; // shown as it is
    };

    static void bind_members(eng::ClassBinder<ListPage>& b);

    // Removes every entry, then adds one per item in order. The items equal to `marked` carry
    // the mark when `show_mark`; the first of them (or the first entry when none is) takes the
    // focus on the next frame, unless the list is rebuilt again before that. An entry scene gets
    // the identifier in `entry_id_field` and every field of `entry_fields` it has before it
    // enters the list; it keeps the size its scene gives it.
    void rebuild(const std::vector<Item>& items, std::optional<int64_t> marked, bool show_mark = true,
                 const eng::Dictionary& entry_fields = {});
    // Only the entries of `id` carry the mark.
    void set_marked(int64_t id);
    // The identifier of the entry holding the focus; none when the focus is elsewhere.
    std::optional<int64_t> focused_id() const;
    // Emits `entry_confirmed` for the focused entry; false (and nothing) when no entry has it.
    bool confirm();
    // Takes the focus from the focused entry and gives it back, so its details are drawn again.
    void refocus();
    // Scrolls just enough to show the control holding the focus, when it is in this list.
    void scroll_to_focus();

    size_t entry_count() const { return _entries.size(); }
    // The button of an entry that takes the focus; entry_at only when it is a text button.
    eng::BaseButton* button_at(size_t index) const;
    eng::Button* entry_at(size_t index) const;
    // The entry as it stands in the box (the button itself, or its container).
    eng::Control* entry_node_at(size_t index) const;
    int64_t id_at(size_t index) const { return index < _entries.size() ? _entries[index].id : -1; }
    eng::Container* get_list_box() const;

    void _on_entry_focus_entered(int64_t id);

private:
    struct Entry {
        eng::ObjectID node;
        eng::ObjectID button;
        int64_t id = -1;
        std::string text;
    };

    eng::Control* _make_entry();
    // The entry's own focus button: itself, or its child `Button`.
    static eng::BaseButton* _button_of(eng::Control* entry);
    eng::Task _focus_next_frame(uint64_t generation, size_t index);
    std::optional<size_t> _focused_index() const;
    std::string _get_entry_scene() const { return entry_scene; }
    void _set_entry_scene(const std::string& path);

    std::vector<Entry> _entries;
    int64_t _marked = -1;
    bool _show_mark = true;
    uint64_t _generation = 0;
    eng::Ref<eng::PackedScene> _scene;
};

} // namespace qv
