#pragma once

#include <string>

#include "engine/ui/button.hpp"

namespace qv {

// One equipment set of the quick menu's diagonals, named by its letter.
class ButtonEquipQuickMenu : public eng::Button {
    ENG_CLASS(ButtonEquipQuickMenu, eng::Button)
public:
    // --- exported
    std::string equip = "A";

    static void bind_members(eng::ClassBinder<ButtonEquipQuickMenu>& b);
    void _ready() override;

    void set_equip(const std::string& letter);
    const std::string& get_equip() const { return equip; }
    void _on_focus_entered();
    void _on_focus_exited();

private:
    void _look(bool focused);
};

} // namespace qv
