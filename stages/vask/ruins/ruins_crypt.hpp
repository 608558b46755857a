#pragma once

#include "engine/scene/node.hpp"

namespace qv {

// A crypt under the ruins where the dead walk: zombies, a ghoul, a slime at a gap, a spider
// skull, two wolves, a burning skeleton, a hound, and a ghost horse in the gallery above.
class RuinsCrypt : public eng::Node {
    ENG_CLASS(RuinsCrypt, eng::Node)
public:
    static void bind_members(eng::ClassBinder<RuinsCrypt>&) {}
    void _ready() override;
};

} // namespace qv
