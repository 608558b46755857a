#pragma once

#include "engine/scene/node.hpp"

namespace qv {

// The first room of the ruins. No character placeholder stands here yet, so the room hands the
// camera over itself once everything is in place.
class RuinsEntrance : public eng::Node {
    ENG_CLASS(RuinsEntrance, eng::Node)
public:
    static void bind_members(eng::ClassBinder<RuinsEntrance>&) {}
    void _ready() override;
};

} // namespace qv
