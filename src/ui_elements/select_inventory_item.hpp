#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/await.hpp"
#include "engine/ui/control.hpp"

namespace qv {

class ListPage;

// The screen on which the heroine hands one inventory item to the world. It lists what she
// carries; only `correct_item`, at least `qty_decrease` of it, is taken, and nothing is taken
// before that. A wrong pick or too few keeps it open. Made for one request, it frees itself.
class SelectInventoryItem : public eng::Control {
    ENG_CLASS(SelectInventoryItem, eng::Control)
public:
    // --- set before it enters the tree
    std::string text_msg;     // translation key of the request
    int64_t correct_item = -1; // GVar.INVENTORY_ITEM
    int64_t qty_decrease = 1;

    int64_t selected_item = -1;
    bool active = false;

    static void bind_members(eng::ClassBinder<SelectInventoryItem>& b);
    void _ready() override;
    void _process(double delta) override;

    // Plays "show", lists the items, then says `opened`; run when it enters the tree.
    void open() { _open(); }
    void list_items() { _list_items(); }
    // Plays "show" backwards, says `closed` and frees itself.
    void close(bool play_snd = true) { _close(play_snd); }

    void _on_BtnSelect_pressed();
    void _on_BtnCancel_pressed();
    void _on_item_focused(int64_t id);

private:
    eng::Task _open();
    eng::Task _list_items();
    eng::Task _close(bool play_snd);
    void _finish_input();
    eng::Dictionary _inventory() const;
    ListPage* _list() const;

    bool _done = false; // after the select or cancel step: keys are ignored
};

} // namespace qv
