#pragma once

#include "engine/scene/node.hpp"

namespace qv {

// The first room of the ruins, where every move of the heroine can be tried: planks to drop
// through, a shaft to climb by its walls, a pool and a low roof.
class RuinsEntrance : public eng::Node {
    ENG_CLASS(RuinsEntrance, eng::Node)
public:
    static void bind_members(eng::ClassBinder<RuinsEntrance>&) {}
    void _ready() override;
};

} // namespace qv
