#pragma once

#include "engine/scene/node.hpp"

namespace qv {

// The script of the ruins' plain rooms: they show themselves as they start and bring the heroine
// out of the building door she came through.
class RuinsRoom : public eng::Node {
    ENG_CLASS(RuinsRoom, eng::Node)
public:
    static void bind_members(eng::ClassBinder<RuinsRoom>&) {}
    void _ready() override;
};

} // namespace qv
