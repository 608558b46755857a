#pragma once

#include <string>

#include "engine/scene/node.hpp"

namespace qv {

// The root of a plain corridor room: its two changers lead wherever its instance says.
class AreaConnection : public eng::Node {
    ENG_CLASS(AreaConnection, eng::Node)
public:
    std::string destination_l;
    std::string destination_r;

    static void bind_members(eng::ClassBinder<AreaConnection>& b);
    void _ready() override;
};

} // namespace qv
