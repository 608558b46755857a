#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace qv {

// The boss's name across the screen as the battle starts.
class BossTitle : public eng::Control {
    ENG_CLASS(BossTitle, eng::Control)
public:
    static void bind_members(eng::ClassBinder<BossTitle>& b);
    void show_title(const std::string& txt);
};

} // namespace qv
