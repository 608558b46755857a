#pragma once

#include <string>

#include "engine/scene/node2d.hpp"

namespace qv {

// A doorway in the ruins that leads to another room when the heroine asks at it, as a room changer
// does when she walks into one.
class DesertRuinsDoor : public eng::Node2D {
    ENG_CLASS(DesertRuinsDoor, eng::Node2D)
public:
    int64_t player_facing = -1;
    std::string id_destination;
    std::string go_to;

    static void bind_members(eng::ClassBinder<DesertRuinsDoor>& b);
    void _ready() override;

private:
    void _on_interact_requested();
};

} // namespace qv
