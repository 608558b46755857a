#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/button.hpp"

namespace qv {

// One entry of the alchemy page's list: an alloy, a circuit or a sub-weapon, by name.
class ButtonAlchemyListPause : public eng::Button {
    ENG_CLASS(ButtonAlchemyListPause, eng::Button)
public:
    enum class Kind : int64_t { ALLOY = 0, ACTION, ABILITY, SUBWEAPON };
    static constexpr int64_t NO_ENTRY = -1;

    int64_t ide = NO_ENTRY;
    int64_t type = int64_t(Kind::ALLOY);

    static void bind_members(eng::ClassBinder<ButtonAlchemyListPause>& b);
    void _enter_tree() override;

    // What the button reads for an entry of a kind.
    static std::string entry_text(int64_t type, int64_t ide);
};

} // namespace qv
