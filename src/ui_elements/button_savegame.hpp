#pragma once

#include <cstdint>

#include "engine/ui/button.hpp"

namespace qv {

// One save slot of the selected stage: "new game" when empty, else the save's name, play time,
// area and how much of the map it has seen.
class ButtonSavegame : public eng::Button {
    ENG_CLASS(ButtonSavegame, eng::Button)
public:
    int64_t save_slot = 0;

    static void bind_members(eng::ClassBinder<ButtonSavegame>& b);

    void _ready() override;
    bool is_empty_slot() const { return _empty_slot; }
    // Reads the slot again.
    void refresh();

private:
    bool _empty_slot = true;
};

} // namespace qv
