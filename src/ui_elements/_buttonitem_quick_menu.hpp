#pragma once

#include <cstdint>

#include "engine/ui/button.hpp"

namespace qv {

// One item of the quick menu's four directions: its icon, the count she holds and the focused
// look (opaque icon, no backdrop).
class ButtonItemQuickMenu : public eng::Button {
    ENG_CLASS(ButtonItemQuickMenu, eng::Button)
public:
    // --- exported
    int64_t item_ide = 0;
    int64_t amount_item = 0;

    static void bind_members(eng::ClassBinder<ButtonItemQuickMenu>& b);
    void _ready() override;

    void set_item_ide(int64_t id);
    int64_t get_item_ide() const { return item_ide; }
    void update_amount();
    void _on_focus_entered();
    void _on_focus_exited();

private:
    void _look(bool focused);
};

} // namespace qv
