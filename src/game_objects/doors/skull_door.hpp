#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// A gate of bones that opens whenever the heroine comes carrying the skull key.
class SkullDoor : public eng::Node2D {
    ENG_CLASS(SkullDoor, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<SkullDoor>&) {}
    void _ready() override;

private:
    void _on_area_entered(eng::Node* area);
};

} // namespace qv
