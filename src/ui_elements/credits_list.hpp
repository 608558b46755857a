#pragma once

#include "engine/ui/box_container.hpp"

namespace qv {

// The credits themselves, shown by the credits screen and by the closing credits of the story,
// which use the alternative first block.
class CreditsList : public eng::VBoxContainer {
    ENG_CLASS(CreditsList, eng::VBoxContainer)
public:
    bool alt_main_credits = false;

    static void bind_members(eng::ClassBinder<CreditsList>& b);

    void _ready() override;
};

} // namespace qv
