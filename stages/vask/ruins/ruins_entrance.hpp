#pragma once

#include "engine/scene/node.hpp"

namespace qv {

// The first room of the ruins, where every move of the heroine can be tried: planks to drop
// through, a shaft to climb by its walls, a pool, a low roof, and a magnet plate under the great
// block whose prompt turns her gravity to it.
class RuinsEntrance : public eng::Node {
    ENG_CLASS(RuinsEntrance, eng::Node)
public:
    static void bind_members(eng::ClassBinder<RuinsEntrance>& b) {
        b.method("_on_MagnetPrompt_interact_requested", &RuinsEntrance::_on_MagnetPrompt_interact_requested);
    }
    void _ready() override;
    void _on_MagnetPrompt_interact_requested();
};

} // namespace qv
