#pragma once

#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"

namespace qv {

class NodeMap;

// The map in the corner of the HUD: the stage map around the screen the heroine stands in,
// centred again whenever she enters another screen of the room.
class MiniMap : public eng::Node2D {
    ENG_CLASS(MiniMap, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<MiniMap>& b);
    void _ready() override;

    NodeMap* get_node_map() const;
    void load_map_stage(bool nocache = false);
    void refresh_minimap_limits();
    void add_object(eng::Node* obj, const eng::Value& colour);

private:
    void _on_Timer_timeout();
    void _on_current_pos_updated();
};

} // namespace qv
