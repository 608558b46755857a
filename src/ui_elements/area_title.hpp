#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace qv {

// The small banner with an area's name. Only the English font suits its shader.
class AreaTitle : public eng::Control {
    ENG_CLASS(AreaTitle, eng::Control)
public:
    static void bind_members(eng::ClassBinder<AreaTitle>& b);
    void play(const std::string& txt);
};

} // namespace qv
